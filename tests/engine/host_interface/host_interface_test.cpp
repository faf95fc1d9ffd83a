// Parameters, programs and properties as the host reaches them: through the effect
// record's dispatcher, whose text buffers are only as long as the interface says, and
// through the methods themselves, which keep the system's full texts.
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using sampler_testing::ScopedConfigHome;

struct HostInterface : testing::Test {
    // Goes through the effect record's function pointer, the way a host calls in, so the
    // dispatcher's own limits and checks are part of what is tested.
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
        AEffect* effect = sampler.getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    // A text answer through the dispatcher into a buffer of `size` bytes followed by a
    // guard; the guard must come back untouched.
    std::string Text(VstInt32 opcode, VstInt32 index, size_t size, VstIntPtr value = 0) {
        // The eight extra '#' bytes are the guard. The buffer is filled with '#' throughout, so an
        // answer that was never written comes back as '#' characters and not as an empty text.
        std::string buffer(size + 8, '#');
        Dispatch(opcode, index, value, buffer.data());
        EXPECT_EQ(buffer.substr(size), std::string(8, '#')) << "written beyond the host's buffer";
        // Converting through c_str ends the text at the first zero the plug-in wrote; without one,
        // the string's own terminator still ends it.
        return buffer.c_str();
    }
    std::string Name(VstInt32 index) {
        // The preset text tells a method that wrote nothing from one that wrote an empty string:
        // the label of parameter 1 is "", while that of parameter 3 stays "untouched".
        char text[64] = "untouched";
        sampler.getParameterName(index, text);
        return text;
    }
    std::string Display(VstInt32 index) {
        char text[64] = "untouched";
        sampler.getParameterDisplay(index, text);
        return text;
    }
    std::string Label(VstInt32 index) {
        char text[64] = "untouched";
        sampler.getParameterLabel(index, text);
        return text;
    }
    // An instrument of that name placed at a bank and program of the own library.
    vInstr* Place(const char* name, int32_t bank, int32_t program) {
        // The instrument is first added to the library and then given its place. Seen from the
        // host, that place is program number bank * 128 + program, so bank 1 and program 3 answer
        // to 131.
        auto* instr = new vInstr(&sampler);
        instr->SetName(name);
        sampler.ownLibrary->AddInstr(instr);
        sampler.ownLibrary->PlaceInstr(instr, bank, program);
        return instr;
    }

    // Declared before the sampler, so the configuration home exists when the sampler is
    // constructed and outlives its destruction.
    ScopedConfigHome home;
    vSampler sampler;
};

TEST_F(HostInterface, ParameterNamesAndLabels) {
    // Parameter 0 is the gain, 1 the pitch shift, and 2 to 17 the pans of channels 0 to 15, so a
    // pan's index is its channel plus 2. The indices 18 and -1 lie just outside on either side and
    // must write nothing.
    const struct {
        VstInt32 index;
        const char* name;
        const char* label;
    } cases[] = {{0, "  Gain  ", "dB"},     {1, "  Pitch shift  ", ""}, {2, "  Pan Ch 00 ", ""},
                 {3, "  Pan Ch 01 ", "untouched"}, {17, "  Pan Ch 15 ", "untouched"}, {18, "untouched", "untouched"},
                 {-1, "untouched", "untouched"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Name(c.index), c.name) << c.index;
        EXPECT_EQ(Label(c.index), c.label) << c.index;
    }
    // Through the dispatcher: names whole in 15 characters and the terminator, so that the
    // pans' names differ; a display text says its value in 8 characters and the terminator.
    EXPECT_EQ(Text(effGetParamName, 0, 16), "  Gain  ");
    EXPECT_EQ(Text(effGetParamName, 1, 16), "  Pitch shift  ");
    EXPECT_EQ(Text(effGetParamName, 2, 16), "  Pan Ch 00 ");
    EXPECT_EQ(Text(effGetParamName, 17, 16), "  Pan Ch 15 ");
    // The percentage is twice the distance from the middle: 0.55 lies 0.05 to the right of 0.5 and
    // gives "R 10%", 0.45 gives "L 10%", and exactly 0.5 gives the word instead of a number.
    const struct {
        float value;
        const char* display;
    } pans[] = {{1.0f, "R 100%"}, {0.55f, "R 10%"}, {0.75f, "R 50%"}, {0.0f, "L 100%"}, {0.45f, "L 10%"}, {0.5f, "Center"}};
    for (const auto& pan : pans) {
        sampler.setParameter(4, pan.value);
        EXPECT_EQ(Text(effGetParamDisplay, 4, kVstMaxParamStrLen + 1), pan.display) << pan.value;
    }
}

TEST_F(HostInterface, ParameterPropertiesCarryTheWholeName) {
    const struct {
        VstInt32 index;
        const char* label;
    } cases[] = {{0, "  Gain  "}, {1, "  Pitch shift  "}, {7, "  Pan Ch 05 "}, {17, "  Pan Ch 15 "},
                 {18, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        VstParameterProperties properties;
        // Filling the record with a pattern shows which fields the call writes. Four such bytes
        // make the 0x5a5a5a5a that flags must still hold after a refusal.
        std::memset(&properties, 0x5a, sizeof properties);
        const VstIntPtr answered = Dispatch(effGetParameterProperties, c.index, 0, &properties);
        // A null label marks an index outside the parameters, for which the call answers 0 and
        // must not touch the record.
        if (!c.label) {
            EXPECT_EQ(answered, 0) << c.index;
            EXPECT_EQ(properties.flags, 0x5a5a5a5a) << "left alone";
            continue;
        }
        EXPECT_EQ(answered, 1) << c.index;
        EXPECT_STREQ(properties.label, c.label);
        // These fields held the pattern before the call, so zeros here mean that the answer clears
        // them as well as filling in the label.
        EXPECT_EQ(properties.flags, 0) << "no other property claimed";
        EXPECT_EQ(properties.shortLabel[0], 0);
        EXPECT_EQ(properties.category, 0);
    }
    // The index is valid here, so the 0 is the answer to the null record.
    EXPECT_EQ(Dispatch(effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST_F(HostInterface, ParameterValuesAndDisplays) {
    // The pitch shift shows 2 * value - 1, so 0.625 reads "0.25" and 0 reads "-1.00". A gain of 0
    // has no finite decibel value and reads "-oo".
    const struct {
        VstInt32 index;
        float value;
        float reported;
        const char* display;
    } cases[] = {
        {2, 0.5f, 0.5f, "Center"},       {2, 0.3f, 0.3f, "L 39%"},  // 1 - 2 * 0.3f lies just below 0.4
        {3, 0.0f, 0.0f, "L 100%"},       {17, 1.0f, 1.0f, "R 100%"}, {4, 0.75f, 0.75f, "R 50%"},
        {1, 1.0f, 1.0f, "1.00"},         {1, 0.0f, 0.0f, "-1.00"},     {1, 0.625f, 0.625f, "0.25"},
        {0, 0.0f, 0.0f, "-oo"},
    };
    for (const auto& c : cases) {
        sampler.setParameter(c.index, c.value);
        // The value is reported back at once, although no audio call has applied it yet.
        EXPECT_FLOAT_EQ(sampler.getParameter(c.index), c.reported) << c.index << " " << c.value;
        EXPECT_EQ(Display(c.index), c.display) << c.index << " " << c.value;
    }
    sampler.setParameter(0, 0.5f);
    // The expected text comes from the interface's own conversion with the same value; the check
    // of its first five characters then ties it to 20 * log10(0.5), about -6.02.
    char decibels[16];
    AudioEffect::dB2string(0.5f, decibels, 8);
    EXPECT_EQ(Display(0), decibels);
    EXPECT_EQ(std::string(decibels).substr(0, 5), "-6.02");
    // One past the last pan: the display writes nothing and the value reads as 0.
    EXPECT_EQ(Display(18), "untouched");
    EXPECT_EQ(sampler.getParameter(18), 0.0f);

    // 0.75 becomes 2 * 0.75 - 1 = 0.5 in pitchShift. Both settings wait until TakeHostParameters,
    // which the test calls in place of an audio call.
    sampler.setParameter(1, 0.75f);
    sampler.setParameter(0, 0.8f);
    EXPECT_FLOAT_EQ(sampler.masterGain, 1.0f) << "applied by the next audio call";
    sampler.TakeHostParameters();
    EXPECT_FLOAT_EQ(sampler.pitchShift, 0.5f) << "stored as -1..+1";
    EXPECT_FLOAT_EQ(sampler.masterGain, 0.8f);
}

TEST_F(HostInterface, APanParameterMovesTheChannelAndItsGains) {
    // Parameter 7 is the pan of channel 5.
    vWChanel& channel = sampler.channels.data[5];
    // The gain at the centre is the reference for both ends: panning fully to one side silences
    // the other and leaves the near side at its centre gain, not raised above it.
    const float centreLeft = channel.leftGain;
    sampler.setParameter(7, 0.0f);
    sampler.TakeHostParameters();  // the next audio call
    EXPECT_EQ(channel.pan, 0.0f);
    EXPECT_EQ(channel.panTarget, 0.0f);
    EXPECT_EQ(channel.leftGain, centreLeft);
    EXPECT_EQ(channel.rightGain, 0.0f);
    sampler.setParameter(7, 1.0f);
    sampler.TakeHostParameters();
    EXPECT_EQ(channel.leftGain, 0.0f);
    EXPECT_EQ(channel.rightGain, centreLeft);
    // The neighbouring channel still at its centre of 0.5 shows that the index was mapped to the
    // right channel.
    EXPECT_EQ(sampler.channels.data[4].pan, 0.5f) << "other channels keep theirs";
}

TEST_F(HostInterface, ProgramsSelectBankAndProgramOfEveryChannel) {
    // 300 is 2 * 128 + 44, so the channels are to end up at bank 2, program 44.
    sampler.setProgram(300);
    EXPECT_EQ(sampler.getProgram(), 300);
    EXPECT_EQ(sampler.channels.data[0].program, 0) << "note on reads the channels: the audio thread sets them";
    // Does the audio thread's part here: until this call the channels keep their old programs,
    // while getProgram already answers 300.
    sampler.TakeSettingRequests();
    for (int32_t i = 0; i < vSampler::kChannelCount; ++i) {
        EXPECT_EQ(sampler.channels.data[i].bank, 2) << i;
        EXPECT_EQ(sampler.channels.data[i].program, 44) << i;
    }
    // There are 13 banks of 128 programs, numbered 0 to 1663. 1664 is the first number past them,
    // and like -1 it leaves the earlier choice standing.
    for (const VstInt32 ignored : {1664, -1}) {
        sampler.setProgram(ignored);
        sampler.TakeSettingRequests();
        EXPECT_EQ(sampler.getProgram(), 300) << ignored;
        EXPECT_EQ(sampler.channels.data[15].bank, 2) << ignored;
    }
    EXPECT_EQ(Dispatch(effGetProgram), 300);
}

TEST_F(HostInterface, ProgramNamesComeFromTheInstruments) {
    // No instrument has been placed yet, so program 0 answers with the fallback name.
    EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "default");
    Place("Strings", 1, 3);
    Place("An instrument name of 32 chars!!", 0, 0);
    EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "An instrument name of 3") << "cut to 23 and a zero";
    // The method writes the name uncut, here 32 characters and a zero, so a caller's buffer must
    // be larger than the 24 bytes the dispatcher keeps to.
    char full[64];
    sampler.getProgramName(full);
    EXPECT_EQ(std::string(full), "An instrument name of 32 chars!!") << "the method keeps the whole name";

    // 131 is bank 1, program 3, where the instrument was placed above.
    sampler.setProgram(131);
    EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "Strings");
    sampler.setProgramName(const_cast<char*>("Renamed"));
    EXPECT_EQ(Text(effGetProgramName, 0, kVstMaxProgNameLen), "Strings") << "names come from the instruments";

    // Asks by index, whatever program is current. 130 is bank 1, program 2, an empty place beside
    // the instrument, and 1663 is the last program of bank 12; both are valid numbers and get the
    // fallback name.
    EXPECT_EQ(Text(effGetProgramNameIndexed, 131, kVstMaxProgNameLen), "Strings");
    EXPECT_EQ(Text(effGetProgramNameIndexed, 130, kVstMaxProgNameLen), "default") << "bank 1 has no instrument there";
    EXPECT_EQ(Text(effGetProgramNameIndexed, 1663, kVstMaxProgNameLen), "default") << "bank 12 has no row";
    char untouched[32] = "untouched";
    // One past the last program: the call answers 0 and leaves the buffer as it was, unlike an
    // empty place, which gets a name.
    EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 1664, 0, untouched), 0);
    EXPECT_STREQ(untouched, "untouched");
    EXPECT_FALSE(sampler.getProgramNameIndexed(0, -1, untouched));
}

TEST_F(HostInterface, TheProgramInstrumentFollowsTheActiveLibrary) {
    vInstr* own = Place("Own", 0, 0);
    EXPECT_EQ(sampler.GetProgramInstr(0), own);
    EXPECT_EQ(sampler.GetProgramInstr(1), nullptr);
    EXPECT_EQ(sampler.GetProgramInstr(1664), nullptr);
    // Divided by 128 this gives bank -1 with program 0, so a check of the program part alone would
    // let it through.
    EXPECT_EQ(sampler.GetProgramInstr(-128), nullptr);

    // This library lives on the test's stack, and the sampler is merely pointed at it.
    vInstrLibrary other;
    auto* linked = new vInstr();
    other.AddInstr(linked);
    other.PlaceInstr(linked, 0, 0);
    sampler.activeLibrary = &other;
    EXPECT_EQ(sampler.GetProgramInstr(0), linked);
    // The fixture's sampler outlives the local library, so the pointer goes back to the sampler's
    // own library before the other one is destroyed.
    sampler.activeLibrary = sampler.ownLibrary.get();
}

TEST_F(HostInterface, OutputsAreSixteenStereoPairs) {
    // The interface counts single pins, two to a stereo pair: pin 0 belongs to Out1, pin 31 to
    // pair 31 / 2 + 1 = 16, and 32 is the first one refused.
    VstPinProperties pin{};
    ASSERT_EQ(Dispatch(effGetOutputProperties, 0, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out1");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, 0);
    ASSERT_EQ(Dispatch(effGetOutputProperties, 31, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out16");
    EXPECT_EQ(Dispatch(effGetOutputProperties, 32, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effGetOutputProperties, -1, 0, &pin), 0);
}

TEST_F(HostInterface, NameCapabilitiesAndView) {
    EXPECT_EQ(Text(effGetEffectName, 0, kVstMaxEffectNameLen), "Brovanta");
    for (const char* yes : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo", "LiveWithoutToolbar"})
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(yes)), 1) << yes;
    // The match is exact: another letter case, a trailing space or an empty text is answered with
    // 0, as is a capability the plug-in lacks.
    for (const char* no : {"sendVstMidiEvent", "receivevstevents", "receiveVstEvents ", ""})
        EXPECT_EQ(Dispatch(effCanDo, 0, 0, const_cast<char*>(no)), 0) << no;
    EXPECT_EQ(Dispatch(effSetViewPosition, 10, 20), 1);
    EXPECT_EQ(Dispatch(effKeysRequired), 0) << "0 on the wire: the plug-in wants key events";
}

}  // namespace
