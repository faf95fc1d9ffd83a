#pragma once
// A program of the test's own on the X server's CLIPBOARD selection: a child process with one
// window, which takes the selection when it starts and answers requests as it was set up to.
// Tests use it for owners that programs like xclip cannot play: one that copies again with the
// same window or changes its text without taking the selection again, one that stays silent or
// goes away when asked, one that offers only some text targets, one that sends its text in
// pieces (INCR) and tells when it sent the last.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

class X11SelectionOwner {
public:
    enum class Manner {
        kAnswers,   // answers every request
        kSilent,    // never answers
        kVanishes,  // ends its process at the first request
    };
    struct Setup {
        std::string text;                                // the bytes it sends, as they are
        std::vector<std::string> targets{"UTF8_STRING"}; // the targets it gives the text as
        Manner manner = Manner::kAnswers;
        bool listsTargets = true;  // answers TARGETS (false: refuses it)
        size_t piece = 0;          // a text longer than this goes incrementally (0: never)
    };

    // Starts the child and waits (at most a minute) until it holds the selection.
    explicit X11SelectionOwner(Setup setup);
    // Ends the child if it still runs.
    ~X11SelectionOwner();
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;

    // True once it holds the selection.
    bool Started() const { return window_ != 0; }
    unsigned long Window() const { return window_; }
    // Takes the selection again with its one window, holding text from then on.
    bool CopyAgain(const std::string& text);
    // Holds text from now on, without taking the selection again.
    bool ChangeText(const std::string& text);
    // Waits (at most a minute) until it has finished count transfers in all; incremental ones
    // count once their last, empty piece is sent.
    bool Finished(int count);
    // Ends the process, which takes its window and the selection with it; true once the server
    // has freed them (within a minute).
    bool End();

private:
    bool Command(char code, const std::string& text);
    // Reads the child's reports until wanted arrives or a minute passes.
    bool AwaitReport(char wanted);

    pid_t pid_ = -1;
    int commands_ = -1;
    int reports_ = -1;
    unsigned long window_ = 0;
    int finished_ = 0;
};

}  // namespace testing_support
