// Notes played from the editor: queued for the engine's audio thread as VST events on MIDI
// channel 16, after a host command that chooses the zone and profile and the bank and
// program of the current instrument.
#include <cstring>
#include <mutex>

#include "controls/charts/chart_ext.h"
#include "editor/curve_editor/curve_editor_form.h"
#include "editor/keyboard/keyboard_form.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample_reads.h"
#include "main_core.h"
#include "main_form.h"

namespace {

constexpr uint16_t kHostCommandType = 129;
constexpr uint16_t kAuditionChannel = 15;
constexpr uint8_t kChooseZoneAndProfile = 22;
constexpr uint8_t kPreviewZone = 255;
// The size field of an event counts the bytes after type and size.
constexpr int32_t kEventByteSize = sizeof(VstMidiEvent) - 8;

VstMidiEvent MidiEvent(uint8_t status, int data1, int data2) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = kEventByteSize;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1 & 127);
    event.midiData[2] = static_cast<char>(data2 & 127);
    return event;
}

VstMidiEvent HostCommand(uint8_t zone, uint8_t profile) {
    uint8_t bytes[sizeof(VstMidiEvent)] = {};
    std::memcpy(bytes, &kHostCommandType, 2);
    std::memcpy(bytes + 2, &kAuditionChannel, 2);
    std::memcpy(bytes + 4, &kEventByteSize, 4);
    bytes[8] = kChooseZoneAndProfile;
    bytes[10] = zone;
    bytes[11] = profile;
    VstMidiEvent event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}

}  // namespace

void TfrmMain::AuditionNoteOn(int note, int velocity) {
    if (note >= 0) FocusIfPossible();
    else note = -note;
    if (CurInstr < 0 || !Sampler) return;
    const int zone = WaveEd ? WaveEd->ActiveZoneId() : -1;
    const uint8_t selector = IsPreviewFocused() ? kPreviewZone : static_cast<uint8_t>(zone >= 0 ? zone + 1 : 0);
    Sampler->QueueMidiEvent(HostCommand(selector, static_cast<uint8_t>(CurProf)));
    Sampler->QueueMidiEvent(MidiEvent(0xBF, 32, CurBank));
    Sampler->QueueMidiEvent(MidiEvent(0xCF, CurInstr, 0));
    Sampler->QueueMidiEvent(MidiEvent(0x9F, note, velocity));
    RequestUnreadWaves(true);
}

void TfrmMain::RequestUnreadWaves(bool clicked) {
    // The wave panel shows the waves once the worker has read them; the user-interface thread
    // goes on meanwhile.
    vInstr* instr = GetCurrentInstr();
    const std::unique_lock<vSampleReads::vGate> reads(vSampleReads::Gate(), std::try_to_lock);
    UnrequestedWaves = reads.owns_lock() ? std::nullopt : std::optional<bool>(clicked);
    if (!reads.owns_lock() || !instr || !instr->HasDelayedSamples()) return;
    instr->RequestDelayedSamples();
    if (!clicked) return;
    AuditionedInstr = instr;
    AuditionX = Keyb ? Keyb->MouseDownX : 0;
    AuditionY = Keyb ? Keyb->MouseDownY : 0;
}

void TfrmMain::ShowAuditionedWaves() {
    vInstr* instr = GetCurrentInstr();
    // Another instrument is shown now: it shows its own waves.
    if (instr != AuditionedInstr || !instr) {
        AuditionedInstr = nullptr;
        return;
    }
    if (instr->ReadsUnderWay()) return;
    AuditionedInstr = nullptr;
    Core->Updating = 1;
    try {
        chAMouseDown(chA, mbLeft, 0, AuditionX, AuditionY);
        chAMouseUp(chA, mbLeft, 0, AuditionX, AuditionY);
        if (ActivePat) {
            SelectPat(ActivePat);
            SelectWaveOfActivePat();
        }
    } catch (...) {
        Core->Updating = 0;
        throw;
    }
    Core->Updating = 0;
}

void TfrmMain::AuditionNoteOff(int note, int velocity) {
    if (Sampler) Sampler->QueueMidiEvent(MidiEvent(0x8F, note, velocity));
}
