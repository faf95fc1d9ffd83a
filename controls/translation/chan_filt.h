#pragma once
// vChanFilt translates the visible texts of forms through plain-text language files kept in one
// folder (RendsFolder), one file per language named language + ".txt":
//   - component blocks: "<Name>" ... "</Name>" lines holding property lines
//     Property=<en>English</en><ru>Russian</ru> (tags: "<" + the language's first two letters,
//     lower case, + ">"; "~" a line feed; a line holding "<//" is commented out), then the
//     blocks of the components the component owns. Only display texts are set (Caption, Hint,
//     Text, Title), never a name or a property that names a file;
//   - the string section between "<stringSection>" and "</stringSection>": lines
//     source + "%=" + translation, for texts built at run time (Render of a text);
//   - texts met without a translation, gathered and written to language + "_untranslated.txt";
//   - templates: a form's current texts written as a component block.
// Lines are split at CR LF; outside quotes "\n" and then "\r" are unescaped. A language name is
// one bare file-name component (no separator, "..", ":" or control character); any other
// becomes "English", so that every file read or written lies in RendsFolder.
//
// Threads: the UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/core/classes.h"

class vChanFilt {
public:
    vChanFilt();

    // Rebuilds AvailRends from the folder and reads the active language from "active.txt"
    // ("English" when there is none).
    void ScanAvailRends();
    // Writes ActiveLang into "active.txt".
    void StoreActiveRendName();
    // ActiveLang and the tag pair.
    void SetActiveLang(const qx& language);
    // Writes the texts gathered so far, makes the language active and loads its file (or
    // "russian.txt", then "english.txt", when it is missing or empty) into RendLines.
    void LoadRend(const AnsiString& language);
    // Builds the string table from the first string section of RendLines; without a section
    // the table keeps what it held.
    void PrepareStringSection();
    bool IsEmpty() const { return RendLines.count == 0; }

    // Applies the loaded blocks to the form and the components it owns; one more than the
    // index of the form's closing line, 1 when it has no block.
    int Render(TComponent* form);
    // The translation of a text, or the text itself (recorded when CollectUnrendered is set).
    AnsiString Render(const AnsiString& text);
    qx Render(const qx& text);
    // As above, but recorded only while the table holds an entry.
    AnsiString Render(const char* text);

    // Applies the block of the component found within lines [from, to]; the index of its
    // closing line, 0 when there is none.
    int LoadItemsValues(TComponent* component, FOBJLIST<qx>& lines, int from, int to);
    // Writes the form's template into RendsFolder + "\" + fileName + ".txt" (appended to the
    // file's text with append); a file name that is not one bare name writes nothing.
    void StoreRender(TComponent* form, const AnsiString& fileName, bool append);
    // Appends the component's block to text; true when anything was written.
    bool StoreItemsValues(TComponent* component, qx& text, bool recurse);
    // Records a text once.
    void AddUnrendered(const AnsiString& text);
    // Writes the recorded texts to ActiveLang + "_untranslated.txt" and forgets them.
    void CloseUnrendered();

    AnsiString RendsFolder;
    qx ActiveLang;
    qx LangOpenTag;
    qx LangCloseTag;
    qx Indent;
    bool CollectUnrendered = false;
    FOBJLIST<qx> Unrendered;
    FOBJLIST<qx> SectionSources;
    FOBJLIST<qx> SectionRenders;
    std::vector<qx*> SourceIndex;
    std::vector<qx*> RenderIndex;
    FOBJLIST<qx> AvailRends;
    FOBJLIST<qx> RendLines;

private:
    // Replaces the file's content (through a temporary file); true when it is in place.
    static bool WriteText(const AnsiString& file, const std::string& text);
    AnsiString FileIn(const AnsiString& name) const { return RendsFolder + "\\" + name; }
    // The translation of a non-empty text, or null when the table has no entry for it.
    const qx* Lookup(const AnsiString& text) const;
    AnsiString Translate(const AnsiString& text, bool record);

    std::vector<int16_t> sourceHashes_;
};

// Whether a name may be used as one file-name component inside a folder.
bool IsBareFileName(const AnsiString& name);
