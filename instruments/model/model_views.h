#pragma once
// The windows that show parts of the model (the editors of every instance in the process)
// keep pointers into instruments, samples and profiles that another instance's editor, a
// chunk or a library load may free. Before the model frees or replaces a part of an
// instrument it tells every registered view, on the thread that frees it. On the view's own
// thread the view lets go of what it holds there before the call returns; from another
// thread it only notes that something went, and the call returns once the pass under way
// (view_passes.h) of each view that may hold a part of the instrument is over: the view's
// next pass lets go of it first. A view that cannot show the instrument (the editor of an
// instance that never played from its library) is not waited for.
//
// Threads: views are added on their own user-interface thread and removed on any thread;
// notices come on whatever non-audio thread changes the model. A view is never called after
// Remove returns.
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
    // Whether the view may hold parts of the instrument (which is about to change, on the
    // notifying thread). Called while the views are held: it must not give notices.
    virtual bool MayHold(const vInstr& instr) const = 0;

protected:
    ~vModelView() = default;
};

namespace vModelViews {

void Add(vModelView* view);
void Remove(vModelView* view);
// Every registered view, in the order they were added; then the passes under way, on other
// threads, of the views that may hold parts of the instrument are waited for. Views show only
// what an instance's library or working instruments hold: an instrument without an owner (or
// a sample without an instrument) is told without waiting.
void InstrumentChanging(const vInstr* instr);
// instr: the sample's instrument, or null.
void SampleGoing(const vSample* sample, const vInstr* instr);

}  // namespace vModelViews
