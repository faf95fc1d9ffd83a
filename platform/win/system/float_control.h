#pragma once
// The C run time's floating-point control word. On x86-64 arithmetic runs in SSE with every
// exception masked and traps are never enabled, so the word is only recorded: callers read
// back what they set.
// The x87 word after reset: every exception masked, 64-bit precision, round to nearest.
constexpr unsigned kDefaultControlWord = 0x037F;

// Replaces the bits of mask by those of newWord and returns the resulting word; a mask of
// 0 only reads it.
unsigned _control87(unsigned newWord, unsigned mask);
