/*
 * Checks that vUpdateLock stops a control from painting while it is held and repaints what is
 * needed when it ends. Scene builds a form with a panel and a child, and counts their Paint calls
 * and the WM_SETREDRAW messages sent to the panel. Each test takes the lock in an inner block,
 * because the work under test happens in its destructor.
 */
#include <gtest/gtest.h>

#include "controls/forms/update_lock.h"
#include "platform/vcl/forms/forms.h"

namespace {

template <class Base>
class Counted : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    void Paint() override { ++paints; }
};

struct Scene {
    Scene() : form(nullptr) {
        form.SetBounds(0, 0, 200, 100);
        panel = new Counted<TCustomControl>(&form);
        panel->SetBounds(10, 10, 50, 40);
        panel->SetParent(&form);
        child = new Counted<TCustomControl>(&form);
        child->SetBounds(5, 5, 10, 10);
        child->SetParent(panel);
        form.Show();
        PumpWindowMessages();
        // The first paint has been pumped through by now, so the counters hold just what a test
        // causes.
        form.paints = panel->paints = child->paints = 0;
        // The wrapper keeps a pointer to this Scene, so a Scene must not be copied or moved.
        panel->WindowProc = [this, original = panel->WindowProc](TMessage& m) {
            if (m.Msg == WM_SETREDRAW) ++redrawMessages;
            original(m);
        };
    }
    Counted<TForm> form;
    Counted<TCustomControl>* panel;
    Counted<TCustomControl>* child;
    int redrawMessages = 0;
};

TEST(UpdateLock, StopsPaintingAndRepaintsTheControlAndItsChildrenOnce) {
    Scene s;
    {
        vUpdateLock lock(s.panel);
        s.panel->Invalidate();
        s.child->Invalidate();
        PumpWindowMessages();
        EXPECT_EQ(s.panel->paints + s.child->paints, 0) << "nothing paints while the lock is held";
    }
    // One message turns redrawing off and one turns it on again.
    EXPECT_EQ(s.redrawMessages, 2);
    PumpWindowMessages();
    EXPECT_EQ(s.panel->paints, 1);
    EXPECT_EQ(s.child->paints, 1);
    EXPECT_EQ(s.form.paints, 0) << "nothing moved: the parent is not repainted";
}

TEST(UpdateLock, AMovedControlRepaintsItsOldAndNewAreaInTheParent) {
    Scene s;
    {
        vUpdateLock lock(s.panel);
        s.panel->SetLeft(100);
    }
    RECT update;
    ASSERT_TRUE(GetUpdateRect(s.form.Handle(), &update, FALSE));
    // The panel moved from 10..60 to 100..150, and the update rectangle spans both areas: 10..150.
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.right, 150);
    PumpWindowMessages();
    EXPECT_EQ(s.form.paints, 1);

    s.form.paints = 0;
    {
        vUpdateLock lock(s.panel);
        // Set after the lock was taken, so the flag is read when the lock ends.
        lock.InvalidateOldBounds = true;
    }
    ASSERT_TRUE(GetUpdateRect(s.form.Handle(), &update, FALSE));
    EXPECT_EQ(update.left, 100) << "the flag repaints the old area even when nothing moved";
    EXPECT_EQ(update.right, 150);
}

TEST(UpdateLock, AHiddenControlIsLeftAlone) {
    Scene s;
    s.panel->Hide();
    PumpWindowMessages();
    s.form.paints = 0;
    {
        vUpdateLock lock(s.panel);
    }
    // A hidden control gets no WM_SETREDRAW, neither at the start nor at the end of the lock.
    EXPECT_EQ(s.redrawMessages, 0);
    EXPECT_FALSE(GetUpdateRect(s.panel->Handle(), nullptr, FALSE));
    PumpWindowMessages();
    EXPECT_EQ(s.form.paints + s.panel->paints + s.child->paints, 0);
}

}  // namespace
