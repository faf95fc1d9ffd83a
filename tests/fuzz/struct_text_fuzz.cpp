// libFuzzer target over the structured-text reader. The first byte picks the parse flags
// (prepare, append onto an earlier parse, remove blanks) and whether the text also goes
// through the form-text converter first; the rest is the text.
//
// Whatever the text, the tree must hang together: every child's parent is the reader
// that holds it, its name is its first name, and lookups by each name find a child.
#include "storage/texts/struct_txt_reader.h"
#include "storage/texts/text_preparation.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void Check(StructTXTReader& reader, int depth) {
    Require(depth <= StructTXTReader::kMaxDepth);
    for (auto* node = reader.values.head; node; node = node->next) {
        reader.values.GetValue(node->item->name);
        reader.values.GetAsIntE(node->item->name + ",1");
    }
    for (auto* node = reader.children.head; node; node = node->next) {
        StructTXTReader& child = *node->item;
        Require(child.parent == &reader);
        Require(child.names.GetCount() > 0);
        Require(child.names.head->item->ToAnsiString() == child.name);
        Require(reader.FindObjectStruct(child.name) != nullptr);
        Check(child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    AnsiString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    if (flags & 8) {
        try {
            text = ConvertFromDfm(text, (flags & 16) != 0);
        } catch (const char*) {
            return 0;  // more lines than a form may have
        }
    }
    StructTXTReader reader;
    if (flags & 2) reader.ParseText("PARAMETER{type=INT8;size=1;}p;k=1;", true, false, true);
    reader.ParseText(text, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0);
    Check(reader, 0);
    return 0;
}
