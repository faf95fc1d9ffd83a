#pragma once
// Packets over memory images for the packed object file tests.
#include "storage/packed/fpack.h"
#include "storage/packed/record_image.h"

#include <memory>
#include <string>
#include <vector>

// Collects the packet's messages.
class MessageLog : public FPackMessageReceiver {
public:
    void Receive(const char* text, int, int) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// The bytes of a packet's storer.
inline std::string ImageOf(FPACK& packet) {
    xFile& file = *packet.storer;
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    file.Seek(0, 0);
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return bytes;
}

// A memory-mode packet opened over an image (an empty image starts a new one).
inline std::unique_ptr<FPACK> PacketOver(const std::string& image, const char* id = nullptr,
                                         FPackMessageReceiver* log = nullptr) {
    auto packet = std::make_unique<FPACK>(FPACK::kMemoryMode);
    packet->messageSink = log;
    packet->memoryFile.Assign("image");
    if (!image.empty()) packet->memoryFile.Write(image.data(), static_cast<uint32_t>(image.size()), 1);
    packet->Open("image", id, FPACK::kDefaultMaxObjects, true);
    return packet;
}

inline bool Put(FPACK& packet, const std::string& name, const std::string& value, int type = -1,
                const char* packerName = "") {
    return packet.UpdateObject(name.c_str(), value.data(), static_cast<int32_t>(value.size()), type, packerName);
}

// The value of an object, or "<missing>" when it cannot be read.
inline std::string Get(FPACK& packet, const std::string& name, bool* checkOk = nullptr) {
    const ONEOBJECTDESCRIPTOR* entry = packet.GetObjectRecByName(name.c_str());
    if (!entry) return "<missing>";
    std::string value(static_cast<size_t>(entry->size) + 1, '\0');
    if (!packet.GetObject(name.c_str(), value.data(), -1, checkOk)) return "<missing>";
    value.resize(static_cast<size_t>(entry->size));
    return value;
}

inline RecordReader Fields(const std::string& image, size_t at) {
    return RecordReader(reinterpret_cast<const uint8_t*>(image.data()) + at);
}

inline void PutI32At(std::string& image, size_t at, int32_t v) {
    RecordImage(reinterpret_cast<uint8_t*>(image.data())).PutI32(at, v);
}
