#pragma once
// ENGINEFLAGS: eight switches of an in-place edit engine. A book holds one record and each
// in-place editor its sheets create gets a copy; the editors give the bytes their meaning.
// Bytes 1 and 3 are left to their owner's setting; a new record starts them false.
struct ENGINEFLAGS {
    void Init() {
        flags[0] = false;
        flags[2] = true;
        flags[4] = true;
        flags[5] = false;
        flags[6] = true;
        flags[7] = true;
    }

    bool flags[8] = {false, false, true, false, true, false, true, true};
};
