// The sheet's clipboard: text tables (text_table) put on and taken from the clipboard as
// CF_TEXT, the rectangles of the last copy kept for a multi-paste. A cell holding a tab, a line
// break or a quote goes between quotes, as other programs quote such cells, and comes back
// whole; a table without such cells is plain. Copying switches the
// keyboard layout to Russian around the clipboard work, so that the system tags the text
// with the Cyrillic code page, and switches back on every way out.
#include "cell_engine.h"
#include "cells/text/text_clipboard.h"
#include "platform/win/input/clipboard.h"
#include "storage/files/mfile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string FileText(mFile& file) {
    std::string text(static_cast<size_t>(std::max(0, file.GetSize())), '\0');
    file.Rewind();
    if (!text.empty()) file.Read(text.data(), 1, static_cast<uint32_t>(text.size()));
    return text;
}

}  // namespace

bool vCellEngine::CopyDataToClipboard(bool cut, bool all) {
    if (!allowKeybClipboard) return true;
    const qx none("");
    ObjArray<ONEFILECLIPBOARDRECORD> keptRecords;
    std::string text;
    if (all) {
        mFile table;
        GetAllAsText(table, false, none, 0, false, true);
        text = FileText(table);
    } else {
        keptRecords.CopyFrom(clipRecords);
        const qx last = RememberMultiSelectionText(false, none, 0, false, true);
        text = last.IsEmpty() ? std::string() : std::string(last.c_str(), static_cast<size_t>(last.GetLength()));
    }
    // The cells are emptied only once the clipboard holds their text.
    if (!PutTextOnClipboard(text)) {
        if (!all) clipRecords.CopyFrom(keptRecords);
        return false;
    }
    if (cut) {
        mFile discarded;
        if (all) {
            GetAllAsText(discarded, true, none, 0, false);
        } else {
            for (int32_t i = 0; i < selections.count; ++i)
                GetDataAsTextTable(discarded, selections[i], true, none, 0, false);
        }
    }
    if (!all) copiedRects.CopyFrom(selections);
    CheckInvalidating(true, false);
    return true;
}

bool vCellEngine::PasteDataFromClipboard() {
    if (!allowKeybClipboard) return true;
    if (!OpenClipboard(driver ? driver->CheckWinHandle() : nullptr)) return false;
    bool allowed = true;
    if (informed) {
        informed->argX = xPos;
        informed->argY = yPos;
        allowed = informed->SendCommandArg(kEventPasteStarts, this);
    }
    HANDLE block = allowed ? GetClipboardData(CF_TEXT) : nullptr;
    const char* bytes = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        CloseClipboard();
        return false;
    }
    // The clipboard's bytes up to their zero, never past the block.
    const std::string text(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
    CloseClipboard();
    PutTextTableToData(xPos, yPos, nullptr, text.c_str(), false, false, true);
    copiedRects.Resize(0);
    CheckInvalidating(true, false);
    if (informed) informed->SendCommandArg(kEventChanged, this);
    return true;
}

void vCellEngine::PasteMultiSelectionText(int col, int row) {
    if (clipRecords.count == 0) return;
    int left = colCount, top = rowCount;
    for (int32_t i = 0; i < clipRecords.count; ++i) {
        left = std::min(left, clipRecords[i].x);
        top = std::min(top, clipRecords[i].y);
    }
    for (int32_t i = 0; i < clipRecords.count; ++i) {
        const ONEFILECLIPBOARDRECORD& record = clipRecords[i];
        // A table starting right of or below the grid lays nothing (nor fits an int).
        const int64_t x = int64_t{col} + record.x - left, y = int64_t{row} + record.y - top;
        if (x >= colCount || y >= rowCount) continue;
        const qx table = record.text;
        PutTextTableToData(static_cast<int>(x), static_cast<int>(y), &table, nullptr, false, false, true);
    }
}
