#pragma once
// TActionControl applies named actions (enable or disable, show or hide a set of controls)
// singly ("group.action") or a whole group at once (the group's name).
//
// Threads: the UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/controls/controls.h"
#include "storage/packed/objequ_holder.h"

class TActionControl {
public:
    struct ControlRef {
        AnsiString Name;
        TControl* Control = nullptr;  // not owned
    };
    struct OneAction {
        AnsiString Name;
        // "Enabled" and "Visible", each "true" or "True" for true, anything else false; an
        // entry that is missing or empty leaves that side of the controls alone.
        OBJEQU_HOLDER Settings;
        std::vector<ControlRef> ControlRefs;
    };
    struct OneGroup {
        AnsiString Name;
        std::vector<std::unique_ptr<OneAction>> Actions;
    };

    // "group.action" applies that action with state (an unknown group or action does nothing);
    // any other name applies every action of the group of that name, after OnGroupDo, or shows
    // an error box for an unknown group. Names compare exactly.
    void Do(const AnsiString& name, bool state);

    std::function<void(const AnsiString& group)> OnGroupDo;
    AnsiString LastGroup;
    AnsiString LastAction;
    std::vector<std::unique_ptr<OneGroup>> ActionGroups;

private:
    OneGroup* FindGroup(const AnsiString& name);
    static void Apply(OneAction& action, bool state);
};
