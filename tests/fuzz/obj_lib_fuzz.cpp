// libFuzzer target over the instrument-list reader. The first byte says whether the text is
// read onto a list that already holds a group (append) or replaces it; the rest is the text.
//
// Whatever the text, the list must hang together: every group belongs to it and has a name,
// what it writes reads back as the same text, and the filter and the
// path resolution run on every entry.
#include "storage/object_library/obj_lib.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool append = (data[0] & 1) != 0;
    const AnsiString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    vObjLib lib;
    lib.SetFileName("/lists/fuzz.QDiList");
    lib.AddGroup("held")->AddFile("a.wav", "/lists/a.wav", "1 Kb", "m");
    Require(lib.LoadFrom(text, append));
    Require(!lib.Modified);
    lib.SearchText = (data[0] & 2) ? "a" : "";
    lib.NameMask = "*a*";
    for (auto* g = lib.Groups.head; g; g = g->next) {
        Require(g->item->Owner == &lib);
        Require(!g->item->name.IsEmpty());
        for (auto* e = g->item->Items.head; e; e = e->next) {
            lib.Matches(*e->item);
            g->item->ResolvePath(e->item->Path);
            Require(g->item->IndexOf(e->item) >= 0);
        }
    }
    // What the reader took, the writer gives back unchanged.
    const AnsiString written = lib.SaveToText();
    vObjLib back;
    Require(back.LoadFrom(written, false));
    Require(back.SaveToText() == written);
    Require(lib.SelectGroup(0) == (lib.Groups.count > 0));
    lib.MakeGroupName("New ");
    return 0;
}
