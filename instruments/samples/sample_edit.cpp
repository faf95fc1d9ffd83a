// vSample::EditData: the editor's wave commands change the data of a sample that may play.
#include "instruments/model/instr.h"
#include "sample.h"
#include "sample_reads.h"

#include <mutex>

void vSample::EditData(const std::function<void()>& change) {
    const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
    if (owner) owner->UnpublishSample(this);
    SetChannelPointers(nullptr, nullptr);
    DetachFromVoices();
    change();
    PrepareData(guardCount);
    if (owner) owner->IndexSamples();
}
