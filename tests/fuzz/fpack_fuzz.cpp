// libFuzzer target over the packed object file reader: the input is an image. Whatever
// opens is read object by object (raw, checked, as text and as a number); then one object
// is rewritten and the image compacted, and the result must open again with every
// object still there.
#include "storage/packed/fpack.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string Image(FPACK& packet) {
    std::string bytes(static_cast<size_t>(packet.memoryFile.GetSize()), '\0');
    packet.memoryFile.Seek(0, 0);
    if (!bytes.empty()) packet.memoryFile.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return bytes;
}

bool OpenOver(FPACK& packet, const void* data, size_t size) {
    packet.memoryFile.Assign("fuzz");
    if (size > 0) packet.memoryFile.Write(data, static_cast<uint32_t>(size), 1);
    return packet.Open("fuzz", nullptr, FPACK::kDefaultMaxObjects, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // an empty image is a new file, not input
    FPACK packet(FPACK::kMemoryMode);
    if (!OpenOver(packet, data, size)) return 0;
    packet.SetPocket("", FPACK::kAllPockets, false, false);

    const int count = packet.ObjectCount();
    for (int i = 0; i < count; ++i) {
        // A name may repeat: reading it reaches the first live entry of that name. A deleted
        // entry is found by no name.
        const ONEOBJECTDESCRIPTOR* found = packet.GetObjectRecByName(packet.GetObjectRecByNum(i)->name);
        Require(found ? !found->IsDeleted() : packet.GetObjectRecByNum(i)->IsDeleted());
        if (!found) continue;
        const ONEOBJECTDESCRIPTOR entry = *found;
        std::vector<char> value(static_cast<size_t>(entry.size) + 1);
        bool checkOk = false;
        packet.GetObject(entry.name, value.data(), -1, &checkOk);
        packet.GetObject(entry.name, value.data(), entry.size, &checkOk);
        packet.GetStringValue(entry.name, nullptr, i % 2 == 1);
        packet.GetFloatValue(entry.name);
    }
    if (count == 0) return 0;

    const ONEOBJECTDESCRIPTOR first = *packet.GetObjectRecByNum(0);
    packet.DeleteObject(packet.GetObjectRecByNum(count - 1)->name);
    packet.UpdateObject(first.name, "rewritten value", 15, -1, count % 2 ? "zlib_fast" : "");
    packet.RemoveDeleted();
    const int left = packet.ObjectCount();
    const std::string image = Image(packet);

    FPACK again(FPACK::kMemoryMode);
    Require(OpenOver(again, image.data(), image.size()));
    Require(again.ObjectCount() == left);
    return 0;
}
