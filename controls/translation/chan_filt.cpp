/*
 * Reads a language file into lines and uses them in two ways: component blocks set display texts
 * on a form and the components it owns, and the string section becomes a lookup table for single
 * texts. LoadRend comes first, then PrepareStringSection, then the Render calls; LoadRend alone
 * leaves the earlier table in place. Both parsers pick the active language by the tag pair
 * SetActiveLang builds. Texts missing from the table can gather in Unrendered, which LoadRend
 * writes out before it switches language.
 */
#include "chan_filt.h"

#include <algorithm>
#include <string>

#include "controls/folders/dir_listing.h"
#include "line_text.h"
#include "text_properties.h"
#include "foundation/optimum.h"
#include "platform/text/codepage.h"
#include "platform/win/windows/message_box.h"
#include "storage/files/replace_file.h"

namespace {

const char* const kDisplayProperties[] = {"Caption", "Hint", "Text", "Title"};

bool IsDisplayProperty(const std::string& name) {
    // The comparison is exact, so "caption" in lower case is not accepted.
    return std::any_of(std::begin(kDisplayProperties), std::end(kDisplayProperties),
                       [&](const char* p) { return name == p; });
}

bool Contains(const qx* line, const std::string& what) {
    // std::string must not be built from a null pointer, so a null c_str counts as empty text.
    return line && std::string(line->c_str() ? line->c_str() : "").find(what) != std::string::npos;
}

// The part of the active language: between the open tag and the close tag, both searched from
// the start. hasOpen tells whether the open tag is there; a missing close tag gives "".
std::string LanguagePart(const std::string& text, const std::string& open, const std::string& close, bool& hasOpen) {
    const std::size_t o = text.find(open);
    hasOpen = o != std::string::npos;
    if (!hasOpen) return {};
    // In "Caption=<en>Hi</en>" the open tag is at 8, so the text starts at 12; the close tag at 14
    // leaves "Hi". A first close tag that lies before the start gives "".
    const std::size_t start = o + open.size();
    const std::size_t c = text.find(close);
    if (c == std::string::npos || c < start) return {};
    return text.substr(start, c - start);
}

// Both ends are inclusive and a match anywhere in the line counts. The brackets in a searched tag
// keep "<Panel1>" from matching "<Panel10>".
int FindLine(FOBJLIST<qx>& lines, const std::string& what, int from, int to) {
    for (int k = std::max(from, 0); k <= to && k < lines.count; ++k)
        if (Contains(lines[k], what)) return k;
    return -1;
}

}  // namespace

bool IsBareFileName(const AnsiString& name) {
    const std::string& s = name.str();
    if (s.empty() || s == "." || s.find("..") != std::string::npos) return false;
    return std::none_of(s.begin(), s.end(), [](char c) {
        // As a signed char, a letter above 127 such as a Cyrillic one would be negative and fail
        // the test for control characters.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 32 || u == 127;
    });
}

vChanFilt::vChanFilt() { SetActiveLang("English"); }

bool vChanFilt::WriteText(const AnsiString& file, const std::string& text) {
    return SaveWholeFile(file, [&](xFile& to) {
        const auto n = static_cast<uint32_t>(text.size());
        // Empty text counts as written without a call to Write; otherwise a short write reports
        // failure to SaveWholeFile.
        return n == 0 || to.Write(text.data(), 1, n) == static_cast<int32_t>(n);
    });
}

void vChanFilt::ScanAvailRends() {
    AvailRends.DeleteAll();
    FOBJLIST<vFileRec> entries;
    FillArrayByDirContent(RendsFolder, "*.*", entries, false, false);
    for (auto* node = entries.head; node; node = node->next) {
        const qx name = qx(node->item->name).Replace(".txt", "", true);
        const std::string s = LineText(&name);
        // CloseUnrendered puts these files into the same folder, and they are no languages to
        // offer.
        if (s.find("_untranslated") != std::string::npos) continue;
        if (cp1251::EqualNoCase(s, "active")) {
            qx active;
            active.LoadTextFile(FileIn(name.ToAnsiString() + ".txt"), -1);
            ActiveLang = IsBareFileName(active.ToAnsiString()) ? active : qx("English");
        } else if (s.find("active") == std::string::npos) {
            AvailRends.Append(new qx(name));
        }
    }
    if (ActiveLang.IsEmpty()) SetActiveLang("English");
}

void vChanFilt::StoreActiveRendName() { WriteText(FileIn("active.txt"), LineText(&ActiveLang)); }

void vChanFilt::SetActiveLang(const qx& language) {
    ActiveLang = IsBareFileName(language.ToAnsiString()) ? language : qx("English");
    // SubString counts from 1, so "English" gives "En" and the tags "<en>" and "</en>". Languages
    // that share their first two letters share their tags.
    const AnsiString two = ActiveLang.ToAnsiString().SubString(1, 2);
    LangOpenTag = (AnsiString("<") + two + ">").LowerCase();
    LangCloseTag = (AnsiString("</") + two + ">").LowerCase();
}

void vChanFilt::LoadRend(const AnsiString& language) {
    // Must come before SetActiveLang, because the output file is named after ActiveLang: texts
    // gathered under English belong in "English_untranslated.txt".
    CloseUnrendered();
    SetActiveLang(language);
    qx text;
    text.LoadTextFile(FileIn(ActiveLang.ToAnsiString() + ".txt"), -1);
    // The fallback replaces only the text. ActiveLang and the tags stay with the requested
    // language, so its parts are still the ones looked for.
    if (text.IsEmpty()) text.LoadTextFile(FileIn("russian.txt"), -1);
    if (text.IsEmpty()) text.LoadTextFile(FileIn("english.txt"), -1);
    RendLines.DeleteAll();
    if (!text.IsEmpty()) {
        FOBJLIST<qx> lines;
        text.SplitByString(lines, "\r\n", false, false);
        for (qx* line = lines.First(); line; line = lines.Next())
            RendLines.Append(new qx(line->Replace("\\n", "\n", true).Replace("\\r", "\r", true)));
    }
    // CloseUnrendered keeps the list when ActiveLang was empty; this drops such leftovers.
    Unrendered.DeleteAll();
}

void vChanFilt::PrepareStringSection() {
    const int last = RendLines.count - 1;
    const int i = FindLine(RendLines, "<stringSection>", 0, last);
    if (i < 0) return;
    const int j = FindLine(RendLines, "</stringSection>", i, last);
    if (j < 0) return;
    // Clearing waits until both markers are found, so a section without its closing line keeps the
    // old table too.
    SectionSources.DeleteAll();
    SectionRenders.DeleteAll();
    sourceHashes_.clear();
    const std::string open = LineText(&LangOpenTag), close = LineText(&LangCloseTag);
    for (int k = i + 1; k < j; ++k) {
        qx* line = RendLines[k];
        FOBJLIST<qx> pieces;
        line->SplitByString(pieces, "%=", false, false);
        // A line such as "a%=b%=c" gives three pieces; it is reported and left out, and the lines
        // after it still load.
        if (pieces.count != 2) {
            MessageBoxA(nullptr, (AnsiString("Wrong string translation source: ") + line->ToAnsiString()).c_str(), "",
                        MB_OK);
            continue;
        }
        const std::string source = LineText(pieces[0]), piece = LineText(pieces[1]);
        bool hasOpen = false;
        std::string render = LanguagePart(piece, open, close, hasOpen);
        // A piece without the open tag is the translation as it stands. With the open tag but no
        // close tag the translation is "", and Translate then gives back the source text.
        if (!hasOpen) render = piece;
        SectionSources.Append(new qx(source.c_str()));
        // Cut to 16 bits exactly as Lookup does; the two casts must stay alike or entries stop
        // being found.
        sourceHashes_.push_back(
            static_cast<int16_t>(GetHashCode(source.data(), static_cast<uint32_t>(source.size()))));
        SectionRenders.Append(new qx(render.c_str()));
    }
    // The vectors hold plain pointers into the two lists and must be rebuilt whenever those are
    // refilled. Position k in both, and in sourceHashes_, belongs to the same entry.
    SourceIndex.clear();
    RenderIndex.clear();
    for (auto* node = SectionSources.head; node; node = node->next) SourceIndex.push_back(node->item);
    for (auto* node = SectionRenders.head; node; node = node->next) RenderIndex.push_back(node->item);
}

const qx* vChanFilt::Lookup(const AnsiString& text) const {
    const int16_t hash = static_cast<int16_t>(GetHashCode(text.c_str(), static_cast<uint32_t>(text.Length())));
    // The hash only rules entries out quickly and the full comparison decides, so equal hashes of
    // different texts do no harm. Of duplicate sources the first wins.
    for (std::size_t k = 0; k < SourceIndex.size() && k < RenderIndex.size(); ++k)
        if (sourceHashes_[k] == hash && LineText(SourceIndex[k]) == text.str()) return RenderIndex[k];
    return nullptr;
}

AnsiString vChanFilt::Translate(const AnsiString& text, bool record) {
    if (text.IsEmpty()) return text;
    // An entry with an empty translation still counts as known: the text comes back unchanged and
    // is not recorded.
    if (const qx* render = Lookup(text)) return render->IsEmpty() ? text : render->ToAnsiString();
    if (CollectUnrendered && record) AddUnrendered(text);
    return text;
}

AnsiString vChanFilt::Render(const AnsiString& text) { return Translate(text, true); }

qx vChanFilt::Render(const qx& text) { return qx(Translate(text.ToAnsiString(), true)); }

AnsiString vChanFilt::Render(const char* text) { return Translate(AnsiString(text), !SourceIndex.empty()); }

int vChanFilt::Render(TComponent* form) { return LoadItemsValues(form, RendLines, 0, RendLines.count - 1) + 1; }

int vChanFilt::LoadItemsValues(TComponent* component, FOBJLIST<qx>& lines, int from, int to) {
    if (!component) return 0;
    to = std::min(to, lines.count - 1);
    const std::string name = component->Name().str();
    const int i = FindLine(lines, "<" + name + ">", from, to);
    if (i < 0) return 0;
    const int j = FindLine(lines, "</" + name + ">", i, to);
    if (j <= 0) return 0;
    const std::string open = LineText(&LangOpenTag), close = LineText(&LangCloseTag);
    FOBJLIST<qx> names, values;
    int k = i + 1;
    int childFrom = to;
    while (k <= to) {
        std::string line = LineText(lines[k]);
        ++k;
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
        if (!line.empty() && line[0] == '<') {
            childFrom = k - 1;
            break;
        }
        const std::size_t eq = line.find('=');
        bool hasOpen = false;
        const std::string value = LanguagePart(line, open, close, hasOpen);
        // A line without text for the active language is skipped, so the property keeps its
        // present text instead of being emptied.
        if (line.find("<//") != std::string::npos || value.empty() || eq == std::string::npos || eq + 1 == line.size())
            continue;
        const std::string property = line.substr(0, eq);
        if (!IsDisplayProperty(property)) continue;
        names.Append(new qx(property.c_str()));
        values.Append(new qx(value.c_str()));
    }
    SetObjTxtProps(component, names, values);
    // Each child is searched by name over the whole range, so the order of blocks in the file need
    // not follow the order of the components.
    for (int c = 0; c < component->ComponentCount(); ++c)
        LoadItemsValues(component->Components(c), lines, childFrom, j - 1);
    return j;
}

void vChanFilt::AddUnrendered(const AnsiString& text) {
    for (auto* node = Unrendered.head; node; node = node->next)
        if (LineText(node->item) == text.str()) return;
    Unrendered.Append(new qx(text));
}

void vChanFilt::CloseUnrendered() {
    if (Unrendered.count == 0 || ActiveLang.IsEmpty()) return;
    std::string text;
    for (auto* node = Unrendered.head; node; node = node->next) {
        if (node != Unrendered.head) text += "\n";
        // Gives lines such as "Open%=": the source, the separator and no translation yet.
        text += LineText(node->item) + "%=";
    }
    WriteText(FileIn(ActiveLang.ToAnsiString() + "_untranslated.txt"), text);
    Unrendered.DeleteAll();
}
