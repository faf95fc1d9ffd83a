/*
 * Gives the test program a private registry, reads and writes raw values of the settings key, and
 * links one sampler's library to another's. A global environment provides the folder for the whole
 * run; a test's own ScopedConfigHome replaces it for a while and then puts it back. No key handle
 * is kept between calls.
 */
#include "sampler_fixture.h"

#include "engine/host_interface/shared_records.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/win/system/registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace sampler_testing {
namespace {

constexpr char kKey[] = "Software\\Quendlor\\Config";

// Plug-in objects read and write their settings in the registry: every run of this
// program gets a registry of its own; tests that look at settings make a fresh one.
class PrivateConfigHome : public testing::Environment {
public:
    // The folder is made here because the object itself is already created during static
    // initialisation, before main.
    void SetUp() override { home = std::make_unique<ScopedConfigHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<ScopedConfigHome> home;
};

// The variable exists only to run the registration; googletest owns and deletes the environment.
[[maybe_unused]] testing::Environment* const kPrivateConfigHome =
    testing::AddGlobalTestEnvironment(new PrivateConfigHome);

}  // namespace

std::optional<StoredValue> ReadSetting(const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    StoredValue value;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<StoredValue> result;
    // The first query has no buffer and only learns the size; the second fetches the bytes.
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        value.type = type;
        value.bytes.resize(size);
        if (RegQueryValueExA(key, valueName, nullptr, &type, value.bytes.data(), &size) == ERROR_SUCCESS)
            result = value;
    }
    RegCloseKey(key);
    return result;
}

void WriteSetting(const char* valueName, uint32_t type, const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, valueName, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

void LinkLibrary(vSampler& follower, const vSampler* leader) {
    // An id of 0.0 stands for no link.
    const double id = leader ? BankHeaderOf(*leader).instanceId : 0.0;
    ChangeBankHeader(follower, [id](vBankHeader& header) { header.linkId = id; });
    follower.UpdateLinkedLibrary();
}

}  // namespace sampler_testing
