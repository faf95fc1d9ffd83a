/*
 * Checks message boxes that need no user: answered by a script, answered from their flags alone,
 * or written to standard error. A MessageBoxScript is in force from its construction to the end of
 * its scope, so a test makes one, raises boxes or beeps, and then reads back what was recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/windows/message_box.h"

namespace {

TEST(MessageBox, AScriptAnswersInOrderThenByDefaultAndRecordsEveryBox) {
    MessageBoxScript script;
    // Answers are used first in, first out. The third and fourth boxes find none left and get the
    // answer their flags give: IDNO for MB_YESNO, IDOK for a plain box.
    script.PushAnswer(IDYES);
    script.PushAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Stop", MB_ICONQUESTION | MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Stop", MB_ICONQUESTION | MB_YESNOCANCEL), IDCANCEL);
    // "Сообщение", as Windows-1251 bytes
    EXPECT_EQ(MessageBoxA(nullptr, "x", "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5", MB_ICONQUESTION | MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_ICONERROR), IDOK);

    const std::vector<MessageBoxRequest> shown = script.Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "Save?");
    EXPECT_EQ(shown[0].caption, "Stop");
    EXPECT_EQ(shown[0].flags, MB_ICONQUESTION | MB_YESNOCANCEL);
    // The script records the caller's bytes unconverted; the conversion to UTF-8 is checked for
    // standard error further down.
    EXPECT_EQ(shown[2].caption, "\xD1\xEE\xEE\xE1\xF9\xE5\xED\xE8\xE5");
    EXPECT_EQ(shown[3].text, "");
    EXPECT_EQ(shown[3].caption, "Error");
}

TEST(MessageBox, TheHeadlessAnswerLosesNothing) {
    struct Case {
        UINT flags;
        int answer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDNO},
        {MB_YESNOCANCEL | MB_TASKMODAL | MB_DEFBUTTON1, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_RETRYCANCEL, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCANCEL},
        {0x0000000F, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HeadlessMessageBoxAnswer(c.flags), c.answer) << std::hex << c.flags;
}

TEST(MessageBox, WithoutAScriptTheBoxGoesToStandardErrorInUtf8) {
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "\xCF\xE0\xEF\xEA\xE0", "Warning", MB_YESNO);   // "Папка"
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(written.find("Warning"), std::string::npos);
    // Five Windows-1251 bytes become ten in UTF-8, two for each Cyrillic letter.
    EXPECT_NE(written.find("\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"), std::string::npos) << written;
}

TEST(MessageBox, ScriptsNestAndCountBeeps) {
    // While inner lives it takes every box and beep, and outer sees none of them; when inner goes,
    // outer records again.
    MessageBoxScript outer;
    {
        MessageBoxScript inner;
        MessageBeep(0);
        MessageBoxA(nullptr, "inner", "c", MB_OK);
        EXPECT_EQ(inner.Beeps(), 1);
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    MessageBoxA(nullptr, "outer", "c", MB_OK);
    EXPECT_EQ(outer.Beeps(), 0);
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, "outer");
}

}  // namespace
