#include "modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"

namespace {

// Modules this process holds through LoadLibraryA or GetModuleHandleExA, by base address.
struct HeldModule {
    void* loaderHandle = nullptr;
    int count = 0;
};

struct ModuleTable {
    std::mutex mutex;
    std::map<HMODULE, HeldModule> held;
};

// Never destroyed: other threads may still look modules up while the process ends.
ModuleTable& Modules() {
    static ModuleTable* const table = new ModuleTable;
    return *table;
}

// Names below this value stand for export ordinals in Win32.
constexpr uintptr_t kOrdinalLimit = 0x10000;

HMODULE ModuleAt(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fbase) return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

// The loader's record of a module handle, or null when the handle is not a module's base.
link_map* LinkMapOf(HMODULE module) {
    Dl_info info{};
    link_map* map = nullptr;
    if (!module || !dladdr1(module, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)) return nullptr;
    return info.dli_fbase == module ? map : nullptr;
}

bool IsProgram(const link_map* map) { return !map->l_name || !*map->l_name; }

std::string ProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

// A new loader reference to a module that is already loaded; null when it is not.
void* ReferenceLoaded(HMODULE module) {
    link_map* map = LinkMapOf(module);
    if (!map) return nullptr;
    return IsProgram(map) ? dlopen(nullptr, RTLD_NOW) : dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
}

void Hold(HMODULE module, void* loaderHandle) {
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    HeldModule& entry = table.held[module];
    if (entry.count == 0) entry.loaderHandle = loaderHandle;
    ++entry.count;
}

// The file to hand to the loader for a system path: ".dll" becomes ".so", a path with a
// folder goes through the path layer, a bare name is left to the loader's search.
std::string LoaderPath(std::string name) {
    constexpr std::string_view kWindowsSuffix = ".dll";
    if (name.size() >= kWindowsSuffix.size() &&
        cp1251::EqualNoCase(std::string_view(name).substr(name.size() - kWindowsSuffix.size()), kWindowsSuffix))
        name.replace(name.size() - kWindowsSuffix.size(), kWindowsSuffix.size(), ".so");
    if (name.find_first_of("\\/") == std::string::npos) return cp1251::ToUtf8(name);
    return winpath::ForOpening(name);
}

// The absolute file of a loaded module, with symbolic links resolved; empty when unknown.
std::string FileOf(const link_map* map) {
    if (IsProgram(map)) return ProgramPath();
    char* real = realpath(map->l_name, nullptr);
    std::string path = real ? real : map->l_name;
    std::free(real);
    return path;
}

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Whether the module's file is the one the system's name asks for.
bool IsModuleNamed(const link_map* map, const std::string& wanted, const std::string& loaderPath) {
    const std::string file = FileOf(map);
    if (file.empty()) return false;
    if (wanted.find_first_of("\\/") == std::string::npos)
        return cp1251::EqualNoCase(cp1251::FromUtf8(BaseName(file)), cp1251::FromUtf8(loaderPath));
    char* real = realpath(loaderPath.c_str(), nullptr);
    const bool same = real && file == real;
    std::free(real);
    return same;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName && !*moduleName) return nullptr;
    void* self = dlopen(nullptr, RTLD_NOW);
    if (!self) return nullptr;
    link_map* map = nullptr;
    if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
    HMODULE found = nullptr;
    if (map && !moduleName) {
        found = ModuleAt(map->l_ld);
    } else if (map) {
        std::string wanted = moduleName;
        if (BaseName(wanted).find('.') == std::string::npos) wanted += ".dll";
        const std::string loaderPath = LoaderPath(wanted);
        while (map->l_prev) map = map->l_prev;
        for (; map && !found; map = map->l_next)
            if (IsModuleNamed(map, wanted, loaderPath)) found = ModuleAt(map->l_ld);
    }
    dlclose(self);
    return found;
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !*fileName) return nullptr;
    void* loaderHandle = dlopen(LoaderPath(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!loaderHandle) return nullptr;
    link_map* map = nullptr;
    HMODULE module = nullptr;
    if (dlinfo(loaderHandle, RTLD_DI_LINKMAP, &map) == 0 && map) module = ModuleAt(map->l_ld);
    if (!module) {
        dlclose(loaderHandle);
        return nullptr;
    }
    Hold(module, loaderHandle);
    return module;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!module || reinterpret_cast<uintptr_t>(procName) < kOrdinalLimit) return nullptr;
    void* loaderHandle = nullptr;
    {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.mutex);
        if (auto it = table.held.find(module); it != table.held.end()) loaderHandle = it->second.loaderHandle;
    }
    const bool temporary = loaderHandle == nullptr;
    if (temporary) loaderHandle = ReferenceLoaded(module);
    if (!loaderHandle) return nullptr;
    void* symbol = dlsym(loaderHandle, procName);
    if (temporary) dlclose(loaderHandle);
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    void* loaderHandle = nullptr;
    {
        ModuleTable& table = Modules();
        std::lock_guard lock(table.mutex);
        auto it = table.held.find(module);
        if (it == table.held.end()) return FALSE;
        loaderHandle = it->second.loaderHandle;
        if (--it->second.count == 0) table.held.erase(it);
    }
    dlclose(loaderHandle);   // outside the lock: the module's finalisers may call back in here
    return TRUE;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string path;
    if (!module) {
        path = ProgramPath();
    } else if (link_map* map = LinkMapOf(module)) {
        if (IsProgram(map)) {
            path = ProgramPath();
        } else {
            char* real = realpath(map->l_name, nullptr);
            path = real ? real : map->l_name;
            std::free(real);
        }
    }
    if (path.empty()) return 0;
    const std::string text = cp1251::FromUtf8(path);
    const DWORD length = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return text.size() < size ? length : size;
}

BOOL GetModuleHandleExA(DWORD flags, LPCSTR moduleName, HMODULE* module) {
    if (!module) return FALSE;
    *module = nullptr;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) return FALSE;
    HMODULE found = ModuleAt(moduleName);
    if (!found) return FALSE;
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT)) {
        void* loaderHandle = ReferenceLoaded(found);
        if (!loaderHandle) return FALSE;
        Hold(found, loaderHandle);
    }
    *module = found;
    return TRUE;
}

HMODULE ThisModuleHandle() { return ModuleAt(reinterpret_cast<const void*>(&ThisModuleHandle)); }
