#pragma once
// The floating-point environment the engine runs in: no operation traps, and the x87
// unit (where long double lives on x86) computes with its full 64-bit mantissa.
//
// On x86-64 the engine's float and double arithmetic runs on SSE, whose default
// environment already masks every exception; masking again there changes nothing. The
// call sets the calling thread's environment (the host thread that builds the instance).

// Masks all floating-point exceptions (x87 and SSE) and selects extended precision.
void MaskFloatingPointTraps();
