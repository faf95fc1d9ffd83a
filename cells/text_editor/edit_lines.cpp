/*
 * Stores the editor's lines in blocks of consecutive rows, so that an edit shifts one block's text
 * and offsets instead of the whole document's. A block holds its rows' text end to end, with ends
 * marking where each row stops, and has two optional sets of row data, places and packed words,
 * which stay empty until a row needs them. Access by line number goes through Locate, which
 * searches firstLines_ and remembers the block it found. An edit that changes the rows of a block
 * or the list of blocks must leave count_ and firstLines_ in step, or later lookups land in the
 * wrong row.
 */
#include "edit_lines.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <span>

namespace {

// A block takes rows up to these limits (a longer row has a block of its own); a block an
// edit made twice as large is halved. An edit moves at most a block's text.
constexpr int32_t kBlockLines = 1024;
constexpr size_t kBlockBytes = 64 * 1024;

// Tabs become spaces up to the next multiple of 8 columns.
void ExpandTabs(std::string_view row, std::string& out) {
    // The output's own size serves as the column, so it has to start empty. For "ab\tc" the tab
    // adds 8 - 2 = 6 spaces and c lands in column 8; a tab already at a multiple of 8 adds a full
    // 8.
    out.clear();
    for (const char ch : row) {
        if (ch == '\t') out.append(8 - out.size() % 8, ' ');
        else out += ch;
    }
}

// A new block's room for the rows of text from `from` on that it will take, as they come
// (before tabs are expanded): it then grows in one step.
void ReserveRows(std::string& blockText, std::vector<uint32_t>& ends, std::string_view text, size_t from) {
    size_t rows = 0;
    size_t feeds = 0;
    size_t at = from;
    while (rows < static_cast<size_t>(kBlockLines) && at < text.size() && at - from < kBlockBytes) {
        const size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) {
            at = text.size();
        } else {
            at = lf + 1;
            ++feeds;
        }
        ++rows;
    }
    // Line feeds are not stored, so they are taken off: "ab\ncd" spans 5 bytes with one feed and
    // reserves 4. This is only an estimate, since expanded tabs can need more, and the string then
    // grows as usual.
    blockText.reserve(std::min(at - from - feeds, kBlockBytes));
    ends.reserve(std::max<size_t>(rows, 1));
}

// Whether `part` lies inside `whole` (an edit of whole then copies it first).
template <class T, class Whole>
bool LiesWithin(std::span<const T> part, const Whole& whole) {
    // std::less_equal gives a total order even for pointers into different arrays, where the
    // built-in <= promises no result.
    const std::less_equal<const T*> notAfter;
    return !part.empty() && notAfter(whole.data(), part.data()) &&
           notAfter(part.data() + part.size(), whole.data() + whole.size());
}

}  // namespace

void vEditLines::Block::AppendRow(std::string_view row) {
    text.append(row);
    ends.push_back(static_cast<uint32_t>(text.size()));
    // places and packedEnds are each either empty or one entry per row. A new row therefore adds
    // an entry only where the array is in use; its packed end equals the current size, meaning no
    // words.
    if (!places.empty()) places.emplace_back();
    if (!packedEnds.empty()) packedEnds.push_back(static_cast<uint32_t>(packed.size()));
}

void vEditLines::Block::AppendBlock(const Block& from) {
    const size_t had = ends.size();
    const size_t all = had + from.ends.size();
    // Taken before the text is joined: the incoming ends count from their own block's start and
    // must move up by what stood here.
    const auto base = static_cast<uint32_t>(text.size());
    text += from.text;
    for (const uint32_t end : from.ends) ends.push_back(base + end);
    if (!places.empty() || !from.places.empty()) {
        // If only one side has places, the other side's rows get default ones, so that the index
        // still matches the row.
        places.resize(had);
        if (from.places.empty()) places.resize(all);
        else places.insert(places.end(), from.places.begin(), from.places.end());
    }
    if (!packedEnds.empty() || !from.packedEnds.empty()) {
        packedEnds.resize(had, 0);
        const auto packedBase = static_cast<uint32_t>(packed.size());
        if (from.packedEnds.empty()) {
            // The added rows have no words, so each one ends where the packed words already end.
            packedEnds.resize(all, packedBase);
        } else {
            packed.insert(packed.end(), from.packed.begin(), from.packed.end());
            for (const uint32_t end : from.packedEnds) packedEnds.push_back(packedBase + end);
        }
    }
}

vEditLines::Block vEditLines::Block::SplitOff(int32_t i) {
    Block tail;
    const auto first = static_cast<size_t>(i);
    // Both offsets, here and for the packed words below, are read before the end arrays are cut.
    // The tail's ends are then rebased: ends 3, 5, 9 split at row 1 leave 3 here and give the tail
    // 2, 6.
    const uint32_t at = Begin(i);
    tail.text.assign(text, at);
    text.resize(at);
    for (size_t k = first; k < ends.size(); ++k) tail.ends.push_back(ends[k] - at);
    ends.resize(first);
    if (!places.empty()) {
        tail.places.assign(places.begin() + i, places.end());
        places.resize(first);
    }
    if (!packedEnds.empty()) {
        const uint32_t packedAt = PackedBegin(i);
        tail.packed.assign(packed.begin() + packedAt, packed.end());
        for (size_t k = first; k < packedEnds.size(); ++k) tail.packedEnds.push_back(packedEnds[k] - packedAt);
        packed.resize(packedAt);
        packedEnds.resize(first);
    }
    return tail;
}

void vEditLines::Block::EraseLines(int32_t from, int32_t to) {
    if (from >= to) return;
    // The byte range has to be read while ends is still whole. With ends 3, 5, 9, erasing row 1
    // removes bytes 3 to 4 and leaves ends 3, 7.
    const uint32_t begin = Begin(from);
    const uint32_t end = Begin(to);
    text.erase(begin, end - begin);
    ends.erase(ends.begin() + from, ends.begin() + to);
    for (size_t k = static_cast<size_t>(from); k < ends.size(); ++k) ends[k] -= end - begin;
    if (!places.empty()) places.erase(places.begin() + from, places.begin() + to);
    if (!packedEnds.empty()) {
        // The same order holds for the packed words: offsets first, then the words, then the
        // entries and the shift of the later ones.
        const uint32_t packedBegin = PackedBegin(from);
        const uint32_t packedEnd = PackedBegin(to);
        packed.erase(packed.begin() + packedBegin, packed.begin() + packedEnd);
        packedEnds.erase(packedEnds.begin() + from, packedEnds.begin() + to);
        for (size_t k = static_cast<size_t>(from); k < packedEnds.size(); ++k) packedEnds[k] -= packedEnd - packedBegin;
    }
}

// The line must lie in 0 .. count_ - 1; callers check that first. The remembered block is tested
// against the current firstLines_ before use, so an edit need not reset it, and a walk down the
// lines usually hits it or the next block without a search.
vEditLines::Where vEditLines::Locate(int32_t line) const {
    const auto holds = [&](size_t b) {
        return b < blocks_.size() && firstLines_[b] <= line && line < firstLines_[b] + blocks_[b].Lines();
    };
    if (!holds(lastBlock_)) {
        if (holds(lastBlock_ + 1)) {
            ++lastBlock_;
        } else {
            const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), line);
            lastBlock_ = static_cast<size_t>(after - firstLines_.begin() - 1);
        }
    }
    return Where{lastBlock_, line - firstLines_[lastBlock_]};
}

// Recomputes the first lines from block on; the entries before it must already be right, as each
// start builds on its predecessor.
void vEditLines::Renumber(size_t block) {
    firstLines_.resize(blocks_.size());
    for (size_t b = block; b < blocks_.size(); ++b)
        firstLines_[b] = b == 0 ? 0 : firstLines_[b - 1] + blocks_[b - 1].Lines();
}

void vEditLines::KeepSmall(size_t block) {
    const Block& b = blocks_[block];
    // A single row cannot be split, so a long one stays whole whatever its size. Splitting only
    // beyond twice the limits keeps a block that was just filled or joined from being halved at
    // the next small edit.
    if (b.Lines() < 2 || (b.Lines() <= 2 * kBlockLines && b.text.size() <= 2 * kBlockBytes)) return;
    Block second = blocks_[block].SplitOff(b.Lines() / 2);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(second));
    Renumber(block);
    // The later half goes first: blocks it inserts come after it, so the index of the earlier half
    // still holds.
    KeepSmall(block + 1);
    KeepSmall(block);
}

std::string_view vEditLines::Text(int32_t line) const {
    if (line < 0 || line >= count_) return {};
    const Where w = Locate(line);
    const Block& b = blocks_[w.block];
    const uint32_t begin = b.Begin(w.line);
    // The view points into the block's text, so an edit of that block can invalidate it.
    return std::string_view(b.text).substr(begin, b.ends[static_cast<size_t>(w.line)] - begin);
}

void vEditLines::Replace(int32_t line, int32_t pos, int32_t count, std::string_view with) {
    if (line < 0 || line >= count_) return;
    const Where w = Locate(line);
    Block& b = blocks_[w.block];
    const uint32_t begin = b.Begin(w.line);
    const auto length = static_cast<int32_t>(b.ends[static_cast<size_t>(w.line)] - begin);
    // The position is clamped first because the count's limit depends on it: in a row of 5,
    // position 3 with count 9 replaces 2 characters.
    pos = std::clamp(pos, 0, length);
    count = std::clamp(count, 0, length - pos);
    std::string copy;
    if (LiesWithin(std::span<const char>(with), b.text)) {
        copy.assign(with);
        with = copy;
    }
    b.text.replace(begin + static_cast<uint32_t>(pos), static_cast<size_t>(count), with);
    // A shrinking edit relies on unsigned wraparound: 2 characters for 5 give 2^32 - 3, and adding
    // that to an end takes 3 away. The row's own end moves too, its begin does not.
    const auto delta = static_cast<uint32_t>(static_cast<int64_t>(with.size()) - count);
    for (size_t k = static_cast<size_t>(w.line); k < b.ends.size(); ++k) b.ends[k] += delta;
    KeepSmall(w.block);
}

int32_t vEditLines::InsertRows(int32_t at, std::string_view text) {
    at = std::clamp(at, 0, count_);
    if (blocks_.empty()) blocks_.emplace_back();
    size_t block = blocks_.size() - 1;
    Block tail;
    if (at < count_) {
        const Where w = Locate(at);
        block = w.block;
        // What follows the insertion point is set aside, so new rows are simply appended and the
        // tail comes back after them. Inserting at a block's first row leaves that block empty for
        // the moment, and the first new row fills it.
        tail = blocks_[block].SplitOff(w.line);
    }
    std::vector<Block> added;
    // Fetched anew at each use, because growing added can move its blocks. New blocks gather there
    // and enter blocks_ in one insertion at the end.
    auto into = [&]() -> Block& { return added.empty() ? blocks_[block] : added.back(); };
    auto full = [](const Block& b, size_t lines, size_t bytes) {
        // An empty block is never full, so a row longer than the byte limit still finds a place.
        return b.Lines() > 0 && (b.ends.size() + lines > kBlockLines || b.text.size() + bytes > kBlockBytes);
    };
    std::string expanded;
    int32_t rows = 0;
    for (size_t from = 0;; ++rows) {
        const size_t lf = text.find('\n', from);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        // Only a \r directly before the line feed is dropped; one elsewhere stays in the row.
        // Testing end > from first avoids reading before the text when it starts with a line feed.
        if (end > from && end == lf && text[lf - 1] == '\r') --end;
        std::string_view row = text.substr(from, end - from);
        if (row.find('\t') != std::string_view::npos) {
            ExpandTabs(row, expanded);
            row = expanded;
        }
        if (full(into(), 1, row.size())) {
            added.emplace_back();
            ReserveRows(added.back().text, added.back().ends, text, from);
        }
        into().AppendRow(row);
        if (lf == std::string_view::npos) break;
        from = lf + 1;
    }
    // The break skips the loop's increment, so the last row is counted here. Empty text thus
    // inserts one empty row, and "a\n" inserts two.
    ++rows;
    if (tail.Lines() > 0) {
        // The tail joins the last block if it fits and otherwise becomes a block of its own, so
        // the rows keep their order either way.
        if (full(into(), tail.ends.size(), tail.text.size())) added.push_back(std::move(tail));
        else into().AppendBlock(tail);
    }
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    count_ += rows;
    // Starts at the split block: its own first line is unchanged, but all later ones may have
    // moved.
    Renumber(block);
    return rows;
}

void vEditLines::Erase(int32_t first, int32_t count) {
    if (first < 0 || first >= count_ || count <= 0) return;
    count = std::min(count, count_ - first);
    const Where w = Locate(first);
    size_t block = w.block;
    const int32_t firstTo = std::min(blocks_[block].Lines(), w.line + count);
    blocks_[block].EraseLines(w.line, firstTo);
    int32_t left = count - (firstTo - w.line);
    // Whole blocks go at once; the last one may lose its first lines only.
    size_t end = block + 1;
    for (; left > 0 && blocks_[end].Lines() <= left; ++end) left -= blocks_[end].Lines();
    if (left > 0) blocks_[end].EraseLines(0, left);
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1,
                  blocks_.begin() + static_cast<std::ptrdiff_t>(end));
    // An emptied block is removed, since each block in the list is expected to hold rows.
    if (blocks_[block].Lines() == 0) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
    } else if (block + 1 < blocks_.size()) {
        // The blocks on either side of what went join when they fit in one.
        const Block& next = blocks_[block + 1];
        if (blocks_[block].ends.size() + next.ends.size() <= kBlockLines &&
            blocks_[block].text.size() + next.text.size() <= kBlockBytes) {
            blocks_[block].AppendBlock(next);
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1);
        }
    }
    count_ -= count;
    // When the last block went, block equals the new size; nothing is renumbered then, but
    // firstLines_ still shrinks to match.
    Renumber(std::min(block, blocks_.size()));
}

void vEditLines::Clear() {
    std::vector<Block>().swap(blocks_);
    std::vector<int32_t>().swap(firstLines_);
    count_ = 0;
}

size_t vEditLines::JoinedSize(std::string_view separator) const {
    size_t size = 0;
    for (const Block& b : blocks_) size += b.text.size();
    // Separators stand between rows only, so n rows take n - 1; the max covers an empty store.
    return size + static_cast<size_t>(std::max(count_ - 1, 0)) * separator.size();
}

// Writes exactly JoinedSize(separator) characters and no terminating zero; the caller provides
// that room.
void vEditLines::CopyJoined(std::string_view separator, char* out) const {
    bool first = true;
    for (const Block& b : blocks_)
        for (int32_t i = 0; i < b.Lines(); ++i) {
            if (!first) out = std::copy(separator.begin(), separator.end(), out);
            first = false;
            out = std::copy(b.text.begin() + b.Begin(i), b.text.begin() + b.ends[static_cast<size_t>(i)], out);
        }
}

std::string vEditLines::Joined(std::string_view separator) const {
    std::string joined(JoinedSize(separator), '\0');
    CopyJoined(separator, joined.data());
    return joined;
}

// A null result means the line is out of range or its block has no places yet, which readers treat
// as all defaults. The pointer lasts only until the block's places change.
const vEditLines::Place* vEditLines::FindPlace(int32_t line) const {
    if (line < 0 || line >= count_) return nullptr;
    const Where w = Locate(line);
    const Block& b = blocks_[w.block];
    return b.places.empty() ? nullptr : &b.places[static_cast<size_t>(w.line)];
}

vEditLines::Place* vEditLines::MakePlace(int32_t line) {
    if (line < 0 || line >= count_) return nullptr;
    const Where w = Locate(line);
    Block& b = blocks_[w.block];
    // The first place in a block creates one for every row, keeping the array parallel to ends.
    if (b.places.empty()) b.places.resize(b.ends.size());
    return &b.places[static_cast<size_t>(w.line)];
}

int32_t vEditLines::Height(int32_t line) const {
    const Place* place = FindPlace(line);
    return place ? place->height : 0;
}

bool vEditLines::MeasuredWhole(int32_t line) const {
    const Place* place = FindPlace(line);
    return place && place->whole;
}

void vEditLines::SetMeasure(int32_t line, int32_t height, int32_t width, bool whole) {
    const Place* had = FindPlace(line);
    Place place = had ? *had : Place{};
    place.height = height;
    // A partial measurement updates the height alone, so an earlier full width and its flag
    // survive.
    if (whole) {
        place.width = width;
        place.whole = true;
    }
    // Default values are not written to a line without a place, which spares its block the array.
    if (had ? place != *had : place != Place{}) SetPlace(line, place);
}

void vEditLines::ForgetHeight(int32_t line) {
    const Place* had = FindPlace(line);
    // Only x and top are carried over; the measured values return to their defaults.
    if (had && (had->height != 0 || had->width != 0 || had->whole)) SetPlace(line, Place{had->x, had->top});
}

int32_t vEditLines::Top(int32_t line) const {
    const Place* place = FindPlace(line);
    return place ? place->top : 0;
}

void vEditLines::SetTop(int32_t line, int32_t top) {
    // Top gives 0 for a line without a place, so setting 0 there allocates nothing.
    if (top == Top(line)) return;
    if (Place* place = MakePlace(line)) place->top = top;
}

void vEditLines::ForgetHeights() {
    for (Block& b : blocks_)
        for (Place& place : b.places) place = Place{place.x, place.top};
}

void vEditLines::SetPlace(int32_t line, const Place& place) {
    if (Place* made = MakePlace(line)) *made = place;
}

// Returns a copy with the changes in packed form only; edits to it reach the store through
// SetLine.
vEditLine vEditLines::Line(int32_t line) const {
    vEditLine out(Text(line));
    if (const Place* place = FindPlace(line)) {
        out.SetXY(place->x, place->top);
        out.height = place->height;
        out.width = place->width;
    }
    const std::span<const uint16_t> packed = Packed(line);
    out.packedAppear.assign(packed.begin(), packed.end());
    return out;
}

void vEditLines::SetLine(int32_t line, const vEditLine& from) {
    if (line < 0 || line >= count_) return;
    // Compared before anything is written: the whole flag vouches for a width measured on the old
    // text, so it survives only if the text is the same.
    const bool sameText = Text(line) == from.text;
    const Place* had = FindPlace(line);
    const Place place{from.x, from.y, from.height, from.width, sameText && had && had->whole};
    if (had ? place != *had : place != Place{}) SetPlace(line, place);
    if (!sameText) SetText(line, from.text);
    // Only packedAppear is stored, so a caller that changed the unpacked form must call PackAppear
    // first.
    SetPacked(line, from.packedAppear);
}

std::span<const uint16_t> vEditLines::Packed(int32_t line) const {
    if (line < 0 || line >= count_) return {};
    const Where w = Locate(line);
    const Block& b = blocks_[w.block];
    if (b.packedEnds.empty()) return {};
    const uint32_t begin = b.PackedBegin(w.line);
    return std::span<const uint16_t>(b.packed).subspan(begin, b.packedEnds[static_cast<size_t>(w.line)] - begin);
}

void vEditLines::SetPacked(int32_t line, std::span<const uint16_t> words) {
    if (line < 0 || line >= count_) return;
    const Where w = Locate(line);
    Block& b = blocks_[w.block];
    if (b.packedEnds.empty()) {
        if (words.empty()) return;
        // The block had no words until now, so every row starts with an end of 0.
        b.packedEnds.assign(b.ends.size(), 0);
    }
    std::vector<uint16_t> copy;
    // Words taken from this same block, such as a result of Packed, are copied first, because the
    // erase below would shift them.
    if (LiesWithin(words, b.packed)) {
        copy.assign(words.begin(), words.end());
        words = copy;
    }
    const uint32_t begin = b.PackedBegin(w.line);
    const uint32_t end = b.packedEnds[static_cast<size_t>(w.line)];
    b.packed.erase(b.packed.begin() + begin, b.packed.begin() + end);
    b.packed.insert(b.packed.begin() + begin, words.begin(), words.end());
    const auto delta = static_cast<uint32_t>(static_cast<int64_t>(words.size()) - (end - begin));
    for (size_t k = static_cast<size_t>(w.line); k < b.packedEnds.size(); ++k) b.packedEnds[k] += delta;
    // Once the last words are gone the block returns to the state without packed data and gives up
    // both arrays' memory.
    if (b.packed.empty()) {
        std::vector<uint16_t>().swap(b.packed);
        std::vector<uint32_t>().swap(b.packedEnds);
    }
}
