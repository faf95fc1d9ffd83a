#pragma once
// ResourceManager: a statement engine that loads a project, a script whose variables
// name up to 100 function-library modules ("dll_lib_N") and up to 100 sheets
// ("math_lib_N"). A project runs the modules it names: each is opened by its full path
// (relative paths against the project's folder, ".dll" names as the ".so" of the same
// stem) and used only when it has both exports. Their functions go into
// GlobalFunctionLibrary until UnloadDlls.
//
// A module supplies objects of its own classes derived from SMathFunction; it links the
// few base classes it needs into itself (they are not exported, since a host opens the
// plug-in with RTLD_LOCAL), and both sides share the C++ run time's allocator.
#include "math_engine.h"
#include "one_sheet.h"

#include <memory>
#include <vector>

// The two exports of a function-library module.
extern "C" {
using DLLLibGetNumFunctionsContainsProc = int32_t (*)();
using DLLLibAllocateAndGetFuncByNumProc = SMathFunction* (*)(int32_t index);
}

class ResourceManager : public MATHENGINE {
public:
    static constexpr int kMaxModules = 100;
    static constexpr int kMaxSheets = 100;

    ResourceManager();
    ~ResourceManager() override;

    int LoadProject(const AnsiString& fileName);
    void UnloadProject();
    // False when the module cannot be opened, lacks an export, the library is full, or
    // 100 modules are loaded.
    bool LoadDllLibrary(const AnsiString& path);
    // Removes the functions each module supplied (while they are still the registered
    // ones) and releases every module. Never throws.
    void UnloadDlls();
    // 0 when the sheet cannot be read or 100 sheets are loaded.
    int LoadSheet(const AnsiString& fileName);
    void UnloadSheets();
    const char* GetSheetByName(const AnsiString& name) const;
    const char* GetSheetByNum(int i) const;
    void CalcSheet(const AnsiString& name);
    const char* GetPrjInitials() const { return projectText.get(); }

    int32_t dllCount = 0;
    int32_t sheetCount = 0;
    OneSheet sheets[kMaxSheets];
    AnsiString projectFile, projectName, remark, ver, author, face;

private:
    struct Module {
        void* handle;
        std::vector<std::pair<AnsiString, SMathFunction*>> supplied;
    };
    // Removes what the module supplied while it is still registered, then closes it.
    static void Release(Module& module);
    AnsiString ModulePath(const AnsiString& path) const;

    std::vector<Module> modules;
    std::unique_ptr<char[]> projectText;
    AnsiString projectFolder;
};
