#pragma once
// TfrmDummy: the hidden window of a plug-in instance. It receives the registered messages
// through which the instances of this process, the editor and the tracker host signal each
// other, and it turns the host's idle calls into deferred work: the idle step posts
// messages to this window, and they run on the hub's worker, which pumps its queue.
//
// Registered messages never leave this process: the window model delivers HWND_BROADCAST
// to this process's windows only, and no message carries an address that another
// process would have to read.
//
// Threads: built and destroyed with its instance, on the hub's worker (vLibJoiner), which
// owns the window and runs its posted and sent messages (platform/THREADS.md). Never on the
// audio thread.
#include "platform/win/system/win_types.h"

#include <atomic>
#include <cstdint>

class vSampler;

// The record exchanged with the tracker host to keep the selected instrument in step.
struct vSyncCommand {
    static constexpr uint32_t kTag = 0x63736471;  // "qdsc", lowest byte first
    static constexpr uint8_t kSelectInstrument = 1;
    static constexpr uint8_t kUnloadDiskSamples = 6;

    uint32_t tag = kTag;
    uint8_t command = 0;
    int32_t instrument = 0;  // command 1: row 0..127
    int32_t bank = 0;        // command 1
};

class TfrmDummy {
public:
    // lParam of IdleProcessWnd.
    static constexpr LPARAM kIdleConfigChanged = 1;
    static constexpr LPARAM kIdleRefresh = 2;

    // Registers the six messages and creates the hidden window; no owner instance yet.
    TfrmDummy();
    ~TfrmDummy();
    TfrmDummy(const TfrmDummy&) = delete;
    TfrmDummy& operator=(const TfrmDummy&) = delete;

    HWND Handle() const { return handle; }

    // The idle step (host's non-audio thread; does not block): posts IdleProcessWnd with 1
    // when the configuration changed, then with 2 when the owner's editor wants a refresh.
    void PostIdleMessages();
    // IdleProcessWnd runs its idle work and goes no further; every other message goes to
    // the owner instance first, then to the default procedure.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Saves the owner's hardware settings and makes every other instance re-read them.
    void OnIdleConfigChanged();
    // Brings the owner's active library in line with its link.
    void OnIdleRefresh();

    vSampler* ownerInstance = nullptr;
    UINT msgCfgChanged = 0;
    UINT msgSharesChanged = 0;
    UINT msgProcessSyncCommand = 0;
    UINT msgProcessImport = 0;
    UINT msgIdleProcessWnd = 0;
    UINT msgAcceptQuendlorWnd = 0;
    // Set by the editor when a hardware setting changed; cleared by the idle step.
    std::atomic<bool> cfgChanged{false};
    vSyncCommand syncRecord;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle = nullptr;
};
