/*
 * Tests a registry kept as folders and files, where a key is a folder and a value is a file in it.
 * The fixture points XDG_CONFIG_HOME at a temporary folder, so each test works on an empty store
 * and can look at the files directly. Tests create a key, write and read through the Set and Get
 * helpers, and compare the returned status codes as well as the bytes. Some go round the
 * interface, planting bad files or limiting file size, to see how errors are reported.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/system/registry.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigKey = "Software\\Quendlor\\Config";

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because a later setenv or unsetenv may invalidate the text
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // An unset variable is removed again rather than left empty, since the two can mean
        // different things to a reader.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class Registry : public ::testing::Test {
protected:
    testing_support::TempDir temp_;
    // Must stay declared after temp_, whose path it reads. Members are destroyed in reverse order,
    // so the environment is restored before the temporary folder object goes.
    ScopedEnv config_{"XDG_CONFIG_HOME", temp_.path().c_str()};

    // A failure is recorded but does not end the test. The caller closes the returned key.
    HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // The status is returned unchecked so that tests can also expect a write to fail.
    static LONG Set(HKEY key, const char* name, const std::vector<BYTE>& bytes, DWORD type = REG_BINARY) {
        return RegSetValueExA(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    }
    // The value's bytes, or the error code as the only element's absence.
    static LONG Get(HKEY key, const char* name, std::vector<BYTE>& bytes, DWORD* type = nullptr) {
        // The first query passes no buffer and learns the size; the second fetches the bytes. For
        // an empty value data() may be null, which makes the second call just another size query.
        // If the first query fails, bytes keeps its earlier content.
        DWORD size = 0;
        LONG status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (status != ERROR_SUCCESS) return status;
        bytes.assign(size, 0);
        return RegQueryValueExA(key, name, nullptr, type, bytes.data(), &size);
    }
    fs::path StoreRoot() const { return temp_.path() / "brovanta" / "registry"; }
};

// Gives 11, 48, 85 and so on, wrapping past 255 (index 7 gives 270, stored as 14). Neighbouring
// bytes differ, so a shifted or cut record does not compare equal.
std::vector<BYTE> Pattern(size_t size) {
    std::vector<BYTE> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 37 + 11);
    return bytes;
}

TEST_F(Registry, ValuesReadBackExactlyWithTheirTypes) {
    HKEY key = Create(kConfigKey);
    const std::vector<BYTE> record = Pattern(280);
    const std::vector<BYTE> text = {'a', 'b', 'c', 0};
    ASSERT_EQ(Set(key, "BrovantaHardSet", record), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, "Path", text, REG_SZ), ERROR_SUCCESS);
    // A null name writes the default value; the empty name reads it back below.
    ASSERT_EQ(Set(key, nullptr, {}, REG_NONE), ERROR_SUCCESS);   // the default value, empty
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The path shows the storage form: key and value names in lower case, with "@" in front of a
    // value's name.
    EXPECT_TRUE(fs::is_regular_file(StoreRoot() / "hkey_current_user" / "software" / "quendlor" / "config" /
                                    "@brovantahardset"));

    HKEY reopened = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfigKey, 0, KEY_READ, &reopened), ERROR_SUCCESS);
    std::vector<BYTE> bytes;
    DWORD type = 0;
    ASSERT_EQ(Get(reopened, "BrovantaHardSet", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(bytes, record);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(Get(reopened, "Path", bytes, &type), ERROR_SUCCESS);
    EXPECT_EQ(bytes, text);
    EXPECT_EQ(type, REG_SZ);
    ASSERT_EQ(Get(reopened, "", bytes, &type), ERROR_SUCCESS);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(type, REG_NONE);
    RegCloseKey(reopened);
}

TEST_F(Registry, NamesIgnoreWindows1251LetterCase) {
    struct Case {
        const char* writtenKey;
        const char* readKey;
        const char* writtenValue;
        const char* readValue;
    };
    const Case cases[] = {
        {"Software\\Quendlor\\Config", "SOFTWARE\\quendlor\\cONFIG", "BrovantaFormCfg", "brovantaformcfg"},
        {"\xCA\xEB\xFE\xF7", "\xEA\xEB\xFE\xF7", "\xC8\xEC\xFF", "\xE8\xEC\xFF"},   // Ключ / ключ, Имя / имя
        {"\xA8\xEB\xEA\xE0", "\xB8\xEB\xEA\xE0", "\xAF\xB2", "\xBF\xB3"},           // Ёлка / ёлка, ЇІ / її
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readKey);
        HKEY written = Create(c.writtenKey);
        // Writing uses one spelling and reading the other, so both the key path and the value name
        // have to fold case for the bytes to be found.
        ASSERT_EQ(Set(written, c.writtenValue, {1, 2, 3}), ERROR_SUCCESS);
        RegCloseKey(written);
        HKEY read = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.readKey, 0, KEY_READ, &read), ERROR_SUCCESS);
        std::vector<BYTE> bytes;
        ASSERT_EQ(Get(read, c.readValue, bytes), ERROR_SUCCESS);
        EXPECT_EQ(bytes, (std::vector<BYTE>{1, 2, 3}));
        RegCloseKey(read);
    }
}

TEST_F(Registry, MissingKeysValuesAndHandlesAreReported) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again,
                              &disposition),
              ERROR_SUCCESS);
    // The same call opens a key that exists, and only the disposition tells the two outcomes
    // apart.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);

    std::vector<BYTE> bytes;
    EXPECT_EQ(Get(key, "BrovantaFormCfg", bytes), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(key, "BrovantaFormCfg"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is recognised as such, both by a second close and by a query.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Get(key, "BrovantaFormCfg", bytes), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, AShortBufferGetsMoreDataAndTheSizeNeeded) {
    HKEY key = Create(kConfigKey);
    ASSERT_EQ(Set(key, "BrovantaHardSet", Pattern(280)), ERROR_SUCCESS);
    // The filler shows that a buffer that is too small is left untouched instead of being partly
    // filled: 100 bytes are offered, 280 are reported as needed.
    std::vector<BYTE> buffer(100, 0xEE);
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "BrovantaHardSet", nullptr, &type, buffer.data(), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 280u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(buffer, std::vector<BYTE>(100, 0xEE));
    // Without a size the call cannot know how much the buffer holds.
    EXPECT_EQ(RegQueryValueExA(key, "BrovantaHardSet", nullptr, nullptr, buffer.data(), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(Registry, AFailedWriteKeepsTheOldValue) {
    HKEY key = Create(kConfigKey);
    const std::vector<BYTE> old = Pattern(272);
    ASSERT_EQ(Set(key, "BrovantaFormCfg", old), ERROR_SUCCESS);

    // Writing past the file-size limit fails even for root, which ignores folder permissions.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, whose default action ends the process; when it is ignored,
    // the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit lies below the 272 bytes of the value, so the new content cannot be written whole.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const LONG status = Set(key, "BrovantaFormCfg", std::vector<BYTE>(272, 0));
    // The limit and the signal handler apply to the whole process, so they are put back before any
    // check that could end the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(status, ERROR_CANTWRITE);
    std::vector<BYTE> bytes;
    ASSERT_EQ(Get(key, "BrovantaFormCfg", bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, old);
    // Value files start with "@", so a temporary file left by the failed write would show up by
    // its first character.
    for (const auto& entry : fs::directory_iterator(StoreRoot() / "hkey_current_user" / "software" / "quendlor" /
                                                    "config"))
        EXPECT_EQ(entry.path().filename().string()[0], '@') << "left behind: " << entry.path();
    RegCloseKey(key);
}

TEST_F(Registry, NamesNeverReachOutsideTheirKeysFolder) {
    const char* hostileKeys[] = {"..\\..\\..\\escape", ".", "a/../../b", "/etc"};
    const char* hostileValues[] = {"..", "../../../x", "/tmp/x", "a\\b", "%2E%2E", "@config", "#tmp"};
    for (const char* keyName : hostileKeys) {
        HKEY key = Create(keyName);
        // All values are written before any is read, so if two names that begin differently shared
        // a file, the later write would show up as a wrong byte.
        for (const char* valueName : hostileValues) {
            ASSERT_EQ(Set(key, valueName, {static_cast<BYTE>(valueName[0])}), ERROR_SUCCESS) << valueName;
        }
        for (const char* valueName : hostileValues) {
            std::vector<BYTE> bytes;
            ASSERT_EQ(Get(key, valueName, bytes), ERROR_SUCCESS) << valueName;
            EXPECT_EQ(bytes, std::vector<BYTE>{static_cast<BYTE>(valueName[0])}) << valueName;
        }
        RegCloseKey(key);
    }
    const fs::path inside = StoreRoot() / "hkey_current_user";
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
        const std::string path = entry.path().string();
        // An entry passes if its path starts with the store folder's path, or if it is a folder on
        // the way there, such as "brovanta" itself.
        EXPECT_TRUE(path.rfind(inside.string(), 0) == 0 || inside.string().rfind(path, 0) == 0) << path;
    }
}

TEST_F(Registry, AValueFileThatIsNotAValueIsRefused) {
    HKEY key = Create(kConfigKey);
    const fs::path folder = StoreRoot() / "hkey_current_user" / "software" / "quendlor" / "config";
    // Both entries carry the name a value would have, so the lookup finds them. The error differs
    // from the one for a missing value, which lets a caller tell damage from absence.
    std::ofstream(folder / "@short", std::ios::binary) << "ab";
    fs::create_directory(folder / "@folder");
    std::vector<BYTE> bytes;
    EXPECT_EQ(Get(key, "Short", bytes), ERROR_CANTREAD);
    EXPECT_EQ(Get(key, "Folder", bytes), ERROR_CANTREAD);
    RegCloseKey(key);
}

TEST_F(Registry, DeletingKeysAndValues) {
    HKEY parent = Create("Software\\Quendlor");
    HKEY child = Create("Software\\Quendlor\\Config");
    ASSERT_EQ(Set(child, "A", {1}), ERROR_SUCCESS);
    ASSERT_EQ(Set(child, "B", {2}), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(child, "a"), ERROR_SUCCESS);
    std::vector<BYTE> bytes;
    EXPECT_EQ(Get(child, "A", bytes), ERROR_FILE_NOT_FOUND);

    HKEY software = Create("Software");
    EXPECT_EQ(RegDeleteKeyA(software, "Quendlor"), ERROR_ACCESS_DENIED);   // it still has a subkey
    // Only subkeys block a deletion: this key still holds the value "B" and is still open through
    // child.
    EXPECT_EQ(RegDeleteKeyA(parent, "CONFIG"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(parent, "Config"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(parent, ""), ERROR_INVALID_PARAMETER);
    // The handle outlives its key, and writing through it reports the loss instead of creating the
    // folder again.
    EXPECT_EQ(Set(child, "B", {3}), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyA(software, "Quendlor"), ERROR_SUCCESS);
    for (HKEY key : {parent, child, software}) RegCloseKey(key);
}

TEST_F(Registry, AKeyOpenedForReadingCannotWrite) {
    Create(kConfigKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kConfigKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(Set(key, "A", {1}), ERROR_ACCESS_DENIED);
    // The value does not exist, so this result shows that access is checked before the name is
    // looked up.
    EXPECT_EQ(RegDeleteValueA(key, "A"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(Registry, LongNamesStayDistinctAndReadBack) {
    HKEY key = Create(kConfigKey);
    // At three bytes a letter the escaped name takes 900 bytes, beyond the 255 that common Linux
    // file systems allow for one name. The two names differ only in the last character, so cutting
    // them short would make them collide.
    const std::string common(300, '\xC6');   // Ж, escaped to three bytes each
    const std::string first = common + "1";
    const std::string second = common + "2";
    ASSERT_EQ(Set(key, first.c_str(), {1}), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, second.c_str(), {2}), ERROR_SUCCESS);
    std::vector<BYTE> bytes;
    ASSERT_EQ(Get(key, (std::string(300, '\xE6') + "1").c_str(), bytes), ERROR_SUCCESS);   // ж
    EXPECT_EQ(bytes, std::vector<BYTE>{1});
    ASSERT_EQ(Get(key, second.c_str(), bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::vector<BYTE>{2});
    RegCloseKey(key);
}

TEST_F(Registry, TheLocationFollowsTheEnvironmentAtEachCall) {
    testing_support::TempDir other;
    HKEY key = Create(kConfigKey);
    ASSERT_EQ(Set(key, "Where", {1}), ERROR_SUCCESS);
    {
        // Without XDG_CONFIG_HOME the store falls back to ".config" under HOME. Both variables
        // return to their former values at the end of the block.
        ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", other.path().c_str());
        ASSERT_EQ(Set(key, "Where", {2}), ERROR_KEY_DELETED);   // the key has no folder there
        HKEY moved = Create(kConfigKey);
        ASSERT_EQ(Set(moved, "Where", {2}), ERROR_SUCCESS);
        RegCloseKey(moved);
        EXPECT_TRUE(fs::exists(other.path() / ".config" / "brovanta" / "registry" / "hkey_current_user"));
    }
    std::vector<BYTE> bytes;
    // The handle opened before the switch works again, because its folder is worked out at each
    // call; the value written to the other store has not touched this one.
    ASSERT_EQ(Get(key, "Where", bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::vector<BYTE>{1});
    RegCloseKey(key);
}

}  // namespace
