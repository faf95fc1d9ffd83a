/*
 * Writes a recent-items list into the settings file a SimpleSaveConfig names and reads it back,
 * opening the pack anew for each call. The key is built from the container's name, so containers
 * that share a settings file need different names.
 */
#include "named_objects_container.h"

#include "storage/files/file_system.h"
#include "storage/packed/fpack.h"
#include "storage/system/message_boxes.h"

namespace {
// "Не задано имя для NAMEDOBJECTSCONTAINER" (no name given for the container).
constexpr const char* kNoNameText = "\xcd\xe5 \xe7\xe0\xe4\xe0\xed\xee \xe8\xec\xff \xe4\xeb\xff NAMEDOBJECTSCONTAINER";
}  // namespace

void NAMEDOBJECTSCONTAINER::WarnWhenUnnamed() const {
    if (Name.IsEmpty()) StopMessage(kNoNameText, "Stop");
}

void NAMEDOBJECTSCONTAINER::SaveCfgTo(const SimpleSaveConfig& config) {
    WarnWhenUnnamed();
    if (config.FileName.IsEmpty()) return;
    FPACK file(FPACK::kDiskMode);
    if (file.Open(config.FileName, nullptr, FPACK::kDefaultMaxObjects, false))
        LastOpens.SaveTo(file, Name + kKeySuffix, 0);
}

void NAMEDOBJECTSCONTAINER::LoadCfgFrom(const SimpleSaveConfig& config) {
    WarnWhenUnnamed();
    // Open also serves saving into a new file, so a load checks for the file itself first.
    if (config.FileName.IsEmpty() || !FileExistsW(WideString(config.FileName))) return;
    FPACK file(FPACK::kDiskMode);
    if (file.Open(config.FileName, nullptr, FPACK::kDefaultMaxObjects, false)) LastOpens.LoadFrom(file, Name + kKeySuffix);
}
