/*
 * Looks a code up in a fixed table of English texts and returns a copy, either in the caller's
 * buffer or in newly allocated memory that the caller releases with LocalFree. Unknown codes and
 * unsupported requests give 0.
 */
#include "format_message.h"

#include <cstdlib>
#include <cstring>

namespace {

struct CodeText {
    DWORD code;
    const char* text;
};

constexpr CodeText kSystemTexts[] = {
    {0x00000000u, "The operation completed successfully.\r\n"},
    {0x00000002u, "The system cannot find the file specified.\r\n"},
    {0x00000005u, "Access is denied.\r\n"},
    {0x00000057u, "The parameter is incorrect.\r\n"},
    {0x80004001u, "Not implemented\r\n"},
    {0x80004002u, "No such interface supported\r\n"},
    {0x80004003u, "Invalid pointer\r\n"},
    {0x80004004u, "Operation aborted\r\n"},
    {0x80004005u, "Unspecified error\r\n"},
    {0x8000FFFFu, "Catastrophic failure\r\n"},
    {0x80070002u, "The system cannot find the file specified.\r\n"},
    {0x80070005u, "Access is denied.\r\n"},
    {0x8007000Eu, "Not enough memory resources are available to complete this operation.\r\n"},
    {0x80070057u, "The parameter is incorrect.\r\n"},
};

const char* SystemText(DWORD code) {
    for (const CodeText& entry : kSystemTexts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

}  // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) return 0;
    const char* text = SystemText(messageId);
    if (!text) return 0;
    const size_t length = std::strlen(text);
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // In this mode buffer is really the address of a pointer that receives the copy, and size
        // is ignored. The memory must come from malloc because LocalFree passes it to free.
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (!copy) return 0;
        std::memcpy(copy, text, length + 1);
        *reinterpret_cast<char**>(buffer) = copy;
    } else {
        // The closing zero needs room as well: "Access is denied." with its line end is 19
        // characters, so a size of 20 succeeds, while 19 returns 0 and leaves the buffer
        // untouched.
        if (length + 1 > size) return 0;
        std::memcpy(buffer, text, length + 1);
    }
    return static_cast<DWORD>(length);
}

HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
