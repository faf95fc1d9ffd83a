#pragma once
// The chunk tree of a RIFF file, walked from the file's own headers before any other reader
// sees it: every chunk must lie inside its parent and the file. Chunk bodies are read on
// demand, each bounded by the chunk.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace melbrix {

struct RiffChunk {
    std::string id;    // "RIFF", "LIST" or a plain chunk's id
    std::string type;  // the form or list type; empty for a plain chunk
    uint64_t offset = 0;  // of the chunk's header in the file
    uint32_t size = 0;    // of the body (a list's type included)
    std::vector<RiffChunk> children;

    bool IsList() const { return !type.empty(); }
    // The plain child of that id (of several, the last, as libgig takes it), or the only
    // list child of that type; null when there is none, or several such lists.
    const RiffChunk* Chunk(const char* childId) const;
    const RiffChunk* List(const char* listType) const;
    // The children that are lists of that type.
    std::vector<const RiffChunk*> Lists(const char* listType) const;
};

class RiffFile {
public:
    // Reads the tree of the file; false with the reason in why when the file cannot be
    // read or a chunk does not fit.
    bool Open(const std::string& path, std::string& why);

    const RiffChunk& Root() const { return root; }
    // The body of a plain chunk (at most its size).
    std::vector<uint8_t> Body(const RiffChunk& chunk);

private:
    bool ReadChildren(RiffChunk& list, uint64_t end, int depth, std::string& why);

    std::ifstream in;
    uint64_t fileSize = 0;
    size_t chunkCount = 0;
    RiffChunk root;
};

// Little-endian fields of a chunk body; 0 beyond its end.
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at);
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at);

// Decoded 32-bit float values a whole file may produce when every program of it is
// converted: regions of one program that share a sample count it once.
constexpr uint64_t kMaxDecodedValues = uint64_t{1} << 27;
// Every distinct sample a program decodes also costs its objects: counted as this many
// values, which also bounds the walk over programs whose samples are empty.
constexpr uint64_t kValuesPerSample = 64;

// Empty when the sound bank ("sf2" or "dls") at the path may be handed to libgig;
// otherwise why it is refused.
std::string CheckSoundBank(const std::string& extension, const std::string& path);

}  // namespace melbrix
