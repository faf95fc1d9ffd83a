#pragma once
// Helpers for tests that build plug-in objects: a registry of the test's own, a host
// callback that records what the plug-in asked, and reading raw registry values.
#include "support/temp_dir.h"

#include "platform/vst/aeffect.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class vSampler;

namespace sampler_testing {

// Has `follower` play the library of `leader` as a user's link does: its bank header names the
// leader, so the link holds through the refreshes the hub's worker runs. Null unlinks.
void LinkLibrary(vSampler& follower, const vSampler* leader);

// Points XDG_CONFIG_HOME at a fresh folder for the object's lifetime.
class ScopedConfigHome {
public:
    ScopedConfigHome() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous = old;
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    }
    ~ScopedConfigHome() {
        if (previous) setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

    // The folder of the plug-in's settings key.
    std::string KeyFolder() const {
        return (dir.path() / "brovanta/registry/hkey_current_user/software/quendlor/config").string();
    }

    testing_support::TempDir dir;

private:
    std::optional<std::string> previous;
};

// A host that answers version 2400 (or what a test sets) and records the opcodes it got.
struct FakeHost {
    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
        opcodes.push_back(opcode);
        return opcode == audioMasterVersion ? version : 0;
    }
    static inline VstIntPtr version = 2400;
    static inline std::vector<VstInt32> opcodes;
};

// A registry value of the settings key: type and bytes; nullopt when it is missing.
struct StoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};
std::optional<StoredValue> ReadSetting(const char* valueName);
// Stores a value of the settings key.
void WriteSetting(const char* valueName, uint32_t type, const std::vector<uint8_t>& bytes);

}  // namespace sampler_testing
