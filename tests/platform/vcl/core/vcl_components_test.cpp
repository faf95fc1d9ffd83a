/*
 * Checks component ownership, free notifications and the loading state. An owner frees the
 * components it holds, and a component that goes away is announced to its siblings and to
 * outsiders that subscribed, so that they can drop their pointers to it. Holder keeps one such
 * pointer and can log the notices it gets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/core/classes.h"

namespace {

// Holds a reference to another component and clears it when that one is freed.
class Holder : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* ref = nullptr;
    std::vector<std::string>* log = nullptr;
    int loadedCalls = 0;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // The notice arrives while c can still be asked for its name. The receiver's name comes
        // first, as in "sibling -image".
        if (log) log->push_back(std::string(Name().c_str()) + (op == opRemove ? " -" : " +") + c->Name().c_str());
        // Other components are announced here too, so the pointer is compared before it is
        // cleared.
        if (op == opRemove && c == ref) ref = nullptr;
    }
    // The base is not called, yet csLoading must be gone after EndLoading, so clearing the flag
    // cannot depend on this override.
    void Loaded() override { ++loadedCalls; }
};

TEST(VclComponents, OwnershipKeepsOrderAndFreesTheOwnedComponents) {
    auto* owner = new TComponent(nullptr);
    auto* a = new Holder(owner);
    a->SetName("alpha");
    auto* b = new Holder(owner);
    b->SetName("Beta");
    ASSERT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(owner->FindComponent("BETA"), b);
    EXPECT_EQ(owner->FindComponent("gamma"), nullptr);
    // Names are unique within an owner without regard to case and may not begin with a digit. b
    // keeps its old name after both refusals.
    EXPECT_THROW(b->SetName("Alpha"), EComponentError);
    EXPECT_THROW(b->SetName("1x"), EComponentError);
    EXPECT_EQ(b->Name(), "Beta");
    EXPECT_THROW(owner->Components(2), ERangeError);
    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), b);
    delete owner;  // frees b; the sanitizer would report a leak or a double free
}

TEST(VclComponents, NotificationClearsReferencesToAFreedComponent) {
    std::vector<std::string> log;
    TComponent form(nullptr);
    auto* sibling = new Holder(&form);
    sibling->SetName("sibling");
    sibling->log = &log;
    auto* image = new Holder(&form);
    image->SetName("image");
    sibling->ref = image;

    // A component of another owner subscribes for the free notification.
    Holder outsider(nullptr);
    outsider.SetName("outsider");
    outsider.log = &log;
    outsider.ref = image;
    image->FreeNotification(&outsider);

    // Drops what the setup logged, so the comparison sees just the notices of the delete: first
    // the subscriber, then the sibling.
    log.clear();
    delete image;
    EXPECT_EQ(sibling->ref, nullptr);
    EXPECT_EQ(outsider.ref, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"outsider -image", "sibling -image"}));

    // Once freed, the outsider hears nothing more of that owner.
    auto* other = new Holder(&form);
    other->FreeNotification(&outsider);
    // The subscription is withdrawn before the delete, so only sibling logs it. The freed
    // component has no name, hence the bare "sibling -".
    other->RemoveFreeNotification(&outsider);
    log.clear();
    delete other;
    EXPECT_EQ(log, (std::vector<std::string>{"sibling -"}));
}

TEST(VclComponents, LoadedRunsWhenTheBuilderEndsLoading) {
    Holder h(nullptr);
    h.BeginLoading();
    EXPECT_TRUE(h.ComponentState() & csLoading);
    h.EndLoading();
    EXPECT_FALSE(h.ComponentState() & csLoading);
    EXPECT_EQ(h.loadedCalls, 1);
    EXPECT_EQ(h.ClassName(), "TComponent");
    EXPECT_TRUE(h.InheritsFrom<TPersistent>());
    EXPECT_THROW(h.Assign(&h), Exception);
}

}  // namespace
