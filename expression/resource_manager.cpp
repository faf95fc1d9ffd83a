/*
 * Parses a project script in a separate engine, takes its named text values, and loads the
 * function modules and sheets that those values name. Loading starts by unloading the previous
 * project, and it fixes the project folder before it opens a module, because relative module paths
 * are resolved against that folder. Each module keeps a list of the functions it put into the
 * shared GlobalFunctionLibrary, so unloading can take them out before closing the code they run
 * on. Sheets fill a fixed array from the front, and CalcSheet runs a stored one through the
 * inherited ParseSource.
 */
#include "resource_manager.h"

#include "platform/vcl/core/sys_utils.h"
#include "script_text.h"
#include "platform/text/codepage.h"
#include "platform/text/paths.h"
#include "storage/system/message_boxes.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

// "Ошибка загрузки библиотеки : ", " для модуля " and "Стоп" in Windows-1251.
constexpr const char* kLoadFailed = "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xE3\xF0\xF3\xE7\xEA\xE8 "
                                    "\xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE8 : ";
constexpr const char* kForModule = " \xE4\xEB\xFF \xEC\xEE\xE4\xF3\xEB\xFF ";
constexpr const char* kStop = "\xD1\xF2\xEE\xEF";

// A drive prefix is recognised by the colon alone, so "C:calc.dll" counts as absolute just as
// "C:\calc.dll" does.
bool IsAbsolute(const AnsiString& path) {
    const std::string& p = path.str();
    return (!p.empty() && (p[0] == '/' || p[0] == '\\')) || (p.size() > 1 && p[1] == ':');
}

}  // namespace

ResourceManager::ResourceManager() {
    if (DecimalSeparator != '.') DecimalSeparator = '.';  // no write, so no race, when it is already '.'
}

// Destroying a Module does not close its handle, so the explicit unload is what takes the
// functions out and calls dlclose.
ResourceManager::~ResourceManager() { UnloadProject(); }

int ResourceManager::LoadProject(const AnsiString& fileName) {
    // This comes before the file is read, so a failed load leaves no project at all rather than
    // the old one.
    UnloadProject();
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes) || bytes.empty()) return 0;
    // make_unique zeroes the array, so the extra byte is already the terminator.
    projectText = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(projectText.get(), bytes.data(), bytes.size());
    MATHENGINE project;
    project.ParseSource(AnsiString(projectText.get()), false);
    project.GetTextValueByName("remark", remark);
    project.GetTextValueByName("ver", ver);
    project.GetTextValueByName("author", author);
    project.GetTextValueByName("name", projectName);
    project.GetTextValueByName("face", face);
    face = GetStringText(face);
    const std::string& name = fileName.str();
    const size_t slash = name.find_last_of("/\\");
    // "/p/a.prj" gives "/p/" and a bare "a.prj" gives ".". ModulePath reads this during the loads
    // below, so it must be set first.
    projectFolder = slash == std::string::npos ? AnsiString(".") : AnsiString(name.substr(0, slash + 1));
    // Tries all the numbers 0 to 99, so gaps in the numbering are harmless. A failed load is
    // reported and the loop goes on; LoadProject still returns 1.
    auto each = [&](const char* prefix, auto load) {
        for (int i = 0; i < 100; ++i) {
            AnsiString text;
            project.GetTextValueByName(AnsiString(prefix) + AnsiString(std::to_string(i)), text);
            text = GetStringText(text);
            if (!text.IsEmpty() && !load(text))
                StopMessage(kLoadFailed + text + kForModule + fileName, kStop);
        }
    };
    each("dll_lib_", [&](const AnsiString& t) { return LoadDllLibrary(t); });
    each("math_lib_", [&](const AnsiString& t) { return LoadSheet(t) != 0; });
    projectFile = fileName;
    return 1;
}

void ResourceManager::UnloadProject() {
    UnloadDlls();
    UnloadSheets();
    projectFile = projectName = remark = ver = author = face = AnsiString();
    // Relative module names no longer resolve against the old project's folder.
    projectFolder = AnsiString();
    projectText.reset();
}

AnsiString ResourceManager::ModulePath(const AnsiString& path) const {
    std::string p = path.str();
    constexpr std::string_view kWindowsSuffix = ".dll";
    // The length test keeps the subtraction from wrapping below zero on short names. With folder
    // "/p/", "calc.DLL" becomes "/p/calc.so".
    if (p.size() >= kWindowsSuffix.size() &&
        cp1251::EqualNoCase(std::string_view(p).substr(p.size() - kWindowsSuffix.size()), kWindowsSuffix))
        p.replace(p.size() - kWindowsSuffix.size(), kWindowsSuffix.size(), ".so");
    if (!IsAbsolute(path)) {
        const std::string& folder = projectFolder.IsEmpty() ? std::string(".") : projectFolder.str();
        const char last = folder.back();
        p = folder + (last == '/' || last == '\\' ? "" : "/") + p;
    }
    return AnsiString(p);
}

bool ResourceManager::LoadDllLibrary(const AnsiString& path) {
    if (dllCount >= kMaxModules || path.IsEmpty()) return false;
    // Always a path with a folder, so the loader never searches its library path.
    void* handle = dlopen(winpath::ForOpening(ModulePath(path).str()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    Module module{handle, {}};
    const auto count = reinterpret_cast<DLLLibGetNumFunctionsContainsProc>(dlsym(handle, "DLLLibGetNumFunctionsContains"));
    const auto make = reinterpret_cast<DLLLibAllocateAndGetFuncByNumProc>(dlsym(handle, "DLLLibAllocateAndGetFuncByNum"));
    bool ok = count && make;
    // The index may have holes: a null result is skipped, not treated as a failure.
    for (int32_t i = 0; ok && i < count(); ++i) {
        SMathFunction* f = make(i);
        if (!f) continue;
        const AnsiString name = f->GetName();
        // A negative result means the library did not take the object, so it is deleted here,
        // while the module holding its destructor is still open. Release then withdraws the
        // functions added before it.
        if (GlobalFunctionLibrary.AddFunction(f) < 0) {
            delete f;
            ok = false;
            break;
        }
        module.supplied.emplace_back(name, f);
    }
    if (!ok) {
        Release(module);
        return false;
    }
    modules.push_back(std::move(module));
    dllCount = static_cast<int32_t>(modules.size());
    return true;
}

void ResourceManager::Release(Module& module) {
    // The pointer comparison spares a function that another supplier has since registered under
    // the same name. Removal has to precede dlclose, since the objects' code lies in the module.
    for (const auto& [name, function] : module.supplied)
        if (GlobalFunctionLibrary.FindByName(name.c_str()) == function) GlobalFunctionLibrary.container->Remove(name.c_str());
    module.supplied.clear();
    dlclose(module.handle);
}

void ResourceManager::UnloadDlls() {
    for (Module& module : modules) Release(module);
    modules.clear();
    dllCount = 0;
}

int ResourceManager::LoadSheet(const AnsiString& fileName) {
    if (sheetCount >= kMaxSheets) return 0;
    const int result = sheets[sheetCount].LoadSheet(fileName);
    // The count moves only on success, so the next load reuses the slot of a failed one.
    if (result) ++sheetCount;
    return result;
}

void ResourceManager::UnloadSheets() {
    for (int i = 0; i < sheetCount; ++i) sheets[i].Clear();
    sheetCount = 0;
}

const char* ResourceManager::GetSheetByName(const AnsiString& name) const {
    for (const OneSheet& sheet : sheets)
        if (sheet.name == name) return sheet.GetSrc();
    return nullptr;
}

const char* ResourceManager::GetSheetByNum(int i) const {
    return i >= 0 && i < kMaxSheets ? sheets[i].GetSrc() : nullptr;
}

void ResourceManager::CalcSheet(const AnsiString& name) {
    const char* source = GetSheetByName(name);
    if (!source) return;
    const AnsiString text(source);  // the run may load or unload sheets
    ClearLocals();
    ParseSource(text, false);
}
