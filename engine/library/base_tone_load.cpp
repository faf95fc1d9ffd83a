// The base-tone instrument: loaded from the ".wav" or ".qdi" file the hardware settings
// name, once per change of that path.
#include "engine/host_interface/shared_records.h"
#include "lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/live_edit/audio_readers.h"
#include "instruments/model/instr.h"
#include "platform/text/paths.h"
#include "storage/files/dfile.h"

#include <cstring>

#include <sys/stat.h>

namespace {

// Frames of a base-tone wave file kept at most.
constexpr int32_t kBaseToneFrames = 4194304;

}  // namespace

void vSampler::LoadBaseToneInstr(bool force) {
    if (!baseToneInstr) return;
    const HardSetRecord settings = HardSetOf(*this);
    const AnsiString path(settings.baseTonePath,
                          static_cast<int>(strnlen(settings.baseTonePath, sizeof settings.baseTonePath)));
    if (!force && baseTonePath == qx(path)) return;
    const std::string lower = path.LowerCase().str();
    const bool wave = lower.ends_with(".wav");
    if (!wave && !lower.ends_with(".qdi")) return;
    // The load rewrites the header a note-on reads: no note finds the instrument meanwhile,
    // and the note-ons under way are over first.
    baseToneLoading.store(true, std::memory_order_seq_cst);
    vAudioReaders::WaitForAudioCalls();
    if (vLibJoiner* hub = GetLibJoiner()) hub->ReleaseInstr(baseToneInstr.get(), this, true);
    if (wave) {
        baseToneInstr->LoadWave(0, path, nullptr, nullptr, kBaseToneFrames);
    } else {
        // Assign would make a missing file: only an existing one is opened.
        struct stat info {};
        dFile file;
        if (stat(winpath::ForOpening(path.str()).c_str(), &info) == 0 && S_ISREG(info.st_mode) && file.Assign(path) == 0)
            baseToneInstr->LoadFromFile(file);
    }
    baseToneLoading.store(false, std::memory_order_release);
    baseTonePath = qx(path);
}
