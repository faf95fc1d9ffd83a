/*
 * Routes message boxes and beeps to the presenter held in one atomic pointer, where null stands
 * for the headless one. MessageBoxA packs its arguments into a request and returns whatever
 * Present answers. A MessageBoxScript swaps itself in for its lifetime, and its mutex guards the
 * answers and records that several threads may touch.
 */
#include "message_box.h"

#include <atomic>
#include <cstdio>

#include "platform/text/codepage.h"

namespace {

const char* AnswerName(int answer) {
    switch (answer) {
        case IDOK: return "OK";
        case IDCANCEL: return "Cancel";
        case IDABORT: return "Abort";
        case IDNO: return "No";
        default: return "nothing (unknown buttons)";
    }
}

class HeadlessPresenter : public MessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        const int answer = HeadlessMessageBoxAnswer(request.flags);
        std::fprintf(stderr, "[message box] %s: %s -> %s\n", cp1251::ToUtf8(request.caption).c_str(),
                     cp1251::ToUtf8(request.text).c_str(), AnswerName(answer));
        return answer;
    }
    void Beep(UINT) override {}
};

HeadlessPresenter headless;
std::atomic<MessageBoxPresenter*> current{nullptr};

MessageBoxPresenter& Current() {
    MessageBoxPresenter* presenter = current.load();
    return presenter ? *presenter : headless;
}

}  // namespace

int HeadlessMessageBoxAnswer(UINT flags) {
    // The mask drops the icon, default button and modality bits: MB_YESNO with MB_ICONQUESTION is
    // 0x24, which leaves 4 and so gives IDNO.
    switch (flags & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
        case MB_CANCELTRYCONTINUE: return IDCANCEL;
        default: return 0;
    }
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
    return Current().Present(MessageBoxRequest{owner, text ? text : "", caption ? caption : "Error", flags});
}

BOOL MessageBeep(UINT type) {
    Current().Beep(type);
    return TRUE;
}

// The result is null when the headless presenter was in use, so passing it back restores that
// state.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) { return current.exchange(presenter); }

MessageBoxScript::MessageBoxScript() : previous_(SetMessageBoxPresenter(this)) {}

// Scripts that overlap must end in reverse order, or this puts back a presenter that is already
// gone.
MessageBoxScript::~MessageBoxScript() { SetMessageBoxPresenter(previous_); }

void MessageBoxScript::PushAnswer(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<MessageBoxRequest> MessageBoxScript::Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

int MessageBoxScript::Beeps() const {
    std::lock_guard lock(mutex_);
    return beeps_;
}

int MessageBoxScript::Present(const MessageBoxRequest& request) {
    std::lock_guard lock(mutex_);
    // Recorded before an answer is chosen, so boxes answered by the headless default are in
    // Shown() too.
    shown_.push_back(request);
    if (answers_.empty()) return HeadlessMessageBoxAnswer(request.flags);
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void MessageBoxScript::Beep(UINT) {
    std::lock_guard lock(mutex_);
    ++beeps_;
}
