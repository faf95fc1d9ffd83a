/*
 * Answers automation calls from memory, so that vExcel can be driven without a spreadsheet
 * application. A call enters through Object::Invoke, which writes it to the shared journal, throws
 * if the member is set to fail, and otherwise hands it to the Answer of the concrete class. Answer
 * checks the invocation kind and arguments, then returns a value or a further object: application
 * to workbooks to workbook, and sheet to range to cell. Names and cell texts are held as UTF-8 and
 * converted at the boundary.
 */
#include "fake_spreadsheet.h"

#include "platform/text/codepage.h"

#include <algorithm>
#include <cctype>

namespace fake_spreadsheet {

namespace {

std::string Utf8(const AutomationValue& value) { return cp1251::ToUtf8(value.ToText().str()); }

// Objects and empty values get fixed words, because converting an object to text throws.
std::string Describe(const AutomationValue& value) {
    switch (value.kind) {
        case AutomationValue::Empty:
            return "<empty>";
        case AutomationValue::Object:
            return "<object>";
        case AutomationValue::Integer:
            return std::to_string(value.integer);
        case AutomationValue::Text:
            return "'" + Utf8(value) + "'";
    }
    return "?";
}

// Signals a wrong invocation kind or wrong arguments; Reject is for a member the object lacks.
void Expect(bool condition, const std::string& member) {
    if (!condition) throw EAutomationError(("Bad call of " + member).c_str());
}

// "B3" as (row 3, column 2); false for anything else.
bool ParseCell(const std::string& text, int32_t& row, int32_t& column) {
    size_t i = 0;
    // Letters are base 26 digits from A = 1: "AA10" gives 1, then 1 * 26 + 1 = 27, and row 10.
    column = 0;
    while (i < text.size() && std::isupper(static_cast<unsigned char>(text[i]))) column = column * 26 + (text[i++] - 'A' + 1);
    // At least one capital letter and something after it are needed, so "12" and "B" fail. row and
    // column may already have changed when the result is false.
    if (column == 0 || i == text.size()) return false;
    row = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        row = row * 10 + (text[i] - '0');
    }
    // Rows count from 1, so "A0" fails.
    return row > 0;
}

// A rectangle of a sheet that searches its cells.
class Range : public Object {
public:
    Range(std::shared_ptr<Journal> journal, std::shared_ptr<Sheet> sheet, int32_t top, int32_t left, int32_t bottom, int32_t right)
        : Object(std::move(journal)), sheet(std::move(sheet)), top(top), left(left), bottom(bottom), right(right) {}

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override {
        if (member != "Find") Reject(member);
        Expect(how == AutomationInvoke::Method && (args.size() == 1 || args.size() == 2), member);
        const std::string wanted = Utf8(args[0]);
        std::vector<std::pair<int32_t, int32_t>> matches;
        for (const auto& [at, text] : sheet->cells)  // the map runs row by row
            if (text == wanted && at.first >= top && at.first <= bottom && at.second >= left && at.second <= right)
                matches.push_back(at);
        // No match is an empty value, not an error. Returning here also keeps next below pointing
        // at a real element.
        if (matches.empty()) return {};
        auto next = matches.begin();
        if (args.size() == 2) {
            const auto* after = dynamic_cast<const Cell*>(args[1].object.get());
            Expect(after != nullptr, member);
            // Finds the first match strictly after the given cell, which relies on the matches
            // being sorted by (row, column). With (2, 1), (2, 4), (5, 1), the one after (2, 4) is
            // (5, 1), and after (5, 1) the search wraps to (2, 1). A lone match is returned again.
            next = std::upper_bound(matches.begin(), matches.end(), std::pair{after->row, after->column});
            if (next == matches.end()) next = matches.begin();
        }
        // Each hit is a new Cell with its own copy of the text, so finding one place twice gives
        // two objects; compare positions, not pointers.
        return AutomationValue(std::make_shared<Cell>(journal, next->first, next->second, sheet->cells[*next]));
    }

private:
    // Shared ownership keeps the sheet alive as long as the range, and a later Find sees cells set
    // in the meantime.
    const std::shared_ptr<Sheet> sheet;
    const int32_t top, left, bottom, right;
};

}  // namespace

AutomationValue Object::Invoke(const AnsiString& member, AutomationInvoke how,
                               const std::vector<AutomationValue>& args) {
    std::string call = member.str() + (how == AutomationInvoke::Method ? "!(" : "(");
    for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + Describe(args[i]);
    // Recorded before the failure check, so a failing call is in the journal too.
    journal->calls.push_back(call + ")");
    // Matched by member name alone, whichever object is called.
    if (journal->failing.count(member.str())) throw EAutomationError(("Failed: " + member.str()).c_str());
    return Answer(member.str(), how, args);
}

void Object::Reject(const std::string& member) { throw EAutomationError(("Unknown name: " + member).c_str()); }

AutomationValue Cell::Answer(const std::string& member, AutomationInvoke how, const std::vector<AutomationValue>& args) {
    // Checked ahead of the name, so an unknown member called as a method is reported as a bad
    // call.
    Expect(how == AutomationInvoke::PropertyGet && args.empty(), member);
    if (member == "Row") return AutomationValue(row);
    if (member == "Column") return AutomationValue(column);
    if (member == "Text") return AutomationValue::FromText(AnsiString(cp1251::FromUtf8(text)));
    Reject(member);
}

AutomationValue Sheet::Answer(const std::string& member, AutomationInvoke how, const std::vector<AutomationValue>& args) {
    if (member != "Range") Reject(member);
    Expect(how == AutomationInvoke::PropertyGet && args.size() == 1, member);
    const std::string address = Utf8(args[0]);
    const size_t colon = address.find(':');
    int32_t top, left, bottom, right;
    // Without a colon one cell serves as both corners; "A1:D10" gives top 1, left 1, bottom 10,
    // right 4.
    const bool valid = colon == std::string::npos
                           ? ParseCell(address, top, left) && ParseCell(address, bottom, right)
                           : ParseCell(address.substr(0, colon), top, left) &&
                                 ParseCell(address.substr(colon + 1), bottom, right);
    Expect(valid, member);
    // shared_from_this needs a sheet that a shared_ptr already owns, so create sheets with
    // make_shared.
    return AutomationValue(std::make_shared<Range>(journal, shared_from_this(), top, left, bottom, right));
}

AutomationValue Workbook::Answer(const std::string& member, AutomationInvoke how,
                                 const std::vector<AutomationValue>& args) {
    if (member == "Name") {
        Expect(how == AutomationInvoke::PropertyGet && args.empty(), member);
        return AutomationValue::FromText(AnsiString(cp1251::FromUtf8(name)));
    }
    if (member == "SaveAs") {
        Expect(how == AutomationInvoke::Method && args.size() == 1, member);
        // Saving only changes the name; later Name calls return the path given here.
        name = Utf8(args[0]);
        return {};
    }
    Reject(member);
}

AutomationValue Workbooks::Answer(const std::string& member, AutomationInvoke how,
                                  const std::vector<AutomationValue>& args) {
    // Add and Open are property gets here as well, so calling them as methods throws.
    Expect(how == AutomationInvoke::PropertyGet, member);
    if (member == "Count") return AutomationValue(static_cast<int32_t>(books.size()));
    if (member == "Item") {
        Expect(args.size() == 1, member);
        // Items are numbered from 1, the vector from 0.
        const int32_t i = args[0].ToInteger();
        Expect(i >= 1 && i <= static_cast<int32_t>(books.size()), member);
        return AutomationValue(books[static_cast<size_t>(i - 1)]);
    }
    if (member == "Add" || member == "Open") {
        Expect(args.size() == (member == "Open" ? 1u : 0u), member);
        // An added book is named by its place, Book1 for the first, until SaveAs renames it. An
        // opened one takes the given path without a look at the disk.
        const std::string name = member == "Open" ? Utf8(args[0]) : "Book" + std::to_string(books.size() + 1);
        books.push_back(std::make_shared<Workbook>(journal, name));
        return AutomationValue(books.back());
    }
    Reject(member);
}

AutomationValue Application::Answer(const std::string& member, AutomationInvoke how,
                                    const std::vector<AutomationValue>& args) {
    if (member != "Workbooks") Reject(member);
    Expect(how == AutomationInvoke::PropertyGet && args.empty(), member);
    // The same collection is returned each time, so books added through one call are there in the
    // next.
    return AutomationValue(workbooks);
}

}  // namespace fake_spreadsheet
