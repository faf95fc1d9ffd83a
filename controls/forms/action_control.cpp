/*
 * Switches groups of controls on or off by name. Do splits the name at dots: exactly two pieces
 * select one action, anything else is taken whole as a group name. Apply then sets the enabled and
 * visible sides of each referenced control.
 */
#include "action_control.h"

#include "platform/vcl/core/string_list.h"
#include "storage/system/message_boxes.h"
#include "storage/texts/sstrings.h"

TActionControl::OneGroup* TActionControl::FindGroup(const AnsiString& name) {
    for (auto& group : ActionGroups)
        if (group->Name == name) return group.get();
    return nullptr;
}

void TActionControl::Apply(OneAction& action, bool state) {
    const AnsiString enabled = action.Settings.GetValue("Enabled");
    if (!enabled.IsEmpty()) {
        // The setting is compared with state, so a false state reverses it: "true" with state
        // false disables the controls, while "false" with state false enables them.
        const bool on = action.Settings.GetAsBool("Enabled") == state;
        for (ControlRef& ref : action.ControlRefs)
            if (ref.Control) ref.Control->SetEnabled(on);
    }
    const AnsiString visible = action.Settings.GetValue("Visible");
    if (!visible.IsEmpty()) {
        const bool on = action.Settings.GetAsBool("Visible") == state;
        for (ControlRef& ref : action.ControlRefs)
            if (ref.Control) ref.Control->SetVisible(on);
    }
}

void TActionControl::Do(const AnsiString& name, bool state) {
    TStringList pieces;
    BreakList(name, &pieces, '.', false, true);
    if (pieces.Count() == 2) {
        OneGroup* group = FindGroup(pieces.Strings(0));
        if (!group) return;
        LastGroup = pieces.Strings(0);
        for (auto& action : group->Actions)
            if (action->Name == pieces.Strings(1)) {
                LastAction = pieces.Strings(1);
                Apply(*action, state);
                return;
            }
        return;
    }
    // Recorded before the lookup, so an unknown group name is kept here too; LastAction stays
    // unchanged.
    LastGroup = name;
    OneGroup* group = FindGroup(name);
    if (!group) {
        StopMessage(AnsiString("\xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF \xE0\xEA\xF6\xE8\xFF: ") + name, "Stop");
        return;
    }
    // The handler runs while group is held as a plain pointer, so it must not remove that group.
    if (OnGroupDo) OnGroupDo(name);
    for (auto& action : group->Actions) Apply(*action, state);
}
