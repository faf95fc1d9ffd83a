// Recording the inputs into an instrument folder: the tracker host's command 6 starts or
// stops the instance's recorder, and its notifications go to the host's window.
//
// What the host names is held to safe forms: the file name is one plain name, the folder
// one letter and two digits; folders are created only inside the library root, and a file
// in the way is replaced only when it is a WAVE file. A start that breaks one of them is
// refused and leaves the recording under way as it is.
//
// Non-audio threads. The recorder is disarmed (and the audio call under way waited for)
// before anything of it is touched here, but for the frames the audio thread queued, which
// the hub's worker writes into the file while it records (ServeRecorder).
#include "engine/library/library_folder_names.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample_settings_text.h"
#include "platform/text/paths.h"
#include "platform/win/windows/windows_model.h"
#include "storage/files/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The notifications: WM_USER + 1 with this lParam; wParam tells which.
constexpr UINT kRecorderMessage = WM_USER + 1;
constexpr LPARAM kRecorderTag = 1357;
constexpr WPARAM kInputsSilent = 0;
constexpr WPARAM kCaptureFinished = 1;
// The name piece in front of a file name made of the settings text alone, so that the
// library loader reads the text back as settings.
constexpr char kRecordingName[] = "Recording";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "%c%02d": the folder name of an instrument folder.
bool IsFolderField(const char* name) {
    return IsLetter(name[0]) && IsDigit(name[1]) && IsDigit(name[2]) && name[3] == '\0';
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The path up to its last separator; empty when it has none.
AnsiString FolderOf(const AnsiString& path) {
    const std::string& text = path.str();
    size_t end = text.size();
    while (end > 0 && !IsPathSeparator(text[end - 1])) --end;
    return end > 1 ? AnsiString(text.substr(0, end - 1)) : AnsiString();
}

// Lower case, "\" for every separator.
std::string Comparable(const AnsiString& path) {
    std::string text = path.LowerCase().str();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

// The folder lies under the root and climbs out of it nowhere.
bool IsInside(const AnsiString& folder, const AnsiString& root) {
    const std::string f = Comparable(folder) + "\\";
    const std::string r = Comparable(root) + "\\";
    return f.size() > r.size() && f.compare(0, r.size(), r) == 0 && f.find("\\..\\") == std::string::npos;
}

// Nothing is at the path, or a WAVE file is ("RIFF", size, "WAVE").
bool MayReplace(const AnsiString& path) {
    const std::string onDisk = winpath::ForOpening(path.str());
    struct stat info {};
    if (lstat(onDisk.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISREG(info.st_mode)) return false;
    char head[12] = {};
    FILE* file = std::fopen(onDisk.c_str(), "rb");
    if (!file) return false;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

}  // namespace

AnsiString vSampler::GetRecordFileName(const vCaptureSettings& settings) const {
    if (settings.fullPath[0] != '\0') return AnsiString(settings.fullPath);
    if (!IsFolderField(settings.folderName)) return AnsiString();
    qx name;
    if (settings.fileName[0] != '\0') {
        name = SafePathComponent(qx(settings.fileName));
    } else {
        qx text;
        FormatSampleSettings(text, settings.keyLow, settings.keyHigh, settings.velocityLow, settings.velocityHigh,
                             settings.rootKey, vSampleTail());
        name = qx(kRecordingName) + qx(",") + text;
    }
    return GetFolderOfName(qx(settings.folderName)) + "\\" + name.ToAnsiString() + ".wav";
}

VstInt32 vSampler::ControlRecorder(const vCaptureSettings& settings) {
    const std::lock_guard<std::mutex> hold(recorderControl);
    const int32_t action = settings.subCommand;
    if (action == vCaptureSettings::kStop) {
        DisarmRecorder();
        recorder.Finish();
        return 1;
    }
    if (action != vCaptureSettings::kStart && action != vCaptureSettings::kCleanAndStart) return 1;

    const AnsiString file = GetRecordFileName(settings);
    const AnsiString folder = FolderOf(file);
    const bool creates = !settings.monitorOnly;
    if (!vWaveCapturer::Accepts(settings) || (creates && (file.Length() == 0 || !MayReplace(file)))) return 1;

    DisarmRecorder();
    recorder.Finish();
    if (action == vCaptureSettings::kCleanAndStart && IsFolderField(settings.folderName))
        DirectoryClean(GetFolderOfName(qx(settings.folderName)), "*.wav", false);
    if (creates && folder.Length() > 0 && IsInside(folder, GetLibraryRoot())) ForceDirs(qx(folder));
    if (recorder.Start(settings, file)) activeRecorder.store(&recorder, std::memory_order_release);
    return 1;
}

void vSampler::DisarmRecorder() {
    if (activeRecorder.exchange(nullptr, std::memory_order_acq_rel)) audioFence.Wait();
    TakeRecorderNotices();
}

void vSampler::ServeRecorder() {
    const std::lock_guard<std::mutex> hold(recorderControl);
    recorder.Drain();
    TakeRecorderNotices();
}

void vSampler::TakeRecorderNotices() {
    const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(recorder.settings.hostWindow));
    if (recorder.TakeSilenceNotice()) PostMessageA(window, kRecorderMessage, kInputsSilent, kRecorderTag);
    if (recorder.TakeEnd()) {
        // The audio thread left the recorder when it reported the end.
        recorder.Finish();
        PostMessageA(window, kRecorderMessage, kCaptureFinished, kRecorderTag);
    }
}
