// The library's text encoding and the default bodies of the editor's object operations.
#include "instruments/chunks/mime_text.h"
#include "instruments/model/object_defaults.h"
#include "platform/win/windows/message_box.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Bytes(const AnsiString& text) { return text.str(); }

TEST(MimeText, EncodedLengthsFollowGroupsOfThreeBytes) {
    const struct {
        std::string text;
        size_t length;
    } cases[] = {{"", 0}, {"a", 4}, {"abc", 4}, {"abcd", 8}, {std::string(300, 'x'), 400}};
    // Each group of three bytes, full or not, becomes four characters: "a" already takes 4, "abcd"
    // starts a second group and takes 8, and 300 bytes are 100 groups, so 400.
    for (const auto& c : cases) EXPECT_EQ(EncodeMIMEStr(AnsiString(c.text)).Length(), static_cast<int>(c.length));
}

TEST(MimeText, EveryByteComesBackThroughSixtyFourPrintableCharacters) {
    std::string all;
    // Starts at 1 because a zero byte would end the decoded text.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string encoded = Bytes(EncodeMIMEStr(AnsiString(all)));
    std::set<char> used(encoded.begin(), encoded.end());
    // 255 bytes fill 85 whole groups, so no partly filled group at the end can add a character to
    // the set.
    EXPECT_EQ(used.size(), 64u);
    for (char c : used) EXPECT_TRUE(c > ' ' && c < 127) << int(c);
    EXPECT_EQ(Bytes(DecodeMIMEStr(AnsiString(encoded))), all);
    // Not the published base64 table.
    EXPECT_NE(Bytes(EncodeMIMEStr(AnsiString("Man"))), "TWFu");
}

TEST(MimeText, DecodingSkipsLineBreaksAndStopsAtAZeroByte) {
    const std::string text = "Sample settings, 48 kHz";
    std::string encoded = Bytes(EncodeMIMEStr(AnsiString(text)));
    std::string broken;
    // The breaks go in before characters 2, 7, 12 and so on, so they fall inside groups of four as
    // well as between them.
    for (size_t i = 0; i < encoded.size(); ++i) broken += (i % 5 == 2 ? "\r\n" : "") + std::string(1, encoded[i]);
    EXPECT_EQ(Bytes(DecodeMIMEStr(AnsiString(broken))), text);
    // An incomplete group of four gives no bytes, whether it stands alone or follows complete
    // groups.
    EXPECT_EQ(Bytes(DecodeMIMEStr(AnsiString(encoded.substr(0, 3)))), "");
    EXPECT_EQ(Bytes(DecodeMIMEStr(AnsiString(encoded + "AB"))), text);
    // The explicit length 5 keeps the bytes behind the zero, which the literal alone would cut
    // off.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(Bytes(DecodeMIMEStr(EncodeMIMEStr(AnsiString(withZero)))), "ab");
    // Characters outside the table count as index 0.
    EXPECT_EQ(DecodeMIMEStr(AnsiString("!!!!")).Length(), 0);
}

struct RecordingReporter : vErrorReporter {
    void Report(const AnsiString& text) override { texts.push_back(Bytes(text)); }
    std::vector<std::string> texts;
};

TEST(ObjectDefaults, TheDefaultsTellThatAnOverrideIsMissing) {
    MessageBoxScript boxes;
    vSerializeObject serial;
    AnsiString name("before");
    serial.GetSerObjName(name);
    // The old content is cleared, so a caller gets an empty name and not "before".
    EXPECT_TRUE(name.IsEmpty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "vSerializeObject: GetSerObjName not implemented in ancestors");
    EXPECT_EQ(boxes.Shown()[0].caption, "Stop");

    vWorkObject work;
    work.name = AnsiString("Chart 1");
    work.NotificateDelete(&work);  // no reporter: nothing happens
    RecordingReporter reporter;
    SetErrorReporter(&reporter);
    work.NotificateDelete(&work);
    // The reporter is a local object, so it has to be unregistered before it goes out of scope.
    SetErrorReporter(nullptr);
    EXPECT_EQ(reporter.texts, std::vector<std::string>{"NotificateDelete not realized forChart 1"});
}

}  // namespace
