#pragma once
// The library's standard message boxes: each shows one box with a fixed icon and button
// set and waits for the user's answer (MessageBoxA, headless or scripted in tests). An
// empty caption becomes "Stop", except for WarnMessage, whose fallback is "Warning".
// Texts are Windows-1251 bytes and are shown as they are.
//
// Threads: any thread but the audio thread; every call blocks until the box is closed.
#include "platform/vcl/core/ansi_string.h"

#include <functional>

void StopMessage(const AnsiString& text, AnsiString caption);
void WarnMessage(const AnsiString& text, AnsiString caption);
// A null or empty caption shows "Stop".
void MBox(AnsiString& text, char* caption);

// True when the answer is Yes.
bool AskYesNo(const AnsiString& text, AnsiString caption);
bool AskYesNo(const AnsiString& text, const char* caption);
// True for Yes; cancelled tells whether the answer was Cancel.
bool AskYesNoCancel(const AnsiString& text, bool& cancelled, const AnsiString caption);
// The same question with the error icon, and with the warning icon.
bool AskYesNoRed(const AnsiString& text, AnsiString caption);
bool AskYesNoWarn(const AnsiString& text, const AnsiString caption);
// Yes/No/Cancel without a caption; the answer itself (IDYES, IDNO or IDCANCEL).
int ConfirmSave(const AnsiString text);
void NotRealized();

// Makes sure a folder exists: with ask == 1 the user is asked first; the folder is made
// one level deep (its parent must exist) and a failure is shown, not returned. Any existing
// entry of that name, a file too, counts as present.
void QxDirExists(AnsiString& dir, int ask);
// True when the file may be written: it does not exist, or the user agreed to overwrite it.
bool QxFileExists(const AnsiString file);

// Asks whether a changed document is saved before it closes.
struct TSaveDocControl {
    bool saved = true;        // nothing unsaved
    bool closeAnswer = true;  // CloseDoc's answer when closing may go on
    std::function<bool()> OnSave;  // saves the document; true when that worked
    AnsiString question;      // shown by ConfirmSave when the document is unsaved

    // False when the user cancels or the save failed.
    bool CloseDoc();
    // Runs OnSave, when there is one, and keeps its answer in saved.
    void SaveDoc();
};
