#pragma once
// The bank chunk (tag 14): the whole state of a plug-in's own library, the chunk a host
// keeps for the instance.
//
//   u16 14, u32 length, the 292-byte bank header,
//   when the library path is empty: one instrument chunk (tag 1, with samples) per
//     instrument of the library in list order, each with its terminator,
//   u16 15, u32 1036, the 1032-byte library path block, u16 0,
//   u16 0
//
// A library with a path is stored by its path only. The reader takes the 0 after the
// path block as the end of the bank.
//
// These run on the thread of the host's chunk calls. Reading adds instruments to the
// library and places them; an instrument that loses its place to one of them and holds
// no other place is destroyed, its owner ending its voices first.
#include "bank_records.h"

#include <cstdint>

class vInstrLibrary;
class vInstrOwner;
class vObjReader;
class xFile;
template <class File>
class vChunkWriter;

// Record images, field by field at the stored offsets. Reading lays the stored fields
// over the record's current ones; the size field keeps its value and the texts end
// inside their fields.
void WriteBankHeader(const vBankHeader& header, uint8_t (&bytes)[vBankHeader::kSize]);
void ReadBankHeader(vBankHeader& header, const uint8_t (&bytes)[vBankHeader::kSize]);
void WriteLibraryPathBlock(const vLibraryPathBlock& block, uint8_t (&bytes)[vLibraryPathBlock::kSize]);
void ReadLibraryPathBlock(vLibraryPathBlock& block, const uint8_t (&bytes)[vLibraryPathBlock::kSize]);

// Writes the bank chunk; the header's instrument count is set to the number of
// instrument chunks written. SaveBankToFile replaces the file's content
// (storage/files/replace_file.h) and gives 1 when every write landed, else 0 with a disk file
// as it was.
int32_t SaveBank(vChunkWriter<xFile>& writer, const vInstrLibrary& library, vBankHeader& header,
                 const vLibraryPathBlock& block);
int32_t SaveBankToFile(xFile& file, const vInstrLibrary& library, vBankHeader& header,
                       const vLibraryPathBlock& block);

// Reads a bank chunk's body (the reader stands after its length), or a whole stream from
// the file's start. Everything is parsed first; then the header and the path block are
// replaced by the stored ones (a bank without a path block keeps the block), and each
// instrument, owned by `owner`, is appended to the library and placed at its own
// header's bank and program; one with a place outside 13 banks of 128 programs is dropped
// (counted in `dropped` when given). Then, when the path block is empty, every instrument
// the library held before, and in any case every instrument left holding no place (one whose
// place another took), is taken out of the table, then destroyed after its owner's
// StopInstrumentVoices: the library holds exactly the bank's instruments at their places. 1
// on success; 0, with nothing changed, for a file of fewer than 8 bytes, another kind of
// chunk or a damaged stream.
int32_t LoadBank(vObjReader& reader, vInstrOwner* owner, vInstrLibrary& library, vBankHeader& header,
                 vLibraryPathBlock& block, int32_t* dropped = nullptr);
int32_t LoadBankFromFile(xFile& file, vInstrOwner* owner, vInstrLibrary& library, vBankHeader& header,
                         vLibraryPathBlock& block, int32_t* dropped = nullptr);
