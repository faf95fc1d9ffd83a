#pragma once
// NAMEDOBJECTSCONTAINER: a named recent-items list kept in the settings file of a
// SimpleSaveConfig, under the container's name + ".lastOpens".
//
// Threads: the UI thread only.
#include "last_open_control.h"
#include "simple_save_config.h"

class NAMEDOBJECTSCONTAINER {
public:
    static constexpr const char* kKeySuffix = ".lastOpens";

    // An empty Name shows a stop box and goes on; an empty file name does nothing.
    void SaveCfgTo(const SimpleSaveConfig& config);
    // The same checks; a missing file leaves the list as it is.
    void LoadCfgFrom(const SimpleSaveConfig& config);

    AnsiString Name;
    LastOpenControl LastOpens;

private:
    void WarnWhenUnnamed() const;
};
