#pragma once
// Foreign files made from the public descriptions of their formats, for the import tests:
// a four-channel tracker module ("M.K.") and a SoundFont 2 bank.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ModSample {
    std::string name;
    std::vector<int8_t> frames;  // an even count; at most 131070
    int volume = 64;
    int loopStart = 0;   // frames, even
    int loopLength = 0;  // frames, even; 0 or 2 = no loop
    int finetune = 0;    // -8..7, eighths of a semitone
};

// A module of one pattern whose first row plays sample 1.
std::vector<uint8_t> MakeModFile(const std::vector<ModSample>& samples);

struct Sf2Preset {
    std::string name;
    int bank = 0;
    int program = 0;
};

// A bank of one 16-bit sample (a looped square wave of `frames` frames at 22050 Hz, root
// key 60) played on keys 36..84 by one instrument that every preset uses.
std::vector<uint8_t> MakeSf2File(const std::vector<Sf2Preset>& presets, int frames);

// A bank of one preset (bank 0, program 0) whose instrument plays a stereo pair on every
// key: a left sample of `frames` frames at +0.25 and a right one at -0.5, both looped over
// their second half. The instrument's global zone sets 6 dB attenuation, fine tune +30
// cents, root key 64, a volume envelope of 0.5 s attack, 6 dB sustain and 1 s release;
// its left zone pans -50 % (not hard), the right one +50 %. A third zone plays a mono
// copy of the left sample hard left on key 127 only.
std::vector<uint8_t> MakeStereoSf2File(int frames);

// A DLS collection of one instrument (bank select `bank`, `program`, drum kit or not) with
// one region on keys 40..70 playing a square wave of `frames` 16-bit frames at 22050 Hz,
// unity note 60, looped over frames 50..149.
std::vector<uint8_t> MakeDlsFile(const std::string& name, int bank, int program, bool drums, int frames);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace testing_support
