/*
 * Keeps a clipboard and the table of global memory blocks that carry its text, both in one shared
 * state behind one mutex. A program opens the clipboard, empties it and hands over a block or
 * reads the held one, then closes it. The first read in an opening runs the renderer, which may
 * replace or drop the text; a close after a write runs the change notice. Both callbacks run with
 * the mutex released, because they call back into these functions and the mutex is not recursive.
 * Helpers whose names end in Locked expect the caller to hold it.
 */
#include "clipboard.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace {

// size is the size asked for, which GlobalSize reports, so it can be 0 although one byte is
// allocated. locks counts the GlobalLock calls not yet matched by GlobalUnlock.
struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    SIZE_T size = 0;
    int locks = 0;
};

// text is either null or a key of blocks: GlobalFree refuses that handle, and DropTextLocked
// clears it together with its block. The lookups with at(s.text) rely on this.
struct ClipboardState {
    std::mutex mutex;
    std::map<HGLOBAL, Block> blocks;
    uintptr_t nextHandle = 0x10000;
    bool open = false;
    bool openElsewhere = false;
    bool allocFails = false;
    HGLOBAL text = nullptr;  // the CF_TEXT block the clipboard owns
    DWORD sequence = 1;
    bool written = false;     // emptied or given data since the clipboard was opened
    std::function<void()> render;  // asks another program for its text
    std::function<void()> changed;  // told when an opening that wrote closes
    bool asked = false;       // the renderer was asked since the clipboard was opened
    bool rendering = false;   // the renderer runs: it may read and replace the text
};

ClipboardState& State() {
    static ClipboardState state;
    return state;
}

HGLOBAL AllocLocked(ClipboardState& s, SIZE_T bytes, bool zero) {
    if (s.allocFails) return nullptr;
    // One byte at least, so that a zero-sized block still has an address to lock.
    std::unique_ptr<unsigned char[]> memory(zero ? new (std::nothrow) unsigned char[bytes ? bytes : 1]()
                                                 : new (std::nothrow) unsigned char[bytes ? bytes : 1]);
    if (!memory) return nullptr;
    // Handles are counter values, not addresses: 0x10000, then 0x10010, and so on. A freed handle
    // is not given out again at once, so a stale one misses the map instead of finding a newer
    // block.
    HGLOBAL handle = reinterpret_cast<HGLOBAL>(s.nextHandle);
    s.nextHandle += 0x10;
    s.blocks[handle] = Block{std::move(memory), bytes, 0};
    return handle;
}

void DropTextLocked(ClipboardState& s) {
    if (s.text) s.blocks.erase(s.text);
    s.text = nullptr;
}

// Asks the renderer once per opening, with the lock let go, as it calls back in.
void RenderOnce(ClipboardState& s) {
    std::function<void()> render;
    {
        std::lock_guard lock(s.mutex);
        // Both flags are set before the lock is let go, so a read made by the renderer itself
        // returns here instead of starting it again.
        if (!s.open || s.asked || !s.render) return;
        s.asked = s.rendering = true;
        // A copy is called, so the renderer can be exchanged while it runs without destroying the
        // function being executed.
        render = s.render;
    }
    render();
    std::lock_guard lock(s.mutex);
    s.rendering = false;
}

// Closed, or open for the renderer that runs now.
bool Readable(const ClipboardState& s) { return !s.open || s.rendering; }

// The bytes of a text block up to its first zero.
std::string TextOf(const Block& block) {
    // The size bounds the scan, as a program may hand over a block without a closing zero.
    const char* data = reinterpret_cast<const char*>(block.bytes.get());
    SIZE_T n = 0;
    while (n < block.size && data[n]) ++n;
    return std::string(data, n);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Only GMEM_ZEROINIT has an effect; the other flags are accepted and ignored.
    return AllocLocked(s, bytes, flags & GMEM_ZEROINIT);
}

LPVOID GlobalLock(HGLOBAL memory) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.blocks.find(memory);
    if (it == s.blocks.end()) return nullptr;
    ++it->second.locks;
    return it->second.bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.blocks.find(memory);
    if (it == s.blocks.end() || it->second.locks == 0) return FALSE;
    // After two locks the first unlock returns TRUE and the second FALSE. FALSE therefore also
    // means a successful last unlock, not just a bad handle or a block that was not locked.
    return --it->second.locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.blocks.find(memory);
    return it == s.blocks.end() ? 0 : it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // A null handle comes back as null, which is the same value as success.
    if (memory == s.text || !s.blocks.erase(memory)) return memory;
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.open || s.openElsewhere) return FALSE;
    s.open = true;
    s.asked = false;
    s.written = false;
    return TRUE;
}

BOOL CloseClipboard() {
    auto& s = State();
    std::function<void()> changed;
    {
        std::lock_guard lock(s.mutex);
        if (!s.open) return FALSE;
        // Marked closed before the notice runs, since ClipboardText gives nothing while the
        // clipboard is open.
        s.open = false;
        if (s.written) changed = s.changed;
    }
    // Without the lock, as the notice reads the clipboard.
    if (changed) changed();
    return TRUE;
}

BOOL EmptyClipboard() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.open) return FALSE;
    DropTextLocked(s);
    ++s.sequence;
    s.written = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The block already held is refused too: dropping the old text would free the very block about
    // to be stored.
    if (!s.open || format != CF_TEXT || !s.blocks.count(memory) || memory == s.text) return nullptr;
    DropTextLocked(s);
    s.text = memory;
    ++s.sequence;
    s.written = true;
    return memory;
}

HANDLE GetClipboardData(UINT format) {
    auto& s = State();
    // Called before the lock is taken, because RenderOnce takes it itself.
    if (format == CF_TEXT) RenderOnce(s);
    std::lock_guard lock(s.mutex);
    return s.open && format == CF_TEXT ? s.text : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    auto& s = State();
    // This also answers while the clipboard is closed; the renderer is not asked then, and the
    // text held so far decides.
    if (format == CF_TEXT) RenderOnce(s);
    std::lock_guard lock(s.mutex);
    return format == CF_TEXT && s.text;
}

DWORD GetClipboardSequenceNumber() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.sequence;
}

std::optional<std::string> ClipboardText() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!Readable(s) || !s.text) return std::nullopt;
    return TextOf(s.blocks.at(s.text));
}

bool ReplaceClipboardText(std::string_view windows1251) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!Readable(s) || s.openElsewhere) return false;
    // Allocated before the old text is dropped, so a failure leaves that text in place. The extra
    // zeroed byte ends the string: "abc" takes 4 bytes.
    HGLOBAL block = AllocLocked(s, windows1251.size() + 1, true);
    if (!block) return false;
    windows1251.copy(reinterpret_cast<char*>(s.blocks.at(block).bytes.get()), windows1251.size());
    DropTextLocked(s);
    s.text = block;
    // The sequence number moves but written stays as it was, so text from outside does not by
    // itself set off the change notice at the next close.
    ++s.sequence;
    return true;
}

void SetClipboardRenderer(std::function<void()> render) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.render = std::move(render);
}

void SetClipboardChangeNotice(std::function<void()> notice) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.changed = std::move(notice);
}

void DropClipboardText() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!Readable(s) || !s.text) return;
    DropTextLocked(s);
    ++s.sequence;
}

void SetClipboardOpenElsewhere(bool open) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.openElsewhere = open;
}

void SetGlobalAllocFails(bool fails) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.allocFails = fails;
}

// Frees the clipboard's own block only. Blocks held by callers, the renderer and the notice stay;
// asked and written are reset by the next OpenClipboard.
void ResetClipboardForTests() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    DropTextLocked(s);
    s.open = s.openElsewhere = s.allocFails = false;
    ++s.sequence;
}

int LiveGlobalBlockCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.blocks.size());
}
