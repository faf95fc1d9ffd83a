#pragma once
// Message boxes. Every MessageBoxA goes through one process-wide presenter, called on the
// thread that asks. Without a display the headless presenter writes the box to stderr (as
// UTF-8) for a human and answers at once with the button that loses nothing and waits for
// nobody:
//   OK only                                         -> IDOK
//   Yes/No                                          -> IDNO
//   Abort/Retry/Ignore                              -> IDABORT
//   any other set with a Cancel button              -> IDCANCEL
// Tests install a MessageBoxScript; a display backend installs a presenter of its own.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/system/win_types.h"

// Buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button and modality.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Shows a box and returns the button pressed; 0 for a button set Win32 does not know. A null
// caption is "Error", as in Win32.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
// Sounds an alert (the presenter decides how; headless it is silent).
BOOL MessageBeep(UINT type);

struct MessageBoxRequest {
    HWND owner;
    std::string text;      // Windows-1251
    std::string caption;   // Windows-1251
    UINT flags;
};

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Returns the button pressed. May be called from any thread except the audio thread.
    virtual int Present(const MessageBoxRequest& request) = 0;
    virtual void Beep(UINT type) = 0;
};

// Installs a presenter for the whole process (null: the headless one); returns the one before.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// The headless answer to a box with these flags.
int HeadlessMessageBoxAnswer(UINT flags);

// For tests: installed for its lifetime, it records every box and beep and answers from the
// queue of pushed answers, then as the headless presenter would (without writing to stderr).
class MessageBoxScript : public MessageBoxPresenter {
public:
    MessageBoxScript();
    ~MessageBoxScript() override;
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    void PushAnswer(int answer);
    std::vector<MessageBoxRequest> Shown() const;
    int Beeps() const;

    int Present(const MessageBoxRequest& request) override;
    void Beep(UINT type) override;

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    int beeps_ = 0;
    MessageBoxPresenter* previous_;
};
