/*
 * Checks the creation of registry paths and the writing of values against a registry kept in files
 * below a temporary folder. The fixture points the configuration folder there, so the tests never
 * touch the user's own settings. Values are written through the helpers or the returned key, then
 * read back through the registry calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/win/windows/message_box.h"
#include "storage/system/registry_helpers.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::EnvOverride;
using testing_support::TempDir;

namespace {

class RegistryHelpers : public ::testing::Test {
protected:
    // The order of these members matters: the override needs the folder's path, and on destruction
    // the environment is restored before the folder goes.
    TempDir dir;
    EnvOverride config{"XDG_CONFIG_HOME", dir.path().c_str()};
    fs::path store = dir.path() / "brovanta" / "registry";

    // The value's type and bytes, read through the registry; type 0 when it is missing.
    std::pair<DWORD, std::string> Read(HKEY root, const char* keyPath, const char* valueName) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return {0, ""};
        DWORD type = 0;
        char data[64];
        // The size goes in as the room and comes back as the bytes stored. A value over 64 bytes
        // fails to read and is reported like a missing one.
        DWORD size = sizeof data;
        const LONG status = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS ? std::pair{type, std::string(data, size)} : std::pair{DWORD{0}, std::string()};
    }
};

TEST_F(RegistryHelpers, ForceRegPathCreatesEveryLevelAndReturnsTheLastOpen) {
    qx path("Quendlor\\Tools\\Sampler");
    HKEY key = ForceRegPath(path, HKEY_CURRENT_USER);
    ASSERT_NE(key, nullptr);
    const BYTE one = 1;
    EXPECT_EQ(RegSetValueExA(key, "flag", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    HKEY child = nullptr;
    // Creating a child shows that the returned key also allows new subkeys. The caller owns that
    // key and has to close it.
    EXPECT_EQ(RegCreateKeyExA(key, "Child", 0, nullptr, 0, KEY_WRITE, nullptr, &child, nullptr), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(key);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Quendlor\\Tools\\Sampler", "flag"),
              (std::pair<DWORD, std::string>{REG_BINARY, "\x01"}));

    // Opening the same path again, with an empty level at the end, reaches the same key.
    qx again("Quendlor\\Tools\\Sampler\\");
    key = ForceRegPath(again, HKEY_CURRENT_USER);
    ASSERT_NE(key, nullptr);
    const BYTE two = 2;
    EXPECT_EQ(RegSetValueExA(key, "again", 0, REG_BINARY, &two, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "Quendlor\\Tools\\Sampler", "again").second, "\x02");
}

TEST_F(RegistryHelpers, ForceRegPathRefusesEmptyAndOverlongPaths) {
    qx empty("");
    EXPECT_EQ(ForceRegPath(empty, HKEY_CURRENT_USER), nullptr);
    EXPECT_FALSE(fs::exists(store));

    std::string deep = "L";
    // One level is there already, so the loop ends at one more than the limit allows.
    for (int i = 1; i <= kMaxRegPathLevels; ++i) deep += "\\L";
    qx tooDeep(deep.c_str());
    EXPECT_EQ(ForceRegPath(tooDeep, HKEY_CURRENT_USER), nullptr);
    // The path is refused before its first level is created, so not even the store appears.
    EXPECT_FALSE(fs::exists(store));
}

TEST_F(RegistryHelpers, ForceRegistryValueStoresTheTextWithItsZero) {
    MessageBoxScript script;
    EXPECT_TRUE(ForceRegistryValue("Software\\Quendlor", "Path", "abc", REG_SZ));
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "Software\\Quendlor", "Path"),
              (std::pair<DWORD, std::string>{REG_SZ, std::string("abc", 4)}));
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(RegistryHelpers, ForceRegistryValueShowsAFailureAndStillAnswersTrue) {
    // With both variables gone the registry has no place for its files, so the write fails.
    EnvOverride noConfig("XDG_CONFIG_HOME", nullptr);
    EnvOverride noHome("HOME", nullptr);
    MessageBoxScript script;
    // The result is true even on failure, so a caller cannot learn of it here; the box is the one
    // sign.
    EXPECT_TRUE(ForceRegistryValue("Software\\Quendlor", "Path", "abc", REG_SZ));
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].text, "Inst error");
    EXPECT_EQ(script.Shown()[0].caption, "Stop");
}

}  // namespace
