#pragma once
// Message boxes while an editor is open on an X server: a dialog form of the window model with
// the text, line by line, over a row of raised panels as its buttons. The editor host shows it
// as a window transient for the host's, and it waits in the modal loop the host installed.
//
// Threads: the UI thread only; boxes asked for on other threads go to the presenter that was
// current before.
#include <atomic>
#include <thread>

#include "platform/win/windows/message_box.h"

class X11MessageBoxPresenter : public MessageBoxPresenter {
public:
    // fallback (null: the headless presenter) answers boxes of other threads, and beeps.
    explicit X11MessageBoxPresenter(MessageBoxPresenter* fallback);
    // The calling thread is the UI thread from now on (the thread that opens an editor).
    void ServeThisThread() { uiThread_ = std::this_thread::get_id(); }
    // Shows the box until a button is clicked; closing it, or the modal loop ending, gives the
    // headless answer.
    int Present(const MessageBoxRequest& request) override;
    void Beep(UINT type) override;

private:
    int Fallback(const MessageBoxRequest& request);
    MessageBoxPresenter* fallback_;
    std::atomic<std::thread::id> uiThread_;
};

// For tests: while a box is shown, the screen rectangle of its button that answers answer, and
// of the box.
bool MessageBoxButtonScreenRect(int answer, RECT* rect);
bool MessageBoxScreenRect(RECT* rect);
