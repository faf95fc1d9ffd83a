/*
 * Writes a path into a fixed-size field after checking its length.
 */
#include "path_field.h"

#include <cstring>
#include <string>

#include "storage/system/message_boxes.h"

bool CopyPathField(char* field, size_t fieldBytes, const AnsiString& path) {
    const size_t length = static_cast<size_t>(path.Length());
    // Equality is refused too, to leave room for the zero: a 260 byte field takes 259 characters.
    if (length >= fieldBytes) {
        StopMessage(AnsiString("The path is too long (at most ") +
                        AnsiString(std::to_string(fieldBytes - 1).c_str()) + " characters):\n" + path,
                    "Stop");
        return false;
    }
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, path.c_str(), length);
    return true;
}
