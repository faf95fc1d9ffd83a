/*
 * Exercises the module calls against real shared objects: a test module copied into a temporary
 * folder under a chosen name, and the running test program itself. A handle comes from loading,
 * from a file name or from an address, and is checked by asking for its file name or by comparing
 * it with another handle. Loads are counted, so the tests pair them with frees and then expect one
 * more free to fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win/system/modules.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The string is built from the returned length, so a failed call, which returns 0, gives an empty
// string.
std::string FileNameOf(HMODULE module) {
    char buffer[4096];
    const DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
    return std::string(buffer, length);
}

using Answer = int (*)();

TEST(Modules, ADllNameLoadsTheSoOfTheSameStemFromTheSameFolder) {
    testing_support::TempDir temp;
    fs::copy_file(WIN_TEST_MODULE, temp.path() / "Melbrix.so");
    const std::string systemPath = temp.path().string() + "\\MELBRIX.DLL";   // other case, "\" separator

    HMODULE module = LoadLibraryA(systemPath.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FileNameOf(module), fs::canonical(temp.path() / "Melbrix.so").string());

    auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "TestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);

    // The second load returns the same handle and adds a reference, so two frees succeed and the
    // third has nothing to release.
    EXPECT_EQ(LoadLibraryA(systemPath.c_str()), module);   // loaded twice, freed twice
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));
}

TEST(Modules, MissingModulesAreNotLoaded) {
    testing_support::TempDir temp;
    EXPECT_EQ(LoadLibraryA((temp.path().string() + "\\absent.dll").c_str()), nullptr);
    EXPECT_EQ(LoadLibraryA("brovanta-no-such-module.dll"), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "TestModuleAnswer"), nullptr);
}

TEST(Modules, TheOwnModuleIsFoundFromAnyAddressInIt) {
    // The /proc entry is a symbolic link to the running program, so it is resolved before names
    // are compared.
    const std::string program = fs::canonical("/proc/self/exe").string();
    HMODULE own = ThisModuleHandle();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(FileNameOf(own), program);   // this layer is linked into the test program
    EXPECT_EQ(FileNameOf(nullptr), program);

    HMODULE fromAddress = nullptr;
    // With the from-address flag the name argument is read as an address, here that of a function
    // in this program.
    ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCSTR>(&FileNameOf), &fromAddress));
    EXPECT_EQ(fromAddress, own);
    EXPECT_FALSE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nullptr, &fromAddress));
    // An address inside a module is not its handle.
    char buffer[64];
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&FileNameOf), buffer, sizeof buffer), 0u);
}

TEST(Modules, AHandleIsFoundByTheFileNameOfALoadedModule) {
    testing_support::TempDir temp;
    fs::copy_file(WIN_TEST_MODULE, temp.path() / "Grelmo.so");
    EXPECT_EQ(GetModuleHandleA("grelmo.dll"), nullptr);   // not loaded yet

    HMODULE module = LoadLibraryA((temp.path().string() + "/Grelmo.so").c_str());
    ASSERT_NE(module, nullptr);
    const std::string names[] = {"grelmo.dll", "GRELMO", "Grelmo.so", temp.path().string() + "\\grelmo.DLL"};
    for (const std::string& name : names)
        EXPECT_EQ(GetModuleHandleA(name.c_str()), module) << name;
    // A name with a folder must match the folder too; the loaded Grelmo.so lies in the temporary
    // one.
    EXPECT_EQ(GetModuleHandleA("/elsewhere/Grelmo.so"), nullptr);
    EXPECT_EQ(GetModuleHandleA(""), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), ThisModuleHandle());
    EXPECT_TRUE(FreeLibrary(module));   // GetModuleHandleA took no reference of its own
    EXPECT_FALSE(FreeLibrary(module));
}

TEST(Modules, AShortBufferGetsTheStartOfTheNameAndItsSize) {
    // Six bytes hold five characters and the terminator, yet a cut name returns the buffer size,
    // 6, not the five characters copied.
    char buffer[6];
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(std::string(buffer), fs::canonical("/proc/self/exe").string().substr(0, 5));
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
}

}  // namespace
