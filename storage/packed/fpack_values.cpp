// FPACK's typed values: objects read and written as texts and numbers, converted as the
// value type stored in each catalog entry says, and the current-name operators.
#include "fpack.h"

#include "storage/memory/sized_ints.h"
#include "storage/texts/vformat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// ReadExtended and the LDOUBLE writer copy the first ten bytes of a long double, which is the
// whole number just where the type has this format.
static_assert(std::numeric_limits<long double>::digits == 64, "LDOUBLE values are x87 80-bit numbers");
constexpr int kExtendedBytes = 10;
// 1.5 is stored as 98304.
constexpr long double kFixedOne = 65536.0L;  // fixed point with 16 fraction bits
constexpr int kBodyBytesShown = 128;
constexpr int kBlobNameSize = 10;           // packer-name field of a stored packed blob
// Two 4-byte sizes, the original and the packed one, stand before the name.
constexpr int kBlobHeaderBytes = 8 + kBlobNameSize;
constexpr int kMinCompressedStoredSize = 15;
constexpr int kWellTextLimit = 19;
constexpr uint32_t kWellUnread = 0x7F000000;  // not a well number: no such letter byte
constexpr const char* kFillMarker = "__Fill=";

// The bytes a value of this type needs before it has a text or number form.
int MinimumLength(int type) {
    switch (type) {
    case QX::DATE: return 4;
    case QX::TIME: return 3;
    case QX::ADDRESS: return 0;  // the value lives in the catalog entry
    default: return QX::FixSizeOf(type);
    }
}

// One decimal digit per half byte: 0x25 gives 2 * 10 + 5 = 25.
int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 15); }

// The reverse of FromBcd for 0 to 99: 25 gives 2 * 16 + 5 = 37, which is 0x25.
uint8_t ToBcd(long n) { return static_cast<uint8_t>((n / 10) * 16 + n % 10); }

long double ReadExtended(const char* value) {
    // Cleared first because the copy fills ten bytes, while the type may take more room with
    // padding.
    long double v = 0;
    std::memcpy(&v, value, kExtendedBytes);
    return v;
}

int64_t TruncToInt64(long double v) {
    // Clamping does not catch a NaN, and converting one to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp<long double>(std::trunc(v), -9223372036854775807.0L - 1, 9223372036854775807.0L));
}

float ReadFloat(const char* value) {
    float v;
    // Copied, not cast, because the value's bytes need not be aligned for the type.
    std::memcpy(&v, value, sizeof v);
    return v;
}

double ReadDouble(const char* value) {
    double v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

// The major number is in the second byte: the bytes 0x05, 0x12 give "12.5".
AnsiString VersionText(const char* value) {
    return AnsiString((std::to_string(FromBcd(static_cast<uint8_t>(value[1]))) + "." +
                       std::to_string(FromBcd(static_cast<uint8_t>(value[0])))).c_str());
}

// Printf of one value with the caller's format, or the default.
template <class T>
qx Formatted(const char* format, const char* defaultFormat, T value) {
    qx out;
    out.Printf(format ? format : defaultFormat, value);
    return out;
}

}  // namespace

// The result can be cast to int without overflow: -2.7 gives -2, 3000000000 gives 2147483647, and
// NaN gives 0.
long double FPACK::ClampToInt(long double v) {
    if (std::isnan(v)) return 0;
    return std::clamp<long double>(std::trunc(v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Fills value with the object's bytes and one closing zero, so texts can be used as C strings.
// Null means that the name was not found. A failed read instead yields zeros with lastError
// cleared, so callers see a zero value. The result points into the catalog and is good until that
// changes.
const ONEOBJECTDESCRIPTOR* FPACK::ReadValue(const AnsiString& objectName, std::vector<char>& value) {
    const int index = GetNumObjectByName(objectName);
    if (index < 0) {
        lastError = kNotFound;
        return nullptr;
    }
    value.assign(static_cast<size_t>(catalog[static_cast<size_t>(index)].size) + 1, 0);
    if (!GetObject(objectName, value.data(), -1, nullptr)) std::fill(value.begin(), value.end(), 0);
    lastError = kNoError;
    return &catalog[static_cast<size_t>(index)];
}

qx FPACK::GetStringValue(const AnsiString& objectName, const char* format, bool swap) {
    std::vector<char> bytes;
    const ONEOBJECTDESCRIPTOR* found = ReadValue(objectName, bytes);
    if (!found) return qx();
    // ReadValue returns a const pointer; the index regained from it gives access to the same entry
    // for setting its type.
    ONEOBJECTDESCRIPTOR& entry = catalog[static_cast<size_t>(found - catalog.data())];
    if (format && !*format) format = nullptr;
    // An untyped value is given a type from its size, and the guess stays in the catalog entry for
    // later calls: 4 bytes become INT32, 8 bytes DOUBLE. Other sizes remain untyped.
    if (entry.type == QX::DEFAULTTYPE) {
        switch (entry.size) {
        case 1: entry.type = QX::INT8; break;
        case 2: entry.type = QX::INT16; break;
        case 4: entry.type = QX::INT32; break;
        case 8: entry.type = QX::DOUBLE; break;
        default: break;
        }
    }
    const char* value = bytes.data();
    // Too short for its type: the result is empty, while lastError stays at no error.
    if (entry.size < MinimumLength(entry.type)) return qx();
    // The swap affects multi-byte integers, addresses and well numbers; floating, fixed-point,
    // date and version values are read the same either way.
    const bool intel = !swap;
    switch (entry.type) {
    case QX::INT8: return Formatted(format, "%d", static_cast<int>(static_cast<int8_t>(value[0])));
    case QX::INT16: return Formatted(format, "%d", static_cast<int>(GetSizedINT(value, 2, intel)));
    case QX::INT32: return Formatted(format, "%d", static_cast<int32_t>(GetSizedINT(value, 4, intel)));
    case QX::INT64: return Formatted(format, "%lld", GetSizedINT(value, 8, intel));
    case QX::UINT8: return Formatted(format, "%u", static_cast<unsigned>(static_cast<uint8_t>(value[0])));
    case QX::UINT16: return Formatted(format, "%u", static_cast<unsigned>(GetSizedUINT(value, 2, intel)));
    case QX::UINT32: return Formatted(format, "%lu", static_cast<uint32_t>(GetSizedUINT(value, 4, intel)));
    case QX::UINT64: return Formatted(format, "%llu", GetSizedUINT(value, 8, intel));
    case QX::FLOAT: return Formatted(format, "%f", static_cast<double>(ReadFloat(value)));
    case QX::DOUBLE: return Formatted(format, "%f", ReadDouble(value));
    case QX::LDOUBLE: return Formatted(format, "%f", ReadExtended(value));
    // The two fixed-point types differ in sign alone: the bits 0xFFFF8000 read as 65535.5 here and
    // as -0.5 for SFIXFLOAT.
    case QX::FIXFLOAT:
        return Formatted(format, "%f", static_cast<double>(static_cast<uint32_t>(GetSizedUINT(value, 4, true))) / 65536.0);
    case QX::SFIXFLOAT:
        return Formatted(format, "%f", static_cast<int32_t>(GetSizedINT(value, 4, true)) / kFixedOne);
    case QX::STRING: case QX::RANGE: case QX::LIST:
        return format ? Formatted(format, "", value) : qx(value);
    // Day and month take one byte each, and the year the two after them, low byte first.
    case QX::DATE: {
        qx out;
        out.Printf(format ? format : "%02d.%02d.%04d", static_cast<int>(static_cast<uint8_t>(value[0])),
                   static_cast<int>(static_cast<uint8_t>(value[1])), static_cast<int>(GetSizedUINT(value + 2, 2, true)));
        return out;
    }
    case QX::TIME: {
        qx out;
        out.Printf(format ? format : "%02d:%02d:%02d", static_cast<int>(static_cast<uint8_t>(value[0])),
                   static_cast<int>(static_cast<uint8_t>(value[1])), static_cast<int>(static_cast<uint8_t>(value[2])));
        return out;
    }
    case QX::DFILEBODY: {
        std::string text;
        // Long bodies are cut to their first bytes; the text looks like "0x0A,0xFF".
        const int shown = std::min(entry.size, kBodyBytesShown);
        for (int i = 0; i < shown; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%2.2X", static_cast<unsigned>(static_cast<uint8_t>(value[i])));
            if (i > 0) text += ',';
            text += hex;
        }
        return qx(text.c_str());
    }
    // Shown from the catalog entry, not from the body, and just its low 32 bits. Swapped,
    // 0x11223344 comes out as 0x44332211.
    case QX::ADDRESS: {
        char low[4];
        PutSizedUINT(low, static_cast<uint64_t>(entry.address), 4, true);
        if (swap) SwapNumberOrder(low, 4);
        return Formatted(format, "%lu", static_cast<uint32_t>(GetSizedUINT(low, 4, true)));
    }
    case QX::DFILEBODYCOMPRESSED: {
        // The blob's header is read only when the value holds it whole.
        if (entry.storedSize < kMinCompressedStoredSize || entry.size < kBlobHeaderBytes) return qx("...error loaded...");
        // The length is bounded because a name that fills its whole field has no closing zero.
        const std::string packerName(value + 8, strnlen(value + 8, kBlobNameSize));
        qx sizes;
        sizes.Printf(";original sz=%d,packed sz=%d", static_cast<int32_t>(GetSizedINT(value, 4, true)),
                     static_cast<int32_t>(GetSizedINT(value + 4, 4, true)));
        return qx(("Compressed body by " + packerName + sizes.ToAnsiString().str()).c_str());
    }
    case QX::WELL: {
        char text[8] = {};
        WellToText(static_cast<uint32_t>(GetSizedUINT(value, 4, intel)), text);
        return qx(text);
    }
    case QX::VERSION: return qx(VersionText(value));
    default:
        // Tells a type that cannot be shown apart from a value whose text is simply empty.
        lastError = kNoTextForm;
        return qx();
    }
}

// Zero can be a real value, a missing name or a type without a number; lastError separates the
// last two as kNotFound and kNoTextForm. Unlike GetStringValue it takes no swap and does not guess
// the type of an untyped value.
long double FPACK::GetFloatValue(const AnsiString& objectName) {
    std::vector<char> bytes;
    const ONEOBJECTDESCRIPTOR* entry = ReadValue(objectName, bytes);
    if (!entry) return 0;
    const char* value = bytes.data();
    if (entry->size < MinimumLength(entry->type)) return 0;
    switch (entry->type) {
    case QX::INT8: return GetSizedINT(value, 1, true);
    case QX::INT16: return GetSizedINT(value, 2, true);
    case QX::INT32: return GetSizedINT(value, 4, true);
    case QX::INT64: return static_cast<long double>(GetSizedINT(value, 8, true));
    case QX::UINT8: return GetSizedUINT(value, 1, true);
    case QX::UINT16: return GetSizedUINT(value, 2, true);
    case QX::UINT32: case QX::WELL: return GetSizedUINT(value, 4, true);
    case QX::UINT64: return static_cast<long double>(GetSizedUINT(value, 8, true));
    case QX::FLOAT: return ReadFloat(value);
    case QX::DOUBLE: return ReadDouble(value);
    case QX::LDOUBLE: return ReadExtended(value);
    case QX::FIXFLOAT: return static_cast<uint32_t>(GetSizedUINT(value, 4, true)) / kFixedOne;
    case QX::SFIXFLOAT: return static_cast<int32_t>(GetSizedINT(value, 4, true)) / kFixedOne;
    case QX::STRING: return atoN(value);
    // Goes through the text form, so version 12.5 becomes the number 12.5.
    case QX::VERSION: return StrToLDouble(VersionText(value));
    default:
        lastError = kNoTextForm;
        return 0;
    }
}

// The text is converted to the type the object already has; a new name becomes a STRING, and the
// type argument plays no part. A null text deletes the object and counts as success even if there
// was none.
bool FPACK::UpdateVarByTextValue(const AnsiString& objectName, const char* text, QX::vTYPES, bool fixedSize, bool swap) {
    if (!text) {
        DeleteObject(objectName);
        return true;
    }
    ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(objectName);
    const int type = entry ? entry->type : int{QX::STRING};
    const bool intel = !swap;
    const size_t textLength = std::strlen(text);
    std::string bytes;
    // Signed and unsigned types share this, as their bytes are the same once cut to the width. A
    // single byte has no order, so the swap is ignored for it.
    auto integer = [&](int width) {
        bytes.assign(static_cast<size_t>(width), '\0');
        PutSizedINT(bytes.data(), atoI(text), width, width == 1 || intel);
    };
    switch (type) {
    case QX::INT8: case QX::UINT8: integer(1); break;
    case QX::INT16: case QX::UINT16: integer(2); break;
    case QX::INT32: case QX::UINT32: integer(4); break;
    case QX::INT64: case QX::UINT64: integer(8); break;
    case QX::FLOAT: {
        const float v = static_cast<float>(StrToLDouble(text));
        bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case QX::DOUBLE: {
        const double v = static_cast<double>(StrToLDouble(text));
        bytes.assign(reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case QX::LDOUBLE: {
        const long double v = StrToLDouble(text);
        // Leaves out the padding that follows the ten meaningful bytes.
        bytes.assign(reinterpret_cast<const char*>(&v), kExtendedBytes);
        break;
    }
    case QX::FIXFLOAT: case QX::SFIXFLOAT:
        bytes.assign(4, '\0');
        // "1.5" gives 98304 and "-0.5" gives -32768; the unsigned type receives the same low four
        // bytes.
        PutSizedINT(bytes.data(), TruncToInt64(StrToLDouble(text) * kFixedOne), 4, true);
        break;
    case QX::DATE:
        // A text too short to hold day, month and year is not a date.
        if (textLength < 7) return false;
        bytes.assign(4, '\0');
        // The fields are taken from positions 0, 3 and 6, so day and month need two characters
        // each. Any non-digit can separate them, as atol stops there.
        bytes[0] = static_cast<char>(std::atol(text));
        bytes[1] = static_cast<char>(std::atol(text + 3));
        PutSizedUINT(bytes.data() + 2, static_cast<uint16_t>(std::atol(text + 6)), 2, true);
        break;
    case QX::TIME:
        bytes.assign(3, '\0');
        bytes[0] = static_cast<char>(std::atol(text));
        // Minutes and seconds that the text does not reach stay zero.
        if (textLength > 3) bytes[1] = static_cast<char>(std::atol(text + 3));
        if (textLength > 6) bytes[2] = static_cast<char>(std::atol(text + 6));
        break;
    case QX::WELL: {
        const std::string head(text, std::min<size_t>(textLength, kWellTextLimit));
        // Starts as a value no text yields, so a parser that reports success without setting a
        // number is still noticed.
        int32_t well = static_cast<int32_t>(kWellUnread);
        // A text that does not read as a well number is not written.
        if (TextToWell(&well, head.c_str()) != 0 || static_cast<uint32_t>(well) == kWellUnread) return false;
        bytes.assign(4, '\0');
        PutSizedUINT(bytes.data(), static_cast<uint32_t>(well), 4, intel);
        break;
    }
    case QX::VERSION: {
        const char* point = std::strchr(text, '.');
        bytes.assign(2, '\0');
        // "12.5" gives 0x05 then 0x12, the order VersionText reads; without a point the minor
        // number is 0.
        bytes[0] = static_cast<char>(ToBcd(point ? std::atol(point + 1) : 0));
        bytes[1] = static_cast<char>(ToBcd(std::atol(text)));
        if (swap) SwapNumberOrder(bytes.data(), 2);
        break;
    }
    case QX::STRING: {
        // L: the room the object has; a name without object has none but its text.
        const int64_t room = entry ? std::max<int64_t>(entry->size, entry->declaredSize)
                                   : (fixedSize ? static_cast<int64_t>(textLength) : 0);
        if (room > std::numeric_limits<int32_t>::max()) return false;
        const char* fill = std::strstr(text, kFillMarker);
        // A fixed size takes precedence over the fill marker. The text is cut or zero-padded to
        // the room: with room 5, "abc" is followed by two zeros; with room 2 it becomes "ab".
        if (fixedSize) {
            bytes.assign(static_cast<size_t>(room), '\0');
            std::memcpy(bytes.data(), text, std::min<size_t>(textLength, static_cast<size_t>(room)));
        } else if (fill) {
            // The marker contains an equals sign, so the search cannot come back null.
            // "__Fill=32=" fills the room with bytes of value 32; for a new name the room is 0 and
            // the value empty.
            const char* value = std::strchr(text, '=') + 1;
            const char* end = std::strchr(value, '=');
            const std::string piece(value, end ? static_cast<size_t>(end - value) : std::strlen(value));
            bytes.assign(static_cast<size_t>(room), static_cast<char>(atoI(piece.c_str())));
        } else {
            bytes.assign(text, textLength);
        }
        break;
    }
    case QX::ADDRESS:
        // There is an entry here, since without one the type would be STRING. The address lives in
        // the entry, so no body is written.
        entry->address = TruncToInt64(atoN(text));
        return true;
    case QX::RESSTOP:
        // Accepted, but nothing is stored.
        return true;
    default:
        return false;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    // The type is the entry's own, so the type check in UpdateObject passes. The entry pointer
    // must not be used after this call, which may move the catalog.
    return UpdateObject(objectName, bytes.data(), static_cast<int32_t>(bytes.size()), type, "");
}

// Just remembers the key for the next << or >> and returns the packet itself, so two keys cannot
// be in use at once.
FPACK& FPACK::operator[](const AnsiString& key) {
    currentKey = key;
    return *this;
}

FPACK& FPACK::operator[](const char* key) {
    currentKey = AnsiString(key);
    return *this;
}

// The result of the update is dropped, so a chain of writes goes on after one that failed.
FPACK& FPACK::operator<<(const AnsiString& text) {
    UpdateVarByTextValue(currentKey, text.c_str(), QX::DEFAULTTYPE, false, false);
    return *this;
}

// The number is written as text and converted to the entry's type; under a new name it is stored
// as that text. It passes through double, so digits beyond that precision are lost.
FPACK& FPACK::operator<<(const long double value) {
    const AnsiString text = DoubleToStr(static_cast<double>(value), AnsiString(), false);
    UpdateVarByTextValue(currentKey, text.c_str(), QX::LDOUBLE, false, false);
    return *this;
}

// The bytes are stored as they are, without the text conversion of the other writers.
FPACK& FPACK::operator<<(const TMEM& data) {
    UpdateObject(currentKey, data.data, data.size, QX::DEFAULTTYPE, "");
    return *this;
}

// The packer applies when the body is added or moved. An existing unpacked object with enough
// space is overwritten in place and stays unpacked.
FPACK& FPACK::UpdateCompressed(const qx& text, const AnsiString& packerName) {
    const AnsiString characters = text.ToAnsiString();
    UpdateObject(currentKey, characters.c_str(), characters.Length(), QX::STRING, packerName.c_str());
    return *this;
}

// A missing name gives an empty text, so the old content of the target is replaced in that case
// too.
FPACK& FPACK::operator>>(AnsiString& text) {
    text = GetStringValue(currentKey, nullptr, false).ToAnsiString();
    return *this;
}

FPACK& FPACK::operator>>(qx& text) {
    text = GetStringValue(currentKey, nullptr, false);
    return *this;
}

FPACK& FPACK::operator>>(bool& value) {
    value = GetFloatValue(currentKey) != 0;
    return *this;
}

FPACK& FPACK::operator>>(int& value) {
    // Clamped before the cast: a stored UINT32 of 4000000000 arrives as 2147483647. A missing name
    // gives 0.
    value = static_cast<int>(ClampToInt(GetFloatValue(currentKey)));
    return *this;
}

FPACK& FPACK::operator>>(TMEM& data) {
    const ONEOBJECTDESCRIPTOR* entry = GetObjectRecByName(currentKey);
    // Here a missing name leaves the target untouched, unlike the other readers, which set it to
    // empty or zero.
    if (!entry) return *this;
    const int32_t size = entry->size;
    data.Set(size, 0);
    if (size > 0) GetObject(currentKey, data.data, -1, nullptr);
    return *this;
}
