// The structured-text reader: separator marking, chunk reading and include expansion.
#include "struct_txt_reader.h"

#include "platform/text/paths.h"
#include "quote_chars.h"
#include "text_preparation.h"
#include "vformat.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Separators set in the working copy: around a block's body, and between items.
constexpr char kBodyMark = '\x01';
// Each mark replaces one character in place, so the text keeps its length and indexes found
// earlier stay valid.
constexpr char kItemMark = '\x02';

using quote_chars::IsQuote;

// The pieces between separators, empty ones dropped.
std::vector<std::string> Pieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // start may equal the size once, after a separator at the very end; that turn finds an empty
    // piece, drops it and moves start past the size.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The first ";" at or after from that lies outside quotes, or -1.
int NextSemicolon(const char* text, int from) {
    // The quote state starts as closed, so from must lie outside quotes.
    bool inQuotes = false;
    for (int i = from; text[i]; ++i) {
        if (IsQuote(text[i]))
            inQuotes = !inQuotes;
        else if (!inQuotes && text[i] == ';')
            return i;
    }
    return -1;
}

// For every "{" outside quotes, the index of the "}" that balances it, or -1 (also for
// every other character). Every scan of the separator pass starts at a point outside
// quotes of this one walk from the start, so one walk answers what a bracket scan from
// each "{" would, without scanning the rest of the text again for each of them.
std::vector<int> MatchingCloses(const char* text, int length) {
    std::vector<int> closes(static_cast<size_t>(length), -1);
    // Indexes of the "{" still open, innermost last. A "}" with none open is ignored, and a "{"
    // left here at the end keeps -1: in "a{b{c}" the bracket at 3 gets 5 and the one at 1 stays
    // -1.
    std::vector<int> open;
    bool inQuotes = false;
    for (int i = 0; i < length; ++i) {
        if (IsQuote(text[i])) {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        if (text[i] == '{') {
            open.push_back(i);
        } else if (text[i] == '}' && !open.empty()) {
            closes[static_cast<size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    return closes;
}

}  // namespace

int StructTXTReader::IsItVarDef(const char* text, int* pos) {
    if (!text || !*text || !pos) return 0;
    return IsItObjDef(text, pos);
}

int StructTXTReader::IsItObjDef(const char* text, int* pos) {
    if (!text || !*text || !pos) return 0;
    // The scan assumes that *pos is outside quotes and within the text. A caller that goes on must
    // step past the stop first, or it will find the same character again.
    bool inQuotes = false;
    int i = *pos;
    for (; text[i]; ++i) {
        if (IsQuote(text[i])) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (text[i] == ';' || text[i] == '{')) {
            *pos = i;
            return text[i] == ';' ? 1 : 2;
        }
    }
    *pos = i;
    return 0;
}

void StructTXTReader::Clear() {
    values.DeleteAll();
    children.DeleteAll();
    names.DeleteAll();
}

StructTXTReader* StructTXTReader::FindObjectStruct(const AnsiString& name) {
    // This walk uses the position children itself keeps, so nothing in the body may start another
    // First/Next walk on children. The names are walked by their nodes instead.
    for (StructTXTReader* child = children.First(); child; child = children.Next())
        for (const auto* node = child->names.head; node; node = node->next)
            if (node->item && node->item->ToAnsiString() == name) return child;
    return nullptr;
}

int StructTXTReader::ParseText(const AnsiString& source, bool prepare, bool append, bool removeBlanks) {
    return Parse(source, prepare, append, removeBlanks, 0);
}

// Marks this level only. "a=1;T{k=2;}n;" becomes the items "a=1" and "T", body mark, "k=2;", body
// mark, "n". The ";" inside the body stays plain until the child parses it, and neighbouring loose
// pairs stay together in one item.
bool StructTXTReader::MarkSeparators() {
    char* work = text.data;
    const int length = static_cast<int>(std::strlen(work));
    // Must run before the first mark is set, since the marks overwrite the brackets it matches.
    const std::vector<int> closes = MatchingCloses(work, length);
    int i = 0;
    while (i < length) {
        const int start = i;
        const int stop = IsItVarDef(work, &i);
        // Stop 1 is the end of a loose pair, which needs no mark of its own; stop 0 means that i
        // is at the end, and the step ends the loop.
        if (stop != 2) {
            ++i;
            continue;
        }
        // The character before start is where the previous item ended, normally its ";". Marking
        // it separates the block from the pairs ahead of it; a block at index 0 has nothing before
        // it.
        if (start - 1 > 0) work[start - 1] = kItemMark;
        const int close = closes[i];
        // The "{" stays as plain text and the scan goes on right behind it, so complete blocks
        // further on are still found.
        if (close < 0) {
            ++i;
            continue;
        }
        work[i] = work[close] = kBodyMark;
        const int semicolon = NextSemicolon(work, close + 1);
        // Some marks may already be set at this point; Parse throws the working copy away, so they
        // do no harm.
        if (semicolon < 0) return false;
        work[semicolon] = kItemMark;
        // Continues behind the whole block, which leaves nested blocks to the child's own Parse.
        i = semicolon + 1;
    }
    return true;
}

int StructTXTReader::Parse(const AnsiString& source, bool prepare, bool append, bool removeBlanks, int depth) {
    if (!append) {
        values.DeleteAll();
        children.DeleteAll();
    }
    // Tested after the deletion above, so an empty source without append still empties the reader.
    if (source.IsEmpty()) return 0;
    if (prepare)
        PrepareTextForParsing(source, &text, nullptr, removeBlanks);
    else
        text.Assign(AnsiString(source.c_str()));  // a zero byte ends the text

    const bool complete = MarkSeparators();
    // The marked text moves to a local copy and the member is emptied before the recursion, so
    // text holds nothing after a parse.
    const std::string marked = text.data;
    text.Clear();
    // Leaves before anything is stored, but without append the former pairs and children are
    // already gone.
    if (!complete) return 1;

    int result = 0;
    for (const std::string& chunk : Pieces(marked, kItemMark)) {
        const std::vector<std::string> parts = Pieces(chunk, kBodyMark);
        // No body mark in the item, so it is a run of loose pairs, passed on whole.
        if (parts.size() == 1) {
            values.AddBreaked(AnsiString(parts[0]));
            continue;
        }
        // A block needs a type, a body and names, none of them empty, because Pieces drops empty
        // parts: "T{}n;" yields two and is skipped. The top reader has depth 0, so a reader at
        // depth 200 still takes pairs but gets no children.
        if (parts.size() != 3 || depth >= kMaxDepth) continue;
        const std::vector<std::string> blockNames = Pieces(parts[2], ',');
        if (blockNames.empty()) continue;
        auto* child = new StructTXTReader();
        child->parent = this;
        for (const std::string& blockName : blockNames) child->names.Append(new qx(blockName.c_str()));
        child->name = AnsiString(blockNames[0]);
        child->type = AnsiString(parts[0]);
        children.Append(child);
        // The body was prepared along with the whole text, so prepare is false. Each child
        // overwrites result, so a 1 from an earlier sibling is lost. A child that returns 1 stays
        // in the list with its type and names but without pairs.
        result = child->Parse(AnsiString(parts[1]), false, false, true, depth + 1);
    }
    // Children got their name from the block above, so this serves a reader parsed directly, which
    // takes its name and type from its own pairs. A name that is already set is kept, and type
    // with it.
    if (name.IsEmpty()) {
        name = values.GetValue("objectName");
        type = values.GetValue("objectType");
    }
    return result;
}

namespace {

constexpr const char* kMissingFile = "\xCE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xF3\xE5\xF2 \xF4\xE0\xE9\xEB: ";

// A file being expanded and the file whose line included it (-1 for the base text).
struct Origin {
    AnsiString name;
    std::string identity;
    // An index into origins rather than a pointer, because the vector grows during the expansion
    // and may move its elements.
    int parent;
};

struct Line {
    qx text;
    int origin;
};

// One identity per file on disk, so that the same file under two spellings is one.
std::string IdentityOf(const AnsiString& name) {
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist, so a missing file gets an
    // identity too. On an error the path as spelled has to do.
    const std::filesystem::path path = std::filesystem::weakly_canonical(winpath::ForOpening(name.str()), error);
    return error ? winpath::ForOpening(name.str()) : path.string();
}

bool IsAbsoluteName(const AnsiString& name) {
    const std::string& s = name.str();
    return (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') || s.find(":\\") != std::string::npos ||
           (!s.empty() && s[0] == '/');
}

// Whether identity is the file of origin or of one that included it.
bool IsBeingExpanded(const std::vector<Origin>& origins, int origin, const std::string& identity) {
    // Follows the chain of including files, not the whole of origins, so one file may be included
    // several times side by side and only a ring is refused. An empty identity, that of a base
    // text without a file name, matches nothing.
    for (int o = origin; o >= 0; o = origins[o].parent)
        if (!origins[o].identity.empty() && origins[o].identity == identity) return true;
    return false;
}

std::vector<qx> LinesOf(const qx& text) {
    FOBJLIST<qx> list;
    qx copy(text);
    copy.SplitByString(list, "\r\n", true, true);
    std::vector<qx> lines;
    for (qx* line = list.First(); line; line = list.Next()) lines.push_back(*line);
    return lines;
}

}  // namespace

// Works on one flat list of lines instead of recursing. An include line is erased, the file's
// lines go in at the same index and i stays put, so they are scanned next: with X and Y in the
// file, "A, include, C" becomes "A, X, Y, C" and the scan resumes at X.
qx ReplaceIncludesN(const qx& text, const qx& baseFile, FOBJLIST<qx>* missing) {
    const AnsiString base = baseFile.ToAnsiString();
    std::vector<Origin> origins{{base, base.IsEmpty() ? std::string() : IdentityOf(base), -1}};
    std::vector<Line> lines;
    for (qx& line : LinesOf(text)) lines.push_back({line, 0});

    for (size_t i = 0; i < lines.size();) {
        const std::string content = lines[i].text.ToAnsiString().str();
        // Found anywhere in the line, and the whole line is replaced, including any text before
        // the word or behind the ";".
        const size_t at = content.find("#include");
        if (at == std::string::npos) {
            ++i;
            continue;
        }
        const size_t nameStart = at + std::strlen("#include");
        const size_t nameEnd = content.find_first_of("\n\r;", nameStart);
        const qx written(content.substr(nameStart, nameEnd == std::string::npos ? std::string::npos : nameEnd - nameStart).c_str());
        const AnsiString name = written.Trim(" \"'", true, true).ToAnsiString();
        // Read before the erase below, after which lines[i] is a different line or none.
        const int origin = lines[i].origin;
        const AnsiString full =
            IsAbsoluteName(name) ? name : GetFilePathPart(origins[origin].name, 0) + "\\" + name;

        const std::string identity = IdentityOf(full);
        qx contents;
        const bool exists = std::filesystem::is_regular_file(winpath::ForOpening(full.str()));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        if (!exists || IsBeingExpanded(origins, origin, identity)) {
            if (missing) missing->Append(new qx((AnsiString(kMissingFile) + full).c_str()));
            continue;
        }
        // Added before the lines are built, as they refer to it by its index. Entries are never
        // removed, so the indexes held by lines and by parent stay valid.
        origins.push_back({full, identity, origin});
        if (!contents.LoadTextFile(full, -1)) continue;  // an empty file adds no line
        std::vector<Line> inserted;
        for (qx& line : LinesOf(contents)) inserted.push_back({line, static_cast<int>(origins.size() - 1)});
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), inserted.begin(), inserted.end());
    }

    qx result("");
    for (size_t i = 0; i < lines.size(); ++i) {
        // CR LF goes between lines, so the result does not end with one after the last line.
        if (i > 0) result += "\r\n";
        result += lines[i].text;
    }
    return result;
}
