#pragma once
// The clipboard and the global memory that carries its data, kept in this process. Texts are
// CF_TEXT: Windows-1251 bytes ending in a zero. Where an editor is shown on X11, a bridge
// exchanges the text with the X server's clipboard selection (x11_clipboard_bridge.h).
//
// Threads: the UI thread only (the calls take a lock, so they are never for the audio thread).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/system/win_types.h"

using HGLOBAL = HANDLE;
using SIZE_T = size_t;

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT CF_TEXT = 1;

// A block of bytes (zeroed with GMEM_ZEROINIT); null when memory runs out.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes, null for a bad handle; every lock needs its unlock.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked by an earlier GlobalLock.
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Null when freed; the handle back when it is not a block of ours or the clipboard owns it.
HGLOBAL GlobalFree(HGLOBAL memory);

// Fails while the clipboard is open, here or (through the test hook) elsewhere.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees what the clipboard holds; only while it is open.
BOOL EmptyClipboard();
// Only while open and only CF_TEXT: the clipboard takes the block (and frees it later), the
// caller must not free or use it again. Null when refused, and the block stays the caller's.
HANDLE SetClipboardData(UINT format, HANDLE memory);
// The held block (still the clipboard's: lock, read, unlock, never free); only while open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// Counts the changes of the clipboard's content.
DWORD GetClipboardSequenceNumber();

// For the X11 bridge: the held text without its zero (nothing when there is none or the
// clipboard is open), text put in from outside (false while the clipboard is open or memory
// runs out; the text held before stays), and the held text dropped. While the renderer runs,
// the three work although the clipboard is open.
std::optional<std::string> ClipboardText();
bool ReplaceClipboardText(std::string_view windows1251);
void DropClipboardText();
// For the X11 bridge: asked for the text another program holds each time this process reads
// the clipboard (the first IsClipboardFormatAvailable or GetClipboardData after OpenClipboard),
// as Win32 asks an owner that renders late; it replaces the held text, or drops it when no
// text came. Empty: none (the held text is read as it is).
void SetClipboardRenderer(std::function<void()> render);
// For the X11 bridge: told after each CloseClipboard that ends an opening in which the clipboard
// was emptied or given data (a copy), on the thread that closed it, so that the text is offered
// to other programs at once. Empty: none.
void SetClipboardChangeNotice(std::function<void()> notice);

// Test hooks: another program holding the clipboard open, memory running out.
void SetClipboardOpenElsewhere(bool open);
void SetGlobalAllocFails(bool fails);
// Empties and closes the clipboard and lifts both failures.
void ResetClipboardForTests();
// Blocks not yet freed, those the clipboard holds included (tests).
int LiveGlobalBlockCount();
