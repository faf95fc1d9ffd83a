#pragma once
// Names inside a library folder. An instrument at bank b, program p (0..127) lives in the
// folder named "%c%02d": the letter 'a' + 2 x b (+1 for programs 64..127) names the bank
// folder "x.grp", the two digits (p, or p - 64) the instrument folder "nn.i". Bank 0
// program 5 is a05, program 70 is b06; bank 12 program 127 is z63.
#include "foundation/qx.h"

#include <cstdint>

constexpr int32_t kLibraryBanks = 13;  // the letters a..z, two per bank
constexpr int32_t kFolderPrograms = 64;
// The instrument file inside an instrument folder.
inline constexpr char kBodyFile[] = "\\body.qdi";

qx FormatInstrFolderName(int32_t bank, int32_t program);
// Reads a folder name back: bank = (first letter - 'a') shifted right with sign, program
// = the leading digits after it, plus 64 for an odd letter. Not limited to the library's
// positions (a99 gives program 99); IsLibraryPosition tells.
void ParseInstrFolderName(const char* name, int32_t& bank, int32_t& program);
bool IsLibraryPosition(int32_t bank, int32_t program);
// A bank folder's name without ".grp" (one letter a..z) and an instrument folder's name
// without ".i" (two digits 00..63) that the loader reads.
bool IsBankFolderName(const qx& name);
bool IsInstrFolderName(const qx& name);

// True when the text holds none of '?', '*' and ':'.
bool IsCleanFileName(const qx& text);
// '*', '?' and ':' become '_'.
qx CleanFileName(const qx& text);
// A name from outside (an instrument or sample name, a map entry) made one plain path
// component: separators, ':', control characters, leading dots and '*' or '?' become '_'
// ("..", "." and the empty name among them), so it never leaves its folder.
qx SafePathComponent(const qx& name);
