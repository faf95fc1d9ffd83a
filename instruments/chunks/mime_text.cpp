/*
 * Packs bytes into six-bit indexes of one shared character table and unpacks them again, so both
 * directions depend on the table's order.
 */
#include "mime_text.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kTable[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-";
// 64 characters plus the closing zero, so every six-bit index has a character.
static_assert(sizeof kTable == 65);

uint8_t IndexOf(char c) {
    for (int i = 63; i >= 0; --i)
        if (kTable[i] == c) return static_cast<uint8_t>(i);
    return 0;
}

}  // namespace

AnsiString EncodeMIMEStr(const AnsiString& text) {
    std::string bytes = text.str();
    while (bytes.size() % 3) bytes.push_back('\0');
    std::string out;
    out.reserve(bytes.size() / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const auto b0 = static_cast<uint8_t>(bytes[i]);
        const auto b1 = static_cast<uint8_t>(bytes[i + 1]);
        const auto b2 = static_cast<uint8_t>(bytes[i + 2]);
        // The single byte 0x41, padded with two zeros, gives indexes 16, 16, 0, 0 and so the text
        // GG00.
        out += kTable[b0 >> 2];
        out += kTable[((b0 & 3) << 4) | (b1 >> 4)];
        out += kTable[((b1 & 15) << 2) | (b2 >> 6)];
        out += kTable[b2 & 63];
    }
    return AnsiString(out);
}

AnsiString DecodeMIMEStr(const AnsiString& text) {
    std::vector<uint8_t> indexes;
    for (char c : text.str())
        if (c != '\r' && c != '\n') indexes.push_back(IndexOf(c));
    std::string out;
    for (size_t i = 0; i + 4 <= indexes.size(); i += 4) {
        const uint8_t* g = &indexes[i];
        out += static_cast<char>((g[0] << 2) | (g[1] >> 4));
        out += static_cast<char>(((g[1] & 15) << 4) | (g[2] >> 2));
        out += static_cast<char>(((g[2] & 3) << 6) | g[3]);
    }
    // Cuts off the zero bytes the encoder padded with: GG00 decodes to 0x41, 0, 0 and leaves one
    // byte.
    out.resize(strnlen(out.c_str(), out.size()));
    return AnsiString(out);
}
