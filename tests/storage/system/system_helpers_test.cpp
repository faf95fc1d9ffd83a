/*
 * Checks helpers that register file types, start programs, pick free file names, count files and
 * keep strings in files. File types are read back from a registry in a temporary folder. Started
 * programs are observed through a small echo program that writes its arguments to a file, since
 * the call itself returns true whether or not anything started. The remaining tests work on real
 * files in temporary folders.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/windows/foreground_window.h"
#include "platform/win/system/registry.h"
#include "platform/win/windows/windows_model.h"
#include "storage/system/system_helpers.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::EnvOverride;
using testing_support::TempDir;

namespace {

// A missing file gives an empty string, because nothing can be read from a stream that did not
// open.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The default value of a key under HKEY_CLASSES_ROOT, without its zero; "<none>" when missing.
std::string DefaultValue(const char* keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
    char data[256];
    DWORD size = sizeof data;
    const LONG status = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && size > 0 ? std::string(data, size - 1) : "<none>";
}

class FileTypes : public ::testing::Test {
protected:
    TempDir dir;
    EnvOverride config{"XDG_CONFIG_HOME", dir.path().c_str()};
};

// Extra leading dots shrink to one, and an empty icon writes no DefaultIcon key. A program that
// already has quotes, as in the second call, does not get a second pair.
TEST_F(FileTypes, RegisterWritesTheFourKeysWithTheProgramAndArgumentQuoted) {
    RegisterFileType("..abc", "Abc.File", "Abc file", "", "C:\\p q\\app.exe");
    EXPECT_EQ(DefaultValue(".abc"), "Abc.File");
    EXPECT_EQ(DefaultValue("Abc.File"), "Abc file");
    EXPECT_EQ(DefaultValue("Abc.File\\shell\\open\\command"), "\"C:\\p q\\app.exe\" \"%1\"");
    EXPECT_EQ(DefaultValue("Abc.File\\DefaultIcon"), "<none>");

    RegisterFileType("xyz", "Xyz.File", "Xyz file", "C:\\p\\app.exe,1", "\"C:\\p\\app.exe\"");
    EXPECT_EQ(DefaultValue("Xyz.File\\DefaultIcon"), "C:\\p\\app.exe,1");
    EXPECT_EQ(DefaultValue("Xyz.File\\shell\\open\\command"), "\"C:\\p\\app.exe\" \"%1\"");
}

TEST_F(FileTypes, NothingIsWrittenWithoutExtensionOrProgram) {
    // Nothing is left of this extension once its dot is taken off, so it counts as empty.
    RegisterFileType(".", "Dot.File", "d", "", "C:\\p\\app.exe");
    RegisterFileType("abc", "Abc.File", "a", "", "");
    EXPECT_FALSE(fs::exists(dir.path() / "brovanta"));
}

class StartedProgram : public ::testing::Test {
protected:
    TempDir dir;
    fs::path output = dir.path() / "args.txt";

    // The echo program's record, waited for up to a few seconds.
    std::string WaitForOutput() {
        // Up to 500 waits of 10 ms make about five seconds. The echo program renames its finished
        // file into place, so once the name exists the content is whole.
        for (int i = 0; i < 500 && !fs::exists(output); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadFile(output);
    }
};

TEST_F(StartedProgram, ArgumentsWithBlanksAndQuotesArriveAsWritten) {
    // After the C++ escapes the line holds say\"hi\" and "a ""q"" b": a backslash or a doubling
    // inside quotes yields a plain quote. The last argument arrives unchanged, so no shell reads
    // the line.
    const std::string line = std::string("\"") + ARGS_ECHO_PROGRAM + "\" \"" + output.string() +
                             "\" plain \"two words\" say\\\"hi\\\" \"a \"\"q\"\" b\" ;rm$(x)";
    EXPECT_TRUE(CallExecutable(line.c_str(), "", ""));
    EXPECT_EQ(WaitForOutput(), "plain\ntwo words\nsay\"hi\"\na \"q\" b\n;rm$(x)\n");
}

TEST_F(StartedProgram, AnOpenWindowOfTheClassIsRaisedInstead) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "CallExecutableTest";
    RegisterClassA(&windowClass);
    const HWND window =
        CreateWindowExA(0, "CallExecutableTest", "Editor", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const std::string line = std::string(ARGS_ECHO_PROGRAM) + " " + output.string() + " x";

    // An open window of the named class is brought to the front and the program is not started.
    EXPECT_TRUE(CallExecutable(line.c_str(), "CallExecutableTest", ""));
    EXPECT_EQ(GetForegroundWindow(), window);
    // Gives a program started by mistake time to write its file before the check that there is
    // none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(output));

    DestroyWindow(window);
    UnregisterClassA("CallExecutableTest", nullptr);
    // With the window gone, the same call does start the program.
    EXPECT_TRUE(CallExecutable(line.c_str(), "CallExecutableTest", ""));
    EXPECT_EQ(WaitForOutput(), "x\n");
}

TEST(CallExecutable, WhatCannotBeStartedIsIgnored) {
    EXPECT_TRUE(CallExecutable("", "", ""));
    EXPECT_TRUE(CallExecutable("/no/such/program arg", "", ""));
    EXPECT_TRUE(CallExecutable("no-such-program-anywhere", "NoSuchClass", "No title"));
}

TEST(GetUniqueFileNameInDir, FirstFreeNumberAndOnlyOneIntegerConversion) {
    TempDir dir;
    std::ofstream(dir.path() / "f0.txt") << "";
    std::ofstream(dir.path() / "f1.txt") << "";
    const AnsiString folder((dir.path().string() + "/").c_str());
    // Numbers are tried from 0; f0 and f1 are taken, so 2 is the first free one. The folder needs
    // its ending slash, and the result is the name without the folder.
    EXPECT_EQ(GetUniqueFileNameInDir(folder, "f%d.txt"), "f2.txt");
    EXPECT_EQ(GetUniqueFileNameInDir(folder, "g%03d.txt"), "g000.txt");
    EXPECT_EQ(GetUniqueFileNameInDir(folder, "100%%_%x"), "100%_0");
    // The pattern must hold exactly one integer conversion of modest width. Anything else gives an
    // empty name instead of reaching the formatter.
    for (const char* bad : {"f.txt", "f%s.txt", "f%d%d.txt", "f%n.txt", "f%", "%99999d", "f%f"})
        EXPECT_EQ(GetUniqueFileNameInDir(folder, bad), "") << bad;
}

TEST(GetNumFilesInDir, CountsOnlyPlainFilesMatchingWithoutCase) {
    TempDir dir;
    for (const char* name : {"a.wav", "B.WAV", "c.txt", ".hidden.wav", "readonly.wav"})
        std::ofstream(dir.path() / name) << "x";
    fs::permissions(dir.path() / "readonly.wav", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(dir.path() / "folder.wav");
    fs::create_symlink(dir.path() / "a.wav", dir.path() / "link.wav");
    const std::string base = dir.path().string();
    // Seven entries exist, but the hidden file, the one without write permission, the folder and
    // the link are left out. That leaves a.wav and B.WAV here, and c.txt as a third for *.* below.
    EXPECT_EQ(GetNumFilesInDir("", (base + "\\*.wav").c_str()), 2);
    EXPECT_EQ(GetNumFilesInDir("", (base + "/*.*").c_str()), 3);
    EXPECT_EQ(GetNumFilesInDir("", (base + "/?.WAV").c_str()), 2);
    EXPECT_EQ(GetNumFilesInDir("", (base + "/missing/*.*").c_str()), 0);
}

TEST(StringFiles, SaveEndsTheTextWithAZeroAndLoadStopsThere) {
    TempDir dir;
    const AnsiString name(dir.file("t.txt").c_str());
    // Six old bytes, more than the new text needs, so leftovers would show after the save.
    std::ofstream(dir.file("t.txt")) << "xyz123";
    EXPECT_TRUE(SaveStringTo(name, "ab"));
    EXPECT_EQ(LoadStringFrom(name), "ab");
    // A missing file reads as empty text, so the result does not tell it from an empty file.
    EXPECT_EQ(LoadStringFrom(dir.file("missing.txt").c_str()), "");
    EXPECT_FALSE(SaveStringTo(dir.file("no/such/folder.txt").c_str(), "ab")) << "a failed save is reported";
}

}  // namespace
