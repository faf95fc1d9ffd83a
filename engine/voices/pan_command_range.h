#pragma once
// Pan command values: 35 is the full swing to one side.
inline constexpr float kPanCommandRange = 35.0f;
