/*
 * Tries one command-line argument against the editor options and stores a match, calling value()
 * only for options that take one, so an unknown argument goes back to the caller with no value
 * read.
 */
#include "editor_options.h"

#include <charconv>

#include "options.h"

namespace vsthost {

namespace {

// The longest wait before a screenshot: ten minutes.
constexpr int kMaxAfterMs = 600000;

}  // namespace

bool parseEditorOption(const std::string& arg, const std::function<const std::string&()>& value,
                       EditorOptions& options) {
    if (arg == "--editor") {
        options.open = true;
    } else if (arg == "--screenshot") {
        options.screenshot = value();
        if (options.screenshot.empty()) throw UsageError("--screenshot needs a file name");
        options.open = true;
    } else if (arg == "--record") {
        options.record = value();
        if (options.record.empty()) throw UsageError("--record needs a file name");
        // Recording opens the editor just as a screenshot does; --after alone does not.
        options.open = true;
    } else if (arg == "--after") {
        const std::string& text = value();
        int ms = -1;
        // from_chars stops at the first character that cannot belong to the number, so the end is
        // checked too: "500ms" parses as 500 but is refused. Empty text and numbers too large for
        // an int come back as errors.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
        if (error != std::errc{} || end != text.data() + text.size() || ms < 0 || ms > kMaxAfterMs)
            throw UsageError("--after expects milliseconds from 0 to " + std::to_string(kMaxAfterMs) + ", not \"" +
                             text + "\"");
        options.afterMs = ms;
    } else {
        return false;
    }
    return true;
}

}  // namespace vsthost
