/*
 * Runs HrCheck against a scripted message box and checks its return value, the box contents and
 * the exception. The MessageBoxScript must exist before the call: PushAnswer queues the button the
 * box will report, and Shown lists the boxes that appeared. Success codes show none. A failure
 * shows one, after which IDNO and IDCANCEL let the code come back to the caller, while IDYES
 * throws the text as a const char*.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/hr_check.h"
#include "platform/win/windows/message_box.h"

namespace {

constexpr const char* kPrompt = "\nPress [Y]es to terminate, [N]o to continue and [C]ancel to Debug";

TEST(HrCheck, SuccessCodesPassWithoutABox) {
    MessageBoxScript script;
    // Success means that the sign bit is clear, so 0x7FFFFFFF, the largest int, still passes.
    for (int code : {0, 1, 0x7FFFFFFF}) EXPECT_EQ(HrCheck(code, "call()", "a.cpp", 3), code);
    EXPECT_TRUE(script.Shown().empty());
}

TEST(HrCheck, MessageFormsAndAnswers) {
    struct Case {
        int code;
        const char* file;
        int answer;
        std::string text;
    };
    // A code with a message text gets the quoted form; the others show the code in hex and as a
    // signed decimal, so 0x80040154 reads -2147221164. A null file leaves nothing before the
    // slash.
    const Case cases[] = {
        {static_cast<int>(0x80004005u), "store.cpp", IDNO, "'Open(x)': Unspecified error\r\n @ store.cpp/42"},
        {static_cast<int>(0x80040154u), "store.cpp", IDNO, "(Open(x)) Error: 80040154 (-2147221164) @ store.cpp/42"},
        {-1, nullptr, IDNO, "(Open(x)) Error: FFFFFFFF (-1) @ /42"},
        {static_cast<int>(0x80004005u), nullptr, IDCANCEL, "'Open(x)': Unspecified error\r\n @ /42"},
    };
    for (const Case& c : cases) {
        MessageBoxScript script;
        script.PushAnswer(c.answer);
        EXPECT_EQ(HrCheck(c.code, "Open(x)", c.file, 42), c.code);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].text, c.text + kPrompt);
        EXPECT_EQ(script.Shown()[0].caption, "HRCHECK: ");
        EXPECT_EQ(script.Shown()[0].flags, MB_TASKMODAL | MB_ICONQUESTION | MB_YESNOCANCEL);
    }
}

TEST(HrCheck, YesThrowsATextThatOutlivesTheCall) {
    const char* caught = nullptr;
    {
        MessageBoxScript script;
        script.PushAnswer(IDYES);
        try {
            HrCheck(-5, "Read()", "f.cpp", 7);
        } catch (const char* text) {
            caught = text;
        }
    }
    ASSERT_NE(caught, nullptr);
    {
        MessageBoxScript script;
        script.PushAnswer(IDNO);
        HrCheck(-6, std::string(400, 'z').c_str(), "g.cpp", 8);  // overwrites any stack the first used
    }
    EXPECT_STREQ(caught, "(Read()) Error: FFFFFFFB (-5) @ f.cpp/7");
}

TEST(HrCheck, LongTextsAreCutToTheBuffer) {
    MessageBoxScript script;
    const std::string longExpression(2000, 'e');
    HrCheck(-1, longExpression.c_str(), std::string(2000, 'f').c_str(), 1);
    ASSERT_EQ(script.Shown().size(), 1u);
    // One less than the buffer size, which leaves room for the terminating zero.
    EXPECT_EQ(script.Shown()[0].text.size(), static_cast<size_t>(kHrCheckTextSize - 1));
}

TEST(HrCheck, IntToAnsiStoresTheDecimalText) {
    AnsiString text("old");
    EXPECT_EQ(&IntToAnsi(-42, text), &text);
    EXPECT_EQ(text, "-42");
}

}  // namespace
