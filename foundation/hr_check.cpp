/*
 * Turns a failed result code into a message, asks the user what to do and acts on the answer.
 * HrCheck takes the system's text for the code, or the bare number when there is none, and adds
 * the place. On Yes, KeptText stores the message before ThrowStr throws the pointer.
 */
#include "hr_check.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win/system/debug_break.h"
#include "platform/win/system/format_message.h"
#include "platform/win/windows/message_box.h"

namespace {

// The thrown texts are kept for the life of the process: a catcher may read one long after
// HrCheck has returned. Equal texts share one copy, so repeated failures cost nothing more.
const char* KeptText(const std::string& text) {
    static std::mutex mutex;
    // Set nodes stay put on later inserts and nothing is erased, so pointers already handed out
    // remain valid.
    static std::set<std::string> texts;
    const std::lock_guard<std::mutex> lock(mutex);
    return texts.insert(text).first->c_str();
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text.append(part);
    return text;
}

// A text as it fits a buffer of kHrCheckTextSize characters with its zero.
std::string Cut(std::string text) {
    // A text of 520 characters or more shrinks to 519, leaving room for the zero.
    if (text.size() >= static_cast<size_t>(kHrCheckTextSize)) text.resize(kHrCheckTextSize - 1);
    return text;
}

}  // namespace

int HrCheck(int code, const char* expression, const char* file, int line) {
    if (code >= 0) return code;
    const std::string fileText = Cut(OrEmpty(file));
    const std::string place = Joined({" @ ", fileText, "/", std::to_string(line)});

    std::string message;
    char* systemText = nullptr;
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                       static_cast<DWORD>(code), LANG_USER_DEFAULT, reinterpret_cast<LPSTR>(&systemText), 0,
                       nullptr) != 0 &&
        systemText) {
        // The place comes last, so an overlong message loses it first. Joined copies systemText,
        // which may then be freed.
        message = Cut(Joined({"'", OrEmpty(expression), "': ", systemText, place}));
        LocalFree(systemText);
    } else {
        char hex[16];
        // Code -2147467259 prints as 80004005; eight digits and the zero fit the buffer.
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(code));
        message = Cut(Joined({"(", OrEmpty(expression), ") Error: ", hex, " (", std::to_string(code), ")", place}));
    }

    switch (AskErrorAction("HRCHECK: ", message.c_str())) {
        case IDYES:
            // ThrowStr does not return, so control can't fall into the next case.
            ThrowStr(KeptText(message), code, fileText.c_str(), 0);
        case IDCANCEL:
            DebugBreak();
            return code;
        // IDNO lands here, and so does 0 when the box cannot be shown.
        default:
            return code;
    }
}

int AskErrorAction(const char* caption, const char* text) {
    const std::string box =
        Cut(Joined({OrEmpty(text), "\nPress [Y]es to terminate, [N]o to continue and [C]ancel to Debug"}));
    return MessageBoxA(nullptr, box.c_str(), caption, MB_TASKMODAL | MB_ICONQUESTION | MB_YESNOCANCEL);
}

void ThrowStr(const char* text, int, const char*, int) { throw text; }

AnsiString& IntToAnsi(int number, AnsiString& text) {
    text = AnsiString(std::to_string(number));
    return text;
}
