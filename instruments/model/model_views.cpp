#include "model_views.h"

#include "instr.h"
#include "instruments/live_edit/view_passes.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Views {
    // Recursive: a view that lets go may itself free model objects and so give notices.
    std::recursive_mutex lock;
    std::vector<vModelView*> list;
};

// Never destroyed: the hub's worker may free a sample while a host ends its process.
Views& Registered() {
    static Views* const views = new Views;
    return *views;
}

// The instrument, when a view may show it.
const vInstr* Shown(const vInstr* instr) { return instr && instr->owner ? instr : nullptr; }

// `held`: the instrument whose part changes, when the views that may hold it are waited for.
template <class Call>
void Tell(Call call, const vInstr* held) {
    std::vector<std::shared_ptr<const vViewPasses>> passes;
    {
        Views& views = Registered();
        const std::lock_guard<std::recursive_mutex> hold(views.lock);
        // By index: a view may be added while the others are told.
        for (size_t i = 0; i < views.list.size(); ++i) {
            vModelView& view = *views.list[i];
            call(view);
            if (!held || !view.MayHold(*held)) continue;
            // Views of one thread share its passes: each is waited for once.
            auto viewPasses = view.Passes();
            if (viewPasses && std::find(passes.begin(), passes.end(), viewPasses) == passes.end())
                passes.push_back(std::move(viewPasses));
        }
    }
    // With the list let go: a view's pass may give notices of its own meanwhile.
    for (const auto& viewPasses : passes) viewPasses->Wait();
}

}  // namespace

namespace vModelViews {

void Add(vModelView* view) {
    Views& views = Registered();
    const std::lock_guard<std::recursive_mutex> hold(views.lock);
    if (view && std::find(views.list.begin(), views.list.end(), view) == views.list.end()) views.list.push_back(view);
}

void Remove(vModelView* view) {
    Views& views = Registered();
    const std::lock_guard<std::recursive_mutex> hold(views.lock);
    views.list.erase(std::remove(views.list.begin(), views.list.end(), view), views.list.end());
}

void InstrumentChanging(const vInstr* instr) {
    Tell([instr](vModelView& view) { view.InstrumentChanging(instr); }, Shown(instr));
}

void SampleGoing(const vSample* sample, const vInstr* instr) {
    Tell([sample](vModelView& view) { view.SampleGoing(sample); }, Shown(instr));
}

}  // namespace vModelViews
