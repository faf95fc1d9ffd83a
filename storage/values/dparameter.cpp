// Parameter definitions: reading, copying, value conversion and the text form.
#include "dparameter.h"

#include "storage/memory/sized_ints.h"
#include "storage/texts/struct_txt_reader.h"

#include <cstring>
#include <string>

namespace {

// 65536: the scale of the 16.16 fixed-point kinds.
constexpr long double kFixedOne = 65536.0L;
// The bytes of an x87 extended value.
constexpr int kExtendedBytes = 10;

// x truncated toward zero to 64 bits (values from 2^63 to 2^64 keep their unsigned bits),
// kept within range.
uint64_t TruncatedBits(long double x) {
    constexpr long double kTwo63 = 9223372036854775808.0L;
    // Only NaN differs from itself. It must be caught here, as it fails each range test below and
    // would reach a conversion that C++ leaves undefined.
    if (!(x == x)) return 0;
    if (x <= -kTwo63) return static_cast<uint64_t>(INT64_MIN);
    if (x >= 2 * kTwo63) return UINT64_MAX;
    // From 2^63 up a value no longer fits int64_t, so it is converted to the unsigned type
    // directly.
    if (x >= kTwo63) return static_cast<uint64_t>(x);
    // Negative values must pass through int64_t, because converting a negative floating value
    // straight to unsigned is undefined. -1.5 becomes -1, stored as all bits set.
    return static_cast<uint64_t>(static_cast<int64_t>(x));
}

// The width of an integer kind, 0 for others.
int IntegerWidth(QX::vTYPES type) {
    // The fixed-point kinds give 0 although they take four bytes, which sends SetAsFloat on to the
    // branch that scales them.
    switch (type) {
        case QX::INT8:
        case QX::UINT8:
            return 1;
        case QX::INT16:
        case QX::UINT16:
            return 2;
        case QX::INT32:
        case QX::UINT32:
            return 4;
        case QX::INT64:
        case QX::UINT64:
            return 8;
        default:
            return 0;
    }
}

void AddText(AnsiString& body, const char* key, const AnsiString& text, const AnsiString& sep) {
    // Left out rather than written as an empty pair, since Define reads a missing key as an empty
    // text anyway.
    if (text.IsEmpty()) return;
    body += key;
    body += "='";
    body += text;
    body += "'";
    body += sep;
}

}  // namespace

void DParameter::Define(StructTXTReader& node) {
    OBJEQU_HOLDER& keys = node.values;
    // A name that is not known gives DEFAULTTYPE, for which GetAsFloat returns 0 and SetAsFloat
    // writes nothing.
    type = static_cast<QX::vTYPES>(QX::GetTypeNum(keys.GetValue("type")));
    name = node.name;
    unit = keys.GetValue("unit");
    visUnit = keys.GetValue("visUnit");
    visMask = keys.GetValue("visMask");
    // Taken as written and not checked against the kind. The conversions below go by the kind's
    // own width and do not look at size.
    size = keys.GetAsInt("size");
    info = keys.GetValue("info");
    visual = keys.GetValue("visual");
    attrib = keys.GetValue("attrib");
    valid = keys.GetValue("valid");
    canbeInterpolated = keys.GetAsBoolE("canbeInterpolated,true");
}

// Copies field by field, the name included, so a new field needs its own line here. To survive
// being written and read it also needs one in Define and one in GetBodyDef.
bool DParameter::Assign(const DParameter& other) {
    type = other.type;
    name = other.name;
    unit = other.unit;
    visUnit = other.visUnit;
    visMask = other.visMask;
    size = other.size;
    info = other.info;
    visual = other.visual;
    attrib = other.attrib;
    valid = other.valid;
    canbeInterpolated = other.canbeInterpolated;
    std::memcpy(reserved, other.reserved, sizeof reserved);
    return true;
}

long double DParameter::GetAsFloat(const void* mem) const {
    const auto* bytes = static_cast<const char*>(mem);
    switch (type) {
        case QX::INT8:
        case QX::INT16:
        case QX::INT32:
        case QX::INT64:
        case QX::UINT64:
            return static_cast<long double>(GetSizedINT(bytes, IntegerWidth(type), true));
        case QX::UINT8:
        case QX::UINT16:
        case QX::UINT32:
            return static_cast<long double>(GetSizedUINT(bytes, IntegerWidth(type), true));
        case QX::FLOAT: {
            float x;
            // Copied bytewise because mem may lie at any address, where a direct read through a
            // float pointer could be misaligned.
            std::memcpy(&x, bytes, sizeof x);
            return x;
        }
        case QX::DOUBLE: {
            double x;
            std::memcpy(&x, bytes, sizeof x);
            return x;
        }
        case QX::LDOUBLE: {
            // Cleared first because only ten bytes are copied in, while a long double may take
            // more room in memory.
            long double x = 0;
            std::memcpy(&x, bytes, kExtendedBytes);
            return x;
        }
        case QX::FIXFLOAT:
            // The raw value 98304 reads as 98304 / 65536 = 1.5.
            return static_cast<long double>(GetSizedUINT(bytes, 4, true)) / kFixedOne;
        case QX::SFIXFLOAT:
            return static_cast<long double>(GetSizedINT(bytes, 4, true)) / kFixedOne;
        default:
            return 0;
    }
}

void DParameter::SetAsFloat(void* mem, long double x) const {
    auto* bytes = static_cast<char*>(mem);
    // Integer kinds are finished here, and width 0 sends the others to the switch. Only the low
    // bytes are kept: 300 written as UINT8 stores 44.
    if (const int width = IntegerWidth(type)) {
        PutSizedUINT(bytes, TruncatedBits(x), width, true);
        return;
    }
    switch (type) {
        case QX::FLOAT: {
            const float value = static_cast<float>(x);
            std::memcpy(bytes, &value, sizeof value);
            break;
        }
        case QX::DOUBLE: {
            const double value = static_cast<double>(x);
            std::memcpy(bytes, &value, sizeof value);
            break;
        }
        case QX::LDOUBLE:
            // Ten bytes and not sizeof x, which may be larger and would overwrite whatever follows
            // the value.
            std::memcpy(bytes, &x, kExtendedBytes);
            break;
        case QX::FIXFLOAT:
        case QX::SFIXFLOAT:
            // One branch serves both kinds because the low four bytes carry the sign: -0.5 becomes
            // -32768, stored as 0xFFFF8000, and SFIXFLOAT reads that back as -0.5.
            PutSizedUINT(bytes, TruncatedBits(x * kFixedOne), 4, true);
            break;
        default:
            break;
    }
}

AnsiString DParameter::GetBodyDef(const AnsiString& sep) const {
    AnsiString body = "type=" + QX::GetNameOfType(type) + sep;
    body += "size=" + AnsiString(std::to_string(size)) + sep;
    AddText(body, "unit", unit, sep);
    AddText(body, "visUnit", visUnit, sep);
    AddText(body, "visMask", visMask, sep);
    AddText(body, "info", info, sep);
    AddText(body, "visual", visual, sep);
    AddText(body, "attrib", attrib, sep);
    AddText(body, "valid", valid, sep);
    // Written only when false, as Define takes a missing key for true.
    if (!canbeInterpolated) body += "canbeInterpolated=false" + sep;
    return body;
}

// The closing separator is left to the caller: AppendBodies puts one between blocks and
// GetFullBodyAsText one after the last.
AnsiString DParameter::GetBodyAsTextStruct(const AnsiString& sep) const {
    return "PARAMETER{" + GetBodyDef(sep) + "}" + name;
}
