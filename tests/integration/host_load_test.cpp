/*
 * Loads small test modules through the host library and checks what the host learns from them
 * before any audio is rendered. Constructing a PluginHost does the whole load: it opens the
 * module, finds an entry point, calls it and checks the returned effect, and a HostError with a
 * reason reports a failure at any of these steps. The tests then read the record, the answers to
 * the dispatcher and the requests that the plug-in made. The last one checks the text report built
 * from the same host.
 */
#include "test_modules.h"

#include "support/temp_dir.h"
#include "tools/host/host_error.h"
#include "tools/host/plugin_host.h"
#include "tools/host/plugin_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace integration;
using testing::HasSubstr;
using vsthost::HostError;
using vsthost::PluginHost;

TEST(HostLoad, TheRecordCarriesTheDeclaredShape) {
    PluginHost host(kSineSynth);
    const AEffect* effect = host.effect();
    EXPECT_EQ(host.module().entryName(), "VSTPluginMain");
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 1);
    EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(effect->uniqueID, vstFourCharCode('B', 'r', 'S', 'n'));
    EXPECT_EQ(host.effectName(), "SineSynth");
    EXPECT_EQ(host.vendorString(), "Brovanta tests");
    EXPECT_EQ(host.plugCategory(), kPlugCategSynth);
    EXPECT_EQ(host.vstVersion(), kVstVersion);
    EXPECT_EQ(host.canDo("receiveVstMidiEvent"), 1);
    // In this protocol -1 is a definite no, while 0 would mean that the plug-in does not know.
    EXPECT_EQ(host.canDo("sendVstMidiEvent"), -1);
    EXPECT_EQ(host.parameterName(0), "Gain");
    EXPECT_EQ(host.parameterDisplay(0), "0.00000");
}

TEST(HostLoad, AModuleWithOnlyTheLegacyEntryLoads) {
    PluginHost host(kSineSynthLegacy);
    EXPECT_EQ(host.module().entryName(), "main");
    EXPECT_EQ(host.effectName(), "SineSynth");
}

TEST(HostLoad, TheHostRecordsWhatThePluginAskedFor) {
    PluginHost host(kSineSynth);
    EXPECT_TRUE(host.askedForIdle()) << "asked from inside the entry point";
    EXPECT_FALSE(host.askedForMidi());
    // The MIDI request must be absent before this call and present after it, which ties it to
    // resume rather than to loading.
    host.resume();
    EXPECT_TRUE(host.askedForMidi()) << "a synth's resume asks for MIDI";
}

TEST(HostLoad, ModulesThatAreNoPluginAreRefusedWithAReason) {
    testing_support::TempDir dir;
    const std::string text = dir.file("notes.so");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // host tries to load it.
    std::ofstream(text) << "not a shared object";
    struct Case {
        std::string path;
        const char* reason;
    };
    // The cases follow the steps of a load: opening the file, finding an entry, getting an effect
    // and checking its magic number.
    const Case cases[] = {
        {dir.file("missing.so"), "cannot load"},
        {text, "cannot load"},
        {kNoEntry, "exports neither VSTPluginMain nor main"},
        {kNullEffect, "returned no effect"},
        {kBadMagic, "magic 0x4e6f7065 instead of 0x56737450"},
    };
    for (const Case& c : cases) {
        try {
            PluginHost host(c.path);
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const HostError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.reason)) << c.path;
        }
    }
}

TEST(HostLoad, TheReportNamesShapeIdAndFlags) {
    PluginHost host(kSineSynth);
    std::ostringstream report;
    vsthost::writeReport(host, report, true);
    EXPECT_THAT(report.str(), HasSubstr("Effect:     SineSynth"));
    EXPECT_THAT(report.str(), HasSubstr("Unique ID:  'BrSn' 0x4272536e"));
    EXPECT_THAT(report.str(), HasSubstr("Outputs:    2"));
    EXPECT_THAT(report.str(), HasSubstr("Flags:      0x130 can-replacing, program-chunks, is-synth"));
    EXPECT_THAT(report.str(), HasSubstr("Gain"));
    // Known bits are named from the lowest up, and a bit without a name is kept as hex at the end.
    EXPECT_EQ(vsthost::describeFlags(0x131 | 0x80000), "has-editor, can-replacing, program-chunks, is-synth, 0x80000");
    // A byte that cannot be printed appears as a dot, so the report stays readable.
    EXPECT_EQ(vsthost::fourCharCode(vstFourCharCode('q', 'd', '\x01', 'r')), "qd.r");
}

}  // namespace
