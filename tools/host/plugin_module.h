#pragma once
// A VST 2 module opened with dlopen, and its entry point: `VSTPluginMain`, or `main` for
// modules that only have the legacy name.
#include "platform/vst/aeffect.h"

#include <string>

namespace vsthost {

using PluginEntry = AEffect* (*)(audioMasterCallback host);

class PluginModule {
public:
    // Throws HostError when the file cannot be loaded (a path naming a folder, a FIFO or a
    // device is refused before anything opens it) or has no entry point.
    explicit PluginModule(const std::string& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    PluginEntry entry() const { return entry_; }
    // "VSTPluginMain" or "main".
    const std::string& entryName() const { return entryName_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
    PluginEntry entry_ = nullptr;
    std::string entryName_;
};

}  // namespace vsthost
