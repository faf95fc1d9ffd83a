#pragma once
// A tempo in beats per minute gives the seconds of a beat; a thirty-second note is 1/32 of it.
inline constexpr float kSecondsPerMinute = 60.0f;
inline constexpr float kThirtySecond = 0.03125f;
