/*
 * Projects, plug-in modules and script sheets are loaded from temporary folders and then unloaded
 * again. A project file is itself a script: its variables give the project's texts and name the
 * modules and sheets to load. Module functions go into the process-wide GlobalFunctionLibrary,
 * where other parsers find them, so much of the checking is about removing them and releasing the
 * shared object afterwards. The tests share that library and have to leave it without their
 * functions.
 */
#include "expression/resource_manager.h"
#include "platform/win/windows/message_box.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>

namespace {

using testing_support::TempDir;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when the function returns. Binary mode keeps them unchanged.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The project name keeps the quotes of its script text, while face comes without them. A text that
// the project does not set, such as author, is empty.
TEST(ResourceManager, ProjectTextsAndModules) {
    TempDir dir;
    Write(dir.file("demo.prj"), "name='Demo'; ver=2; remark='r'; face='f';\n"
                                "dll_lib_1=" + Quoted(EXPRESSION_TEST_MODULE) + ";");
    {
        ResourceManager manager;
        ASSERT_EQ(manager.LoadProject(dir.file("demo.prj").c_str()), 1);
        EXPECT_EQ(manager.projectName, AnsiString("'Demo'"));
        EXPECT_EQ(manager.ver, AnsiString("2"));
        EXPECT_EQ(manager.face, AnsiString("f"));
        EXPECT_EQ(manager.author, AnsiString());
        EXPECT_EQ(manager.dllCount, 1);
        EXPECT_NE(manager.GetPrjInitials(), nullptr);
        // Module functions are found by every parser.
        EXPECT_EQ(GetFormulaValue("twice(4)+modsum(1,2)"), 11);
        MATHENGINE other;
        // A separate engine finds the module's function too, since it was registered globally and
        // not in the manager.
        other.ParseSource("y=twice(5);", false);
        VARCONTAINER y;
        other.GetNumValueByName("y", y);
        EXPECT_EQ(y.value, 10);
        manager.UnloadProject();
        EXPECT_EQ(GlobalFunctionLibrary.FindByName("twice"), nullptr);
        EXPECT_EQ(manager.GetPrjInitials(), nullptr);
        EXPECT_EQ(manager.dllCount, 0);
    }
}

// A module that is missing or lacks an export brings up one message box and is skipped, and the
// project still counts as loaded. The numbers 0 and 3 show that entries need not be consecutive.
TEST(ResourceManager, FailingModuleIsReportedAndSkipped) {
    TempDir dir;
    Write(dir.file("p.prj"), "dll_lib_0='missing.dll';dll_lib_3=" + Quoted(EXPRESSION_INCOMPLETE_MODULE) + ";");
    MessageBoxScript script;
    ResourceManager manager;
    EXPECT_EQ(manager.LoadProject(dir.file("p.prj").c_str()), 1);
    EXPECT_EQ(manager.dllCount, 0);
    const auto shown = script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xE3\xF0\xF3\xE7\xEA\xE8 \xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5"
                             "\xEA\xE8 : missing.dll \xE4\xEB\xFF \xEC\xEE\xE4\xF3\xEB\xFF " + dir.file("p.prj"));
    EXPECT_EQ(shown[0].caption, "\xD1\xF2\xEE\xEF");
    // The module lacking an export was released again.
    EXPECT_EQ(dlopen(EXPRESSION_INCOMPLETE_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// MODS.dll in the project finds mods.so beside it: the letter case is ignored and the extension is
// exchanged.
TEST(ResourceManager, RelativeDllNamesAreTheSharedObjectsBesideTheProject) {
    TempDir dir;
    std::filesystem::copy_file(EXPRESSION_TEST_MODULE, dir.file("mods.so"));
    Write(dir.file("p.prj"), "dll_lib_0='MODS.dll';");
    ResourceManager manager;
    EXPECT_EQ(manager.LoadProject(dir.file("p.prj").c_str()), 1);
    EXPECT_EQ(manager.dllCount, 1);
    EXPECT_NE(GlobalFunctionLibrary.FindByName("twice"), nullptr);
}

// Relative names are looked up in the project's folder. Unloading empties projectFile, so the same
// name no longer leads to the file, although it still exists.
TEST(ResourceManager, UnloadedProjectNoLongerResolvesRelativeNames) {
    TempDir dir;
    std::filesystem::copy_file(EXPRESSION_TEST_MODULE, dir.file("mods.so"));
    Write(dir.file("p.prj"), "name='p';");
    ResourceManager manager;
    ASSERT_EQ(manager.LoadProject(dir.file("p.prj").c_str()), 1);
    manager.UnloadProject();
    EXPECT_EQ(manager.projectFile, AnsiString());
    EXPECT_FALSE(manager.LoadDllLibrary("mods.so"));
    EXPECT_EQ(manager.dllCount, 0);
}

TEST(ResourceManager, MissingOrEmptyProject) {
    TempDir dir;
    Write(dir.file("empty.prj"), "");
    Write(dir.file("ok.prj"), "name='A';");
    ResourceManager manager;
    ASSERT_EQ(manager.LoadProject(dir.file("ok.prj").c_str()), 1);
    EXPECT_EQ(manager.LoadProject(dir.file("empty.prj").c_str()), 0);
    // A failed load does not bring back the previous project: its name is already gone.
    EXPECT_EQ(manager.projectName, AnsiString());
    EXPECT_EQ(manager.LoadProject(dir.file("none.prj").c_str()), 0);
    // Asking for a missing project must not create an empty file under its name.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.prj")));
}

// Both managers register functions under the same names. Unloading the first must remove just its
// own objects, or twice would vanish or point into released code while the second still uses it.
TEST(ResourceManager, TwoManagersLoadingOneModule) {
    {
        ResourceManager first, second;
        ASSERT_TRUE(first.LoadDllLibrary(EXPRESSION_TEST_MODULE));
        ASSERT_TRUE(second.LoadDllLibrary(EXPRESSION_TEST_MODULE));
        EXPECT_NO_THROW(first.UnloadDlls());
        EXPECT_EQ(GetFormulaValue("twice(3)"), 6);  // the second manager's objects stay
        EXPECT_NO_THROW(second.UnloadDlls());
        EXPECT_EQ(GlobalFunctionLibrary.FindByName("twice"), nullptr);
    }
    // RTLD_NOLOAD opens nothing new and gives null when the module is not in memory, so this
    // proves that every handle was closed.
    EXPECT_EQ(dlopen(EXPRESSION_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Loading the same module again takes another place each time, so one file is enough to reach the
// limit. A single UnloadDlls has to undo all the loads.
TEST(ResourceManager, ModuleLimit) {
    ResourceManager manager;
    for (int i = 0; i < ResourceManager::kMaxModules; ++i) ASSERT_TRUE(manager.LoadDllLibrary(EXPRESSION_TEST_MODULE));
    EXPECT_FALSE(manager.LoadDllLibrary(EXPRESSION_TEST_MODULE));
    manager.UnloadDlls();
    EXPECT_EQ(GlobalFunctionLibrary.FindByName("modsum"), nullptr);
}

TEST(ResourceManager, FullLibraryFailsTheLoad) {
    // Leaves one slot free, so the module's first function fits and the second does not.
    for (int i = 0; i < UserFuncContainer::kSlots - 1; ++i) {
        auto* f = new SMathFunction();
        f->SetName(("filler" + std::to_string(i)).c_str());
        ASSERT_GE(GlobalFunctionLibrary.AddFunction(f), 0);
    }
    ResourceManager manager;
    EXPECT_FALSE(manager.LoadDllLibrary(EXPRESSION_TEST_MODULE));  // the second function finds no room
    EXPECT_EQ(manager.dllCount, 0);
    // The function that did fit has been taken out again, so a failed load leaves nothing behind.
    EXPECT_EQ(GlobalFunctionLibrary.FindByName("twice"), nullptr);
    EXPECT_EQ(dlopen(EXPRESSION_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Removes the fillers from the shared library, which would otherwise have almost no room for
    // later tests.
    GlobalFunctionLibrary.container->Clear();
}

// A file name containing math_src, in any letter case and even before another extension, is saved
// as plain text. Other names are saved in a scrambled form of the same length, which loading turns
// back into the text.
TEST(ResourceManager, SheetsPlainAndScrambled) {
    TempDir dir;
    const char* text = "a=1;b=a+1;";
    for (const char* name : {"a.MATH_SRC", "b.math_src", "c.Math_Src.bak", "d.src"}) {
        const std::string path = dir.file(name);
        OneSheet sheet;
        sheet.Set(text);
        EXPECT_EQ(sheet.SaveSheet(path.c_str()), 1) << name;
        // Saving must leave the text in memory as it was, whichever form goes to the file.
        EXPECT_STREQ(sheet.GetSrc(), text);
        const bool plain = std::string(name) != "d.src";
        EXPECT_EQ(Read(path) == text, plain) << name;
        EXPECT_EQ(Read(path).size(), std::strlen(text));
        OneSheet back;
        EXPECT_EQ(back.LoadSheet(path.c_str()), 1);
        EXPECT_STREQ(back.GetSrc(), text) << name;
    }
    OneSheet sheet;
    sheet.Set(text);
    EXPECT_EQ(sheet.SaveSheet(dir.file("no/such/folder.src").c_str()), 0);
    // A save that fails, here for want of the folder, does not alter the text either.
    EXPECT_STREQ(sheet.GetSrc(), text);
    OneSheet empty;
    empty.Set("");
    // An empty sheet is refused with 0, the same answer as for a file that cannot be written.
    EXPECT_EQ(empty.SaveSheet(dir.file("e.src").c_str()), 0);
    EXPECT_EQ(empty.LoadSheet(dir.file("none.src").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.src")));
}

TEST(ResourceManager, ProjectSheets) {
    TempDir dir;
    Write(dir.file("s.MATH_SRC"), "b=x+1;");
    Write(dir.file("p.prj"), "math_lib_2=" + Quoted(dir.file("s.MATH_SRC")) + ";");
    ResourceManager manager;
    ASSERT_EQ(manager.LoadProject(dir.file("p.prj").c_str()), 1);
    EXPECT_EQ(manager.sheetCount, 1);
    EXPECT_STREQ(manager.GetSheetByNum(0), "b=x+1;");
    EXPECT_EQ(manager.GetSheetByNum(100), nullptr);
    manager.ParseSource("x=1;", false);
    // An unknown sheet name leaves the variables alone; they are cleared just when a sheet is
    // found and run.
    manager.CalcSheet("unknown");
    EXPECT_GE(manager.localVars.Find("x"), 0);
    manager.CalcSheet(dir.file("s.MATH_SRC").c_str());
    EXPECT_EQ(manager.localVars.Find("x"), -1);  // cleared first
    // The sheet computes x+1 after x was cleared, yet b exists, because a failing assignment still
    // creates its variable. Slot 0 shows that the table was empty before.
    EXPECT_EQ(manager.localVars.Find("b"), 0);
    // Starts at 1 because the project has already loaded one sheet. The same file may be loaded
    // repeatedly until the limit is reached.
    for (int i = 1; i < ResourceManager::kMaxSheets; ++i) ASSERT_EQ(manager.LoadSheet(dir.file("s.MATH_SRC").c_str()), 1);
    EXPECT_EQ(manager.LoadSheet(dir.file("s.MATH_SRC").c_str()), 0);
    manager.UnloadSheets();
    EXPECT_EQ(manager.GetSheetByName(dir.file("s.MATH_SRC").c_str()), nullptr);
}

}  // namespace
