#pragma once
// StructTXTReader: parses the library's structured definition texts into a tree.
//
//   TYPE{ key='value'; key2=3; CHILD{ k='v'; } childName; } name1,name2;
//
// Every block becomes a child reader with its type word (the text before "{"), its names
// (after "}", cut at ",") and its own pairs in an OBJEQU_HOLDER; loose pairs at any level
// land in the reader of that level. Quoted stretches protect "{", "}" and ";", and values
// keep their quotes until they are read through the holder. Reading is lenient: nothing
// is reported, malformed blocks are dropped and a block without a matching "}" is read as
// pairs.
//
// ReplaceIncludesN expands the "#include" lines of such a text before it is parsed.
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "storage/packed/objequ_holder.h"
#include "storage/memory/tmem.h"

class StructTXTReader : public FOBJECT {
public:
    // Blocks nested deeper than this are dropped, so that no text can exhaust the stack.
    static constexpr int kMaxDepth = 200;

    ~StructTXTReader() override = default;

    // Unless append is set, the pairs and children are replaced (names, name and type
    // stay). With prepare, line breaks and comments outside quotes become blanks first,
    // and with removeBlanks the blanks outside quotes go. Returns 1 when a block had no
    // ";" after its names (nothing of the text is then stored), else the result of the
    // last child's parse, 0 without children.
    int ParseText(const AnsiString& text, bool prepare, bool append, bool removeBlanks);
    // The first child that has name among its names.
    StructTXTReader* FindObjectStruct(const AnsiString& name);
    // From *pos to the first ";" (result 1) or "{" (result 2) outside quotes, or to the
    // end (result 0); the stop goes to *pos.
    static int IsItVarDef(const char* text, int* pos);
    static int IsItObjDef(const char* text, int* pos);
    // Deletes the pairs, the children and the names.
    void Clear() override;

    StructTXTReader* parent = nullptr;
    AnsiString type;
    OBJEQU_HOLDER values;
    FOBJLIST<StructTXTReader> children;
    FOBJLIST<qx> names;
    TMEM text;

private:
    int Parse(const AnsiString& source, bool prepare, bool append, bool removeBlanks, int depth);
    // Marks the block and pair separators of the working copy; false when a block has no
    // ";" after its names.
    bool MarkSeparators();
};

// Every line holding "#include" is replaced by the lines of the named file (quotes and
// blanks around the name trimmed), read relative to the folder of the file that holds the
// line unless the name is absolute ("\\server\...", "X:\...", "/..."); included files are
// expanded in turn. A missing file, and a file that is already being expanded further up
// (a file including itself, directly or in a ring), is named in missing
// ("Отсутствует файл: " and the full name) and its line dropped. Lines end at CR LF.
qx ReplaceIncludesN(const qx& text, const qx& baseFile, FOBJLIST<qx>* missing);
