#pragma once
// The chunks of a RIFF file held as bytes, for tests that damage files on purpose: where
// each chunk lies, and fields or whole bodies replaced with the enclosing sizes kept right.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The header offsets of every chunk inside the file's own, in file order.
std::vector<size_t> ChunkOffsets(const std::vector<uint8_t>& bytes);

// The body offset of the first chunk of that id (not a list); throws when there is none.
size_t ChunkBody(const std::vector<uint8_t>& bytes, const std::string& id);

void Put16At(std::vector<uint8_t>& bytes, size_t at, uint16_t value);
void Put32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// The first chunk of that id gets the new body; the lists around it grow or shrink with it.
void ReplaceChunkBody(std::vector<uint8_t>& bytes, const std::string& id, const std::vector<uint8_t>& body);

}  // namespace testing_support
