/*
 * Runs the plug-in entry against a recorded host and checks that it builds an instance only for a
 * host that answers with a version, and that a failing construction gives null. Factory and
 * HostLog keep their state in statics, so SetUp puts the counter and the switches back before each
 * test.
 */
#include "platform/vst/plugin_entry.h"

#include "vst_probe_effect.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vst_test::HostLog;

// create is passed on by its address and has no object to keep state in, hence the statics.
struct Factory {
    static inline int calls = 0;
    static inline bool fail = false;
    static inline std::vector<std::string> log;
    static inline bool deleted = false;

    static AudioEffect* create(audioMasterCallback) {
        ++calls;
        if (fail) throw std::runtime_error("cannot build");
        return new vst_test::ProbeEffect(log, deleted);
    }
};

class VstEntry : public ::testing::Test {
protected:
    void SetUp() override {
        HostLog::reset();
        Factory::calls = 0;
        Factory::fail = false;
        Factory::deleted = false;
    }
};

TEST_F(VstEntry, AsksTheHostVersionAndReturnsTheRecord) {
    AEffect* record = vst::runPluginEntry(&HostLog::callback, &Factory::create);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, kEffectMagic);
    EXPECT_EQ(HostLog::opcodes.front(), audioMasterVersion);
    // Closing is what frees the instance the entry returned.
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(Factory::deleted);
}

TEST_F(VstEntry, RefusesWithoutAUsableHostOrWhenConstructionFails) {
    HostLog::version = 0;
    EXPECT_EQ(vst::runPluginEntry(&HostLog::callback, &Factory::create), nullptr);
    EXPECT_EQ(vst::runPluginEntry(nullptr, &Factory::create), nullptr);
    EXPECT_EQ(Factory::calls, 0) << "no instance is built for a host that answers version 0";

    HostLog::version = kVstVersion;
    // The host is acceptable again, so the null can come only from the exception, which the entry
    // must not let out.
    Factory::fail = true;
    EXPECT_EQ(vst::runPluginEntry(&HostLog::callback, &Factory::create), nullptr);
}

}  // namespace
