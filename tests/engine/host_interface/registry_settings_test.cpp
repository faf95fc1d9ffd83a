/*
 * Checks how two fixed-size settings records turn into bytes and how those bytes travel to and
 * from the registry. The tests compare records through their byte images, so one equality covers
 * the whole layout, and they plant or inspect stored values with raw registry helpers so that a
 * transfer is not judged by its own counterpart alone. Tests that touch the store create a
 * ScopedConfigHome first, which gives them a registry without values from earlier tests. The last
 * argument of a transfer picks the direction, true to write and false to read, and the result
 * shows both in the returned flag and in what the record holds afterwards.
 */
#include "engine/host_interface/registry_settings.h"

#include "engine/host_interface/tolvsampler.h"
#include "platform/win/system/registry.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using sampler_testing::ReadSetting;
using sampler_testing::ScopedConfigHome;
using sampler_testing::WriteSetting;

std::vector<uint8_t> Bytes(const HardSetRecord& record) {
    uint8_t bytes[HardSetRecord::kSize];
    HardSetToBytes(record, bytes);
    return {bytes, bytes + HardSetRecord::kSize};
}

std::vector<uint8_t> Bytes(const FormCfgRecord& record) {
    uint8_t bytes[FormCfgRecord::kSize];
    FormCfgToBytes(record, bytes);
    return {bytes, bytes + FormCfgRecord::kSize};
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte becomes unsigned before its shift, because a byte of 0x80 or more shifted by 24
    // does not fit the int it would be promoted to.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

TEST(SettingsRecords, DefaultsSitAtTheirOffsets) {
    const std::vector<uint8_t> hard = Bytes(HardSetRecord{});
    ASSERT_EQ(hard.size(), 280u);
    // The size is stored low byte first: 280 is 0x0118, so the record starts with 0x18, 0x01.
    EXPECT_EQ(hard[0] | hard[1] << 8, 280);
    EXPECT_EQ(U32At(hard, 4), 128u);
    // This range takes in the four bytes at 8 and the path from 12 to 271; the flags follow
    // directly at 272.
    for (size_t i = 8; i < 272; ++i) ASSERT_EQ(hard[i], 0) << i;
    EXPECT_EQ(hard[272], 1);  // keyboard panel
    EXPECT_EQ(hard[273], 0);  // use letters
    EXPECT_EQ(hard[274], 1);  // auto load
    EXPECT_EQ(hard[275], 1);  // shift down cursor
    EXPECT_EQ(U32At(hard, 276), 0u);

    const std::vector<uint8_t> form = Bytes(FormCfgRecord{});
    ASSERT_EQ(form.size(), 272u);
    EXPECT_EQ(form[0] | form[1] << 8, 272);
    for (size_t i = 2; i < 272; ++i) ASSERT_EQ(form[i], 0) << i;
}

TEST(SettingsRecords, EveryFieldTravelsThroughItsBytes) {
    HardSetRecord hard;
    // The values differ from the defaults, so a field that HardSetFromBytes skipped would keep its
    // 280, 128 or 1 in the second record and break the final comparison.
    hard.size = 0x1234;
    hard.unused2 = 0x5678;
    hard.tickLength = -2;
    hard.unused8 = 0x01020304;
    std::strcpy(hard.baseTonePath, "\\tones\\base.wav");
    // This byte lies beyond the string's terminator, so a conversion that copied the path as text
    // would lose it. The path starts at 12 and has 260 bytes, which puts its last one at 271.
    hard.baseTonePath[HardSetRecord::kPathBytes - 1] = 'z';
    hard.keyboardPanel = 0;
    hard.useLetters = 1;
    hard.autoLoadInstrument = 0;
    hard.shiftDownCursor = 7;
    hard.unused276 = -1;
    const std::vector<uint8_t> bytes = Bytes(hard);
    EXPECT_EQ(U32At(bytes, 4), 0xFFFFFFFEu);
    EXPECT_EQ(bytes[8], 0x04);
    EXPECT_EQ(bytes[12], '\\');
    EXPECT_EQ(bytes[271], 'z');
    EXPECT_EQ(bytes[275], 7);
    uint8_t raw[HardSetRecord::kSize];
    std::memcpy(raw, bytes.data(), sizeof raw);
    HardSetRecord back{};
    HardSetFromBytes(raw, back);
    EXPECT_EQ(Bytes(back), bytes);

    FormCfgRecord form;
    std::strcpy(form.listPath, "c:\\lists\\drums.lst");
    form.objectRow = 17;
    form.groupRow = -3;
    const std::vector<uint8_t> formBytes = Bytes(form);
    EXPECT_EQ(U32At(formBytes, 264), 17u);
    EXPECT_EQ(U32At(formBytes, 268), 0xFFFFFFFDu);
    uint8_t formRaw[FormCfgRecord::kSize];
    std::memcpy(formRaw, formBytes.data(), sizeof formRaw);
    FormCfgRecord formBack{};
    FormCfgFromBytes(formRaw, formBack);
    EXPECT_EQ(Bytes(formBack), formBytes);
}

TEST(SettingsTransfer, AnEmptyStoreKeepsTheRecordAndMakesTheKey) {
    ScopedConfigHome home;
    HardSetRecord hard;
    // A missing value returns false but does no harm to the record. The read itself creates the
    // key, as the folder check below shows, yet stores no value in it.
    EXPECT_FALSE(TransferHardSet("BrovantaHardSet", hard, false));
    EXPECT_EQ(Bytes(hard), Bytes(HardSetRecord{}));
    EXPECT_TRUE(std::filesystem::is_directory(home.KeyFolder()));
    EXPECT_FALSE(ReadSetting("BrovantaHardSet"));
}

TEST(SettingsTransfer, AWrittenRecordReadsBackWhole) {
    ScopedConfigHome home;
    HardSetRecord hard;
    hard.tickLength = 256;
    std::strcpy(hard.baseTonePath, "\\base.qdi");
    hard.useLetters = 1;
    ASSERT_TRUE(TransferHardSet("BrovantaHardSet", hard, true));
    // The raw value is checked besides the round trip, since matching mistakes in writing and
    // reading would cancel each other out.
    const auto stored = ReadSetting("BrovantaHardSet");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, REG_BINARY);
    EXPECT_EQ(stored->bytes, Bytes(hard));

    HardSetRecord back;
    ASSERT_TRUE(TransferHardSet("BrovantaHardSet", back, false));
    EXPECT_EQ(Bytes(back), Bytes(hard));
}

TEST(SettingsTransfer, AShortValueFillsOnlyTheStart) {
    ScopedConfigHome home;
    // 100 bytes cover the size, the tick length and the path up to offset 99. The flags from 272
    // on lie outside and must keep their defaults.
    std::vector<uint8_t> shortValue(100);
    for (size_t i = 0; i < shortValue.size(); ++i) shortValue[i] = static_cast<uint8_t>(i + 1);
    WriteSetting("BrovantaHardSet", REG_BINARY, shortValue);

    HardSetRecord hard;
    ASSERT_TRUE(TransferHardSet("BrovantaHardSet", hard, false));
    const std::vector<uint8_t> bytes = Bytes(hard);
    const std::vector<uint8_t> defaults = Bytes(HardSetRecord{});
    EXPECT_TRUE(std::equal(shortValue.begin(), shortValue.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(defaults.begin() + 100, defaults.end(), bytes.begin() + 100));
}

TEST(SettingsTransfer, RefusedValuesZeroTheRecord) {
    struct Case {
        const char* what;
        uint32_t type;
        size_t size;
    };
    // 300 bytes are more than either record holds, 272 and 280. The other sizes would fit, so
    // there the type alone causes the refusal.
    const Case cases[] = {
        {"longer than the record", REG_BINARY, 300},
        {"text", REG_SZ, 20},
        {"expandable text", REG_EXPAND_SZ, 20},
        {"number", REG_DWORD, 4},
    };
    for (const Case& c : cases) {
        ScopedConfigHome home;
        WriteSetting("BrovantaFormCfg", c.type, std::vector<uint8_t>(c.size, 0x41));
        WriteSetting("BrovantaHardSet", c.type, std::vector<uint8_t>(c.size, 0x41));
        FormCfgRecord form;
        HardSetRecord hard;
        EXPECT_FALSE(TransferFormCfg("BrovantaFormCfg", form, false)) << c.what;
        EXPECT_FALSE(TransferHardSet("BrovantaHardSet", hard, false)) << c.what;
        // A refused value differs from a missing one: the defaults go too, even the size in the
        // first two bytes.
        EXPECT_EQ(Bytes(form), std::vector<uint8_t>(272, 0)) << c.what;
        EXPECT_EQ(Bytes(hard), std::vector<uint8_t>(280, 0)) << c.what;
    }

    // A type the registry component does not know counts as binary.
    ScopedConfigHome home;
    // Two bytes reach only the size field, 0x0118 or 280; the tick length at offset 4 is not
    // covered and keeps 128.
    WriteSetting("BrovantaHardSet", REG_NONE, {0x18, 0x01});
    HardSetRecord hard;
    EXPECT_TRUE(TransferHardSet("BrovantaHardSet", hard, false));
    EXPECT_EQ(hard.size, 0x0118);
    EXPECT_EQ(hard.tickLength, 128);
}

TEST(SettingsTransfer, FailuresToStoreKeepTheRecord) {
    // The record equals neither the defaults nor all zeros, so a fallback to either would show in
    // the comparisons.
    HardSetRecord changed;
    changed.tickLength = 64;
    changed.useLetters = 1;
    const std::vector<uint8_t> before = Bytes(changed);
    {
        // The value's place is taken by a folder: the write fails.
        ScopedConfigHome home;
        // The store keeps this value under an @ and its name in lower case, so a folder of that
        // name blocks the write.
        std::filesystem::create_directories(home.KeyFolder() + "/@brovantahardset");
        EXPECT_FALSE(TransferHardSet("BrovantaHardSet", changed, true));
        EXPECT_EQ(Bytes(changed), before);
    }
    {
        // The key cannot be made: both directions leave the record alone.
        ScopedConfigHome home;
        // The plain file stands where the first folder of the key's path belongs. The temporary
        // stream closes at the end of the statement, so the file exists before the transfers run.
        std::ofstream(home.dir.file("brovanta")) << "not a folder";
        EXPECT_FALSE(TransferHardSet("BrovantaHardSet", changed, true));
        EXPECT_FALSE(TransferHardSet("BrovantaHardSet", changed, false));
        EXPECT_EQ(Bytes(changed), before);
    }
}

TEST(SettingsTransfer, TheTrackerEditionHasAValueOfItsOwn) {
    ScopedConfigHome home;
    vSampler sampler;
    EXPECT_STREQ(HardSetValueName(sampler), "BrovantaHardSet");
    sampler.hostEdition = true;
    EXPECT_STREQ(HardSetValueName(sampler), "BrovantaHardSetQD");

    HardSetRecord stored;
    stored.tickLength = 512;
    WriteSetting("BrovantaHardSetQD", REG_BINARY, Bytes(stored));
    // The edition changed after construction, so the settings have to be loaded again under the
    // new name.
    sampler.LoadHardSet();
    EXPECT_EQ(sampler.hardSet.tickLength, 512);
    sampler.hardSet.tickLength = 32;
    sampler.SaveHardSet();
    EXPECT_EQ(ReadSetting("BrovantaHardSetQD")->bytes[4], 32);
    EXPECT_FALSE(ReadSetting("BrovantaHardSet")) << "the plain edition's value stays untouched";
}

}  // namespace
