/*
 * Masks the calling thread's floating-point traps, then adjusts the x87 control word on x86.
 */
#include "floating_point.h"

#include <cfenv>
#include <cstdint>

void MaskFloatingPointTraps() {
    fedisableexcept(FE_ALL_EXCEPT);
#if defined(__i386__) || defined(__x86_64__)
    constexpr uint16_t kAllExceptionMasks = 0x003F;
    constexpr uint16_t kExtendedPrecision = 0x0300;  // precision control: 64-bit mantissa
    uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    // ORing into the word just read keeps its rounding mode.
    control |= kAllExceptionMasks | kExtendedPrecision;
    __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}
