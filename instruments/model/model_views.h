#pragma once
// The windows that show parts of the model (the editors of every instance in the process)
// keep pointers into instruments, samples and profiles that another instance's editor, a
// chunk or a library load may free. Before the model frees or replaces a part of an
// instrument it tells every registered view, on the thread that frees it, and the view lets
// go of what it holds there before the memory goes.
//
// Threads: views are added and removed on their own user-interface thread; notices come on
// whatever non-audio thread changes the model. A view is never called after Remove returns.
class vInstr;
class vSample;

class vModelView {
public:
    // The instrument's profiles or samples, or the instrument itself, are about to be
    // freed or replaced.
    virtual void InstrumentChanging(const vInstr* instr) = 0;
    // The sample is about to be destroyed.
    virtual void SampleGoing(const vSample* sample) = 0;

protected:
    ~vModelView() = default;
};

namespace vModelViews {

void Add(vModelView* view);
void Remove(vModelView* view);
// Every registered view, in the order they were added.
void InstrumentChanging(const vInstr* instr);
void SampleGoing(const vSample* sample);

}  // namespace vModelViews
