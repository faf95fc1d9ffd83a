#pragma once
// The windows that show parts of the model (the editors of every instance in the process)
// keep pointers into instruments, samples and profiles that another instance's editor, a
// chunk or a library load may free. Before the model frees or replaces a part of an
// instrument it tells every registered view, on the thread that frees it. On the view's own
// thread the view lets go of what it holds there before the call returns; from another
// thread it only notes that something went, and the call returns once the view's pass
// under way (view_passes.h) is over: the view's next pass lets go of it first.
//
// Threads: views are added and removed on their own user-interface thread; notices come on
// whatever non-audio thread changes the model. A view is never called after Remove returns.
#include <memory>

class vInstr;
class vSample;
class vViewPasses;

class vModelView {
public:
    // The instrument's profiles or samples, or the instrument itself, are about to be
    // freed or replaced.
    virtual void InstrumentChanging(const vInstr* instr) = 0;
    // The sample is about to be destroyed.
    virtual void SampleGoing(const vSample* sample) = 0;
    // The passes of the view's thread, which a notice from another thread waits for; none
    // for a view that holds nothing from one call to the next.
    virtual std::shared_ptr<const vViewPasses> Passes() const { return nullptr; }

protected:
    ~vModelView() = default;
};

namespace vModelViews {

void Add(vModelView* view);
void Remove(vModelView* view);
// Every registered view, in the order they were added; then, with wait, the passes under
// way of the views on other threads are waited for. Views show only what an instance's
// library holds: the parts of an instrument without an owner are told without waiting.
void InstrumentChanging(const vInstr* instr, bool wait);
void SampleGoing(const vSample* sample, bool wait);

}  // namespace vModelViews
