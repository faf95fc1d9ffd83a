/*
 * Turns an object tree into a tagged byte block and back. Writing walks published properties and
 * parts recursively, appending to one buffer. Reading has two passes: the Reader first checks the
 * image to its last byte and resolves its names against the live object, collecting pending
 * values, and only then are these applied through the property setters. A failure in the first
 * pass has therefore changed nothing, and one in the second is undone from values saved
 * beforehand.
 */
#include "component_image.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "platform/text/codepage.h"
#include "type_info.h"

namespace {

constexpr char kMagic[4] = {'T', 'C', 'I', '1'};
constexpr std::uint8_t kEnd = 0, kProperty = 1, kPart = 2;
// The root object is depth 0, so a chain may hold eight parts below it. Writer and reader test the
// same bound, which also limits how far an image can make the reader recurse.
constexpr int kMaxDepth = 8;

std::vector<TPublishedObject> PartsOf(const TObject& object) {
    std::vector<TPublishedObject> parts;
    object.PublishObjects(parts);
    return parts;
}

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void Object(const TObject& object, int depth) {
        Text(object.ClassName());
        for (PPropInfo info : GetPropList(&object)) {
            // The reader refuses a name without a setter, so writing a read-only property here
            // would make the whole image unreadable.
            if (!info->Get || !info->Set) continue;
            bytes.push_back(kProperty);
            Text(info->Name);
            Text(info->Get(&object));
        }
        // Parts deeper than a reader takes are left out, so that every image written reads back.
        for (const TPublishedObject& part : PartsOf(object)) {
            if (!part.Object || depth + 1 > kMaxDepth) continue;
            bytes.push_back(kPart);
            Text(part.Name);
            Object(*part.Object, depth + 1);
        }
        bytes.push_back(kEnd);
    }

private:
    void Text(const AnsiString& text) {
        const auto length = static_cast<std::uint32_t>(text.Length());
        // Lowest byte first, whatever the machine's own order: length 300 is written as 2C 01 00
        // 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        bytes.insert(bytes.end(), text.c_str(), text.c_str() + length);
    }
};

// One property to set, found while the image is checked.
struct PendingValue {
    // Neither pointer is owned; both must stay valid until the last value has been applied or put
    // back.
    TObject* object;
    PPropInfo info;
    AnsiString value;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Checks the whole image against the object and collects what it sets, in image order.
    std::vector<PendingValue> Read(TObject& object) {
        if (size_ < sizeof kMagic || std::memcmp(data_, kMagic, sizeof kMagic) != 0)
            Fail("not a component image");
        at_ = sizeof kMagic;
        std::vector<PendingValue> values;
        Object(object, 0, values);
        if (at_ != size_) Fail("bytes after the image's end");
        return values;
    }

private:
    [[noreturn]] static void Fail(const std::string& why) {
        throw EReadError(AnsiString("Component image cannot be read: ") + why.c_str());
    }

    std::uint8_t Byte() {
        if (at_ >= size_) Fail("image cut short");
        return data_[at_++];
    }

    AnsiString Text() {
        std::uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        // Since at_ never passes size_, the subtraction cannot wrap, while at_ + length might. The
        // INT_MAX test keeps the cast to int below from turning negative.
        if (length > size_ - at_ || length > static_cast<std::uint32_t>(INT_MAX)) Fail("image cut short");
        AnsiString text(reinterpret_cast<const char*>(data_ + at_), static_cast<int>(length));
        at_ += length;
        return text;
    }

    // Consumes one object up to its end tag and calls itself for each part, so the values of a
    // part land between those of its parent in image order.
    void Object(TObject& object, int depth, std::vector<PendingValue>& values) {
        const AnsiString className = Text();
        if (className != object.ClassName())
            Fail(std::string("an image of ") + className.c_str() + " for a " + object.ClassName().c_str());
        for (;;) {
            const std::uint8_t tag = Byte();
            if (tag == kEnd) return;
            const AnsiString name = Text();
            if (tag == kProperty) {
                PPropInfo info = GetPropInfo(&object, name);
                if (!info || !info->Set) Fail(std::string("no writable property ") + name.c_str());
                values.push_back({&object, info, Text()});
            } else if (tag == kPart) {
                if (depth + 1 > kMaxDepth) Fail("parts nested too deep");
                Object(Part(object, name), depth + 1, values);
            } else {
                Fail("unknown entry");
            }
        }
    }

    static TObject& Part(const TObject& object, const AnsiString& name) {
        for (const TPublishedObject& part : PartsOf(object))
            if (part.Object && cp1251::EqualNoCase(part.Name, name.str())) return *part.Object;
        Fail(std::string("no part ") + name.c_str());
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteComponentImage(const TObject& object) {
    Writer writer;
    writer.bytes.assign(kMagic, kMagic + sizeof kMagic);
    writer.Object(object, 0);
    // bytes is a member, not a local variable, so without the move the return would copy the
    // buffer.
    return std::move(writer.bytes);
}

void ReadComponentImage(TObject& object, const std::uint8_t* data, std::size_t size) {
    const std::vector<PendingValue> values = Reader(data, size).Read(object);
    std::vector<PendingValue> previous;
    previous.reserve(values.size());
    // Old values are all taken before the first set. If the image names a property twice, both
    // entries hold the original value, so undoing either one restores it.
    for (const PendingValue& v : values) previous.push_back({v.object, v.info, v.info->Get(v.object)});
    std::size_t set = 0;
    try {
        // The counter advances only after a successful set: if the third value throws, set is 2
        // and entries 1 and 0 are put back.
        for (; set < values.size(); ++set) SetPropValue(values[set].object, values[set].info, values[set].value);
    } catch (const std::exception& e) {
        // Put back what was set, newest first; the property that threw kept its value.
        for (std::size_t i = set; i-- > 0;) {
            // A setter that refuses its old value must not stop the remaining ones from being
            // restored, nor hide the first error.
            try {
                SetPropValue(previous[i].object, previous[i].info, previous[i].value);
            } catch (const std::exception&) {
            }
        }
        throw EReadError(AnsiString("Component image cannot be read: ") + e.what());
    }
}
