#include "plugin_module.h"

#include "host_error.h"
#include "platform/win/files/regular_file.h"

#include <dlfcn.h>

namespace vsthost {

PluginModule::PluginModule(const std::string& path) : path_(path) {
    // A path (a bare name is looked for in the system's library folders) must hold a regular
    // file: opening a FIFO would wait for a writer.
    if (std::string what; path.find('/') != std::string::npos && KindOfDiskPath(path, &what) == PathKind::Other)
        throw HostError("cannot load " + path + ": it is " + what + ", not a plug-in module");
    dlerror();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        throw HostError("cannot load " + path + ": " + (reason ? reason : "unknown reason"));
    }
    for (const char* name : {"VSTPluginMain", "main"}) {
        if (void* symbol = dlsym(handle_, name)) {
            entry_ = reinterpret_cast<PluginEntry>(symbol);
            entryName_ = name;
            return;
        }
    }
    dlclose(handle_);
    handle_ = nullptr;
    throw HostError(path + " is not a VST 2 plug-in: it exports neither VSTPluginMain nor main");
}

PluginModule::~PluginModule() {
    if (handle_) dlclose(handle_);
}

}  // namespace vsthost
