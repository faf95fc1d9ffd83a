/*
 * Merges a saved name order with the files now in a folder and saves the result. Names read from
 * the order file become bare records in Order; unlisted files from Content are appended, then each
 * record is completed from Content or moved to Missing. The lists are only added to at the start,
 * so leftovers from an earlier run would mix in.
 */
#include "dir_resorter.h"

#include "platform/vcl/files_and_dates/file_utils.h"
#include "platform/vcl/core/sys_utils.h"
#include "storage/files/replace_file.h"
#include "storage/texts/vformat.h"

namespace {

// Walks the nodes directly, leaving the list's cursor alone; the returned item still belongs to
// the list.
vFileRec* FindKey(FOBJLIST<vFileRec>& list, const AnsiString& key) {
    for (auto* node = list.head; node; node = node->next)
        if (node->item->LowerName == key) return node->item;
    return nullptr;
}

AnsiString JoinNames(FOBJLIST<vFileRec>& list) {
    AnsiString text;
    for (auto* node = list.head; node; node = node->next) {
        if (node != list.head) text += "\r\n";
        text += node->item->name;
    }
    return text;
}

}  // namespace

bool vDirResorter::Resort(const AnsiString& orderFile, bool relist) {
    const AnsiString folder = GetFilePathPart(orderFile, 0);
    if (relist) FillArrayByDirAttr(folder + "\\" + Mask.ToAnsiString(), Content, 0, true, true);
    qx text;
    if (text.LoadTextFile(orderFile, -1)) {
        FOBJLIST<qx> lines;
        text.SplitByString(lines, "\r\n", true, true);
        for (qx* line = lines.First(); line; line = lines.Next()) {
            auto* entry = new vFileRec(LowerCase(line->ToAnsiString()));
            entry->name = line->ToAnsiString();
            Order.Append(entry);
        }
        // Positions count from 1, so + 2 skips the folder and its backslash: for "C:\a\order.txt"
        // the folder has length 4 and the name starts at 6. The key keeps the order file from
        // being appended to its own list.
        const AnsiString ownKey = LowerCase(orderFile.SubString(folder.Length() + 2, orderFile.Length()));
        for (auto* node = Content.head; node; node = node->next)
            if (!FindKey(Order, node->item->LowerName) && node->item->LowerName != ownKey)
                Order.Append(new vFileRec(*node->item));
        for (auto* node = Order.head; node;) {
            // The next node is taken first because this one may be deleted below.
            auto* next = node->next;
            if (vFileRec* found = FindKey(Content, node->item->LowerName)) {
                *node->item = *found;
            } else {
                Missing.Append(new vFileRec(*node->item));
                Order.SetCursor(node);
                Order.DeleteCurrent(true);
            }
            node = next;
        }
    } else {
        for (auto* node = Content.head; node; node = node->next) Order.Append(new vFileRec(*node->item));
    }
    const AnsiString written = JoinNames(Order);
    if (!ForceDirectories(folder)) return false;
    return SaveWholeFile(orderFile, [&](xFile& to) { const auto n = static_cast<uint32_t>(written.Length());
        // An empty list skips the write and still counts as success, giving an empty order file.
        return n == 0 || to.Write(written.c_str(), 1, n) == static_cast<int32_t>(n); });
}
