// The tracker host's commands, passed through setChunk as a "cmnd" record (host_command.h).
// Commands 1, 4 and 5 only store a value whose effect comes later: the link at the next
// idle call, the converter path at the next converter load, the host window at the next
// sync command. Command 0 hands over a converter object of the host holding an opened
// module, which replaces the own library unless its import is refused (answer 0). Command
// 6 starts or stops the input recorder; it answers 1 whatever the recorder made of it.
#include "host_command.h"
#include "shared_records.h"
#include "tolvsampler.h"

#include <cstring>
#include <string>

namespace {

constexpr char kImportRefused[] = "Import refused: ";

}  // namespace

VstInt32 vSampler::RunHostCommand(void* record) {
    if (!record) return 0;
    vHostCommand command(record);
    if (!command.IsCommand()) return 0;
    switch (command.Code()) {
        case vHostCommand::kImportModule: {
            auto* converter = reinterpret_cast<vConverter*>(static_cast<uintptr_t>(command.Converter()));
            if (!converter) return 0;
            // A refused import leaves the library as it was and says why in the error text,
            // which a later import clears.
            std::string refusal;
            try {
                if (!ImportModule(converter, -1, -1, nullptr, &refusal) && !refusal.empty()) {
                    statusText = AnsiString(kImportRefused) + refusal.c_str();
                    return 0;
                }
            } catch (...) {
            }
            statusText = qx();
            return 1;
        }
        case vHostCommand::kLinkLibrary:
            ChangeBankHeader(*this, [&command](vBankHeader& header) { header.linkId = command.Stamp(); });
            editorRefresh = true;
            return 1;
        case vHostCommand::kTellStamp:
            command.SetStamp(BankHeaderOf(*this).instanceId);
            return 1;
        case vHostCommand::kSetConverterPath: {
            AnsiString path;
            if (!command.ConverterPath(path)) return 0;
            converterPath = path;
            return 1;
        }
        case vHostCommand::kAcceptHostWindow:
            hostWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(command.HostWindow()));
            hostEdition = true;
            return 1;
        case vHostCommand::kControlRecorder: {
            const auto* block = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(command.CaptureBlock()));
            if (!block) return 1;
            uint8_t bytes[vCaptureSettings::kWireSize];
            std::memcpy(bytes, block, sizeof bytes);
            vCaptureSettings settings;
            settings.ReadFrom(bytes);
            return ControlRecorder(settings);
        }
        case vHostCommand::kReloadStartupPath:
            StopAllVoices();
            editorRefresh = true;
            LoadStartupPath();
            return 1;
        default:
            return 0;
    }
}
