/*
 * Shows a message box request as a modal form, with the text wrapped and painted and one clickable
 * panel per button, and gives back the ID of the button chosen. Present decides whether the box
 * can be shown here; if so, it keeps the form and the answer variable on its own stack and runs
 * the modal loop until the answer is set or the form is hidden. An answer of 0 means none yet.
 * shownBox points at the form during the loop, which keeps a second box from opening and lets the
 * two rectangle functions find the first.
 */
#include "x11_message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/vcl/controls/panel.h"

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct Button {
    int answer;
    const char* caption;
};

// An empty list marks a type this dialog has no buttons for; Present then hands the request on.
std::vector<Button> ButtonsOf(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "Try Again"}, {IDCONTINUE, "Continue"}};
    default: return {};
    }
}

// An empty text gives one empty line. "a\r\nb\n" gives "a", "b" and an empty line, as what follows
// the last break counts too.
std::vector<AnsiString> LinesOf(const std::string& text) {
    std::vector<AnsiString> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.emplace_back(line.c_str());
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// The lines broken where they are wider than width: at the last space that fits, else (a word
// wider than the box) after the last byte that fits; at most maxLines of them, the last cut
// short with "..." when more would follow. A text measures the sum of its bytes' widths, so
// even a text of megabytes is laid out in one walk.
std::vector<AnsiString> Wrapped(const std::vector<AnsiString>& lines, TCanvas& measure, int width, size_t maxLines) {
    int widths[256];
    for (int byte = 0; byte < 256; ++byte) widths[byte] = measure.TextWidth(AnsiString(static_cast<char>(byte)));
    std::vector<AnsiString> wrapped;
    for (const AnsiString& line : lines) {
        const std::string& text = line.str();
        size_t start = 0;
        do {
            size_t end = start, space = std::string::npos;
            for (int pen = 0; end < text.size(); ++end) {
                pen += widths[static_cast<unsigned char>(text[end])];
                // Each line takes at least one byte, even one wider than the box, or the loop
                // would never move on.
                if (pen > width && end > start) break;
                if (text[end] == ' ') space = end;
            }
            // With bytes 3 wide and a width of 10, "ab cdef" stops at "c" (12), goes back to the
            // space and gives "ab"; "cdef" has no space and gives "cde", then "f". The space at a
            // cut belongs to neither line.
            const size_t cut = end < text.size() && space != std::string::npos && space > start ? space : end;
            wrapped.emplace_back(text.substr(start, cut - start));
            start = cut < text.size() && text[cut] == ' ' ? cut + 1 : cut;
        } while (start < text.size() && wrapped.size() <= maxLines);
        // At most one line past maxLines is made; it is there only to show that more text follows,
        // and is cut off below.
        if (wrapped.size() > maxLines) break;
    }
    if (wrapped.size() > maxLines) {
        wrapped.resize(maxLines);
        // The dots come on top of the wrap width; the constructor measures the lines after this,
        // so the box grows to hold them.
        wrapped.back() = wrapped.back() + "...";
    }
    return wrapped;
}

// The dialog: paints its text lines; the buttons are its panels.
class MessageBoxForm : public TForm {
public:
    MessageBoxForm(const MessageBoxRequest& request, int* answer)
        : TForm(nullptr), lines_(LinesOf(request.text)) {
        SetCaption(request.caption.c_str());
        SetBorderStyle(bsDialog);
        const std::vector<Button> buttons = ButtonsOf(request.flags);
        TBitmap scratch;
        scratch.SetSize(1, 1);
        TCanvas& measure = *scratch.Canvas();
        measure.Font = *Font();
        int textWidth = 0;
        // At least 1, as the number of lines that fit is found by dividing by it.
        lineHeight_ = std::max(measure.TextHeight("Wg"), 1);
        // The last button has no gap after it: three buttons take 3 * 81 - 6 = 237 pixels.
        const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
        // The box stays within three quarters of the screen: longer lines wrap, and a text too
        // long for that is cut.
        const int most = std::max((Screen->Height() * 3 / 4 - 2 * kMargin - kButtonHeight) / lineHeight_, 1);
        // Text never wraps narrower than the button row, which the box must hold anyway. A screen
        // 1920 wide gives 1440 - 24 = 1416 pixels.
        lines_ = Wrapped(lines_, measure, std::max(Screen->Width() * 3 / 4 - 2 * kMargin, rowWidth),
                         static_cast<size_t>(most));
        for (const AnsiString& line : lines_) textWidth = std::max(textWidth, measure.TextWidth(line));
        const int width = std::max(textWidth, rowWidth) + 2 * kMargin;
        const int buttonsTop = kMargin + static_cast<int>(lines_.size()) * lineHeight_ + kMargin;
        int left = (width - rowWidth) / 2;
        for (const Button& b : buttons) {
            auto* panel = new TPanel(this);
            panel->SetParent(this);
            panel->Caption = b.caption;
            panel->SetBounds(left, buttonsTop, kButtonWidth, kButtonHeight);
            // Writes straight into the caller's variable, which must therefore outlive the form;
            // the modal loop sees the value and ends.
            panel->OnClick = [answer, value = b.answer](TObject*) { *answer = value; };
            buttons_.push_back({b.answer, panel});
            left += kButtonWidth + kButtonGap;
        }
        const int height = buttonsTop + kButtonHeight + kMargin;
        SetPosition(poScreenCenter);
        SetBounds(0, 0, width, height);
        const int cancel = HeadlessMessageBoxAnswer(request.flags);
        // A click that came first keeps its answer. Closing only hides the form: it lives on
        // Present's stack, so it must not be freed here, and being hidden is one of the things
        // that end the loop.
        OnClose = [answer, cancel](TObject*, TCloseAction& action) {
            if (!*answer) *answer = cancel;
            action = caHide;
        };
    }
    TPanel* ButtonFor(int answer) const {
        for (const auto& [value, panel] : buttons_)
            if (value == answer) return panel;
        return nullptr;
    }

protected:
    void Paint() override {
        TForm::Paint();
        Canvas()->Brush.Style = bsClear;
        for (size_t i = 0; i < lines_.size(); ++i)
            Canvas()->TextOut(kMargin, kMargin + static_cast<int>(i) * lineHeight_, lines_[i]);
    }

private:
    std::vector<AnsiString> lines_;
    std::vector<std::pair<int, TPanel*>> buttons_;
    int lineHeight_ = 1;
};

// Set only while Present runs its loop, and cleared before the form is destroyed.
MessageBoxForm* shownBox = nullptr;

}  // namespace

// The constructing thread counts as the UI thread until ServeThisThread names another.
X11MessageBoxPresenter::X11MessageBoxPresenter(MessageBoxPresenter* fallback)
    : fallback_(fallback), uiThread_(std::this_thread::get_id()) {}

int X11MessageBoxPresenter::Fallback(const MessageBoxRequest& request) {
    if (fallback_) return fallback_->Present(request);
    // With this presenter still installed, MessageBoxA would come straight back here; it is taken
    // out for the call and put back after.
    MessageBoxPresenter* current = SetMessageBoxPresenter(nullptr);
    const int answer = MessageBoxA(request.owner, request.text.c_str(), request.caption.c_str(), request.flags);
    SetMessageBoxPresenter(current);
    return answer;
}

int X11MessageBoxPresenter::Present(const MessageBoxRequest& request) {
    // The thread is compared first, so that shownBox is read on the UI thread alone. A box asked
    // for while another is up goes to the fallback too.
    if (std::this_thread::get_id() != uiThread_ || shownBox || ButtonsOf(request.flags).empty())
        return Fallback(request);
    int answer = 0;
    MessageBoxForm box(request, &answer);
    box.Show();
    shownBox = &box;
    RunModalWindowLoop(box.Handle(), [&] { return answer || !box.Visible(); });
    shownBox = nullptr;
    // The loop can also end with neither a click nor a close, leaving the answer at 0.
    return answer ? answer : HeadlessMessageBoxAnswer(request.flags);
}

void X11MessageBoxPresenter::Beep(UINT type) {
    if (fallback_) fallback_->Beep(type);
}

bool MessageBoxButtonScreenRect(int answer, RECT* rect) {
    TPanel* panel = shownBox ? shownBox->ButtonFor(answer) : nullptr;
    if (!panel) return false;
    return GetWindowRect(panel->Handle(), rect) != FALSE;
}

bool MessageBoxScreenRect(RECT* rect) { return shownBox && GetWindowRect(shownBox->Handle(), rect) != FALSE; }
