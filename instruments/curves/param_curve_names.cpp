/*
 * Turns zone loop types and phase numbers into short readable texts, through two independent
 * lookups that share no state.
 */
#include "param_curve_names.h"

#include "param_curve_record.h"

#include <string>

AnsiString GetLoopTypeName(int32_t loopType, bool blankForNone) {
    switch (loopType) {
        case vCZoneRecord::kNoLoop:
            return blankForNone ? "" : "No loop";
        case vCZoneRecord::kForward:
            return "Forward";
        case vCZoneRecord::kPingPong:
            return "Ping pong";
        case vCZoneRecord::kCrossFade:
            return "CrossFade";
        default:
            return "??";
    }
}

AnsiString GetZonePhaseName(int32_t phase) {
    switch (phase) {
        case -1:
            return "None";
        case 0:
            return "No press";
        case 1:
            return "Attack";
        case 2:
            return "Sust.";
        case 3:
            return "Loop";
        default:
            // A phase without a name shows its number, so 7 gives "7".
            return AnsiString(std::to_string(phase));
    }
}
