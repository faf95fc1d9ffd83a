/*
 * Turns the growth of the lost-character counter since a stored mark into a sentence for the user.
 * The clipboard's sequence number, marked at the same moment, decides whether the loss is worded
 * as pasted or typed.
 */
#include "lost_characters.h"

#include "clipboard.h"
#include "platform/text/codepage.h"

LostCharacters::LostCharacters(std::string holder)
    : holder_(std::move(holder)), lost_(cp1251::CharactersLost()), clipboard_(GetClipboardSequenceNumber()) {}

void LostCharacters::Restart() {
    lost_ = cp1251::CharactersLost();
    clipboard_ = GetClipboardSequenceNumber();
}

std::string LostCharacters::Since() {
    const uint64_t lost = cp1251::CharactersLost();
    const DWORD clipboard = GetClipboardSequenceNumber();
    std::string words;
    if (lost != lost_) {
        const uint64_t count = lost - lost_;
        const bool pasted = clipboard != clipboard_;
        words = std::to_string(count) + (pasted ? " pasted" : " typed") +
                (count == 1 ? " character is" : " characters are") + " not in the " + holder_ +
                " code page (Windows-1251): " +
                (pasted ? "\"?\" stands in " + std::string(count == 1 ? "its" : "their") + " place"
                        : std::string(count == 1 ? "it was" : "they were") + " left out");
    }
    // Both marks move even when nothing was lost; otherwise an old clipboard change would make
    // later typing read as a paste.
    lost_ = lost;
    clipboard_ = clipboard;
    return words;
}
