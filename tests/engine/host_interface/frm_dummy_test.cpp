/*
 * Tests the hidden window through which a sampler instance receives broadcasts, idle work and
 * commands from a tracker host. An idle call on an instance posts messages, and a shared worker
 * handles them: it saves changed settings, passes them to the other instances and follows links
 * between libraries. Tests that go through Idle() therefore wait for the worker before they look
 * at results, while those that use SendMessageA can look at once, since it returns after the
 * message is handled.
 */
#include "engine/host_interface/frm_dummy.h"

#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/win/windows/windows_model.h"
#include "host_idle.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

namespace {

using sampler_testing::ReadSetting;
using sampler_testing::ScopedConfigHome;

struct HiddenWindow : testing::Test {
    // The temporary configuration home is a member, so it is in place before messages are pumped
    // here.
    HiddenWindow() { PumpWindowMessages(); }
    ScopedConfigHome home;
};

TEST_F(HiddenWindow, RegistersItsMessagesAndStaysHidden) {
    vSampler sampler;
    const TfrmDummy& form = *sampler.dummyForm;
    // Windows gives the same number for the same name throughout a session, so registering the
    // name again yields the form's own value.
    EXPECT_EQ(form.msgCfgChanged, RegisterWindowMessageA("TolvBrovantaCfgChangedMessage"));
    EXPECT_EQ(form.msgSharesChanged, RegisterWindowMessageA("TolvBrovantaSharesChangedMessage"));
    EXPECT_EQ(form.msgProcessImport, RegisterWindowMessageA("TolvBrovantaProcessImportMessage"));
    EXPECT_EQ(form.msgProcessSyncCommand, RegisterWindowMessageA("TolvBrovantaProcessSyncCommandMessage"));
    EXPECT_EQ(form.msgAcceptQuendlorWnd, RegisterWindowMessageA("TolvBrovantaAcceptQuendlorWndMessage"));
    EXPECT_EQ(form.msgIdleProcessWnd, RegisterWindowMessageA("TolvBrovantaIdleProcessWndMessage"));
    // Registered messages are numbered from 0xC000 up, and a failed registration gives 0.
    EXPECT_GE(form.msgCfgChanged, 0xC000u);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(GetParent(form.Handle()), nullptr) << "top-level, so broadcasts reach it";
    EXPECT_EQ(form.syncRecord.tag, vSyncCommand::kTag);
    EXPECT_FALSE(form.cfgChanged);

    const HWND handle = form.Handle();
    // Windows lets a window be destroyed only by the thread that created it, so the form is
    // released on the worker. The handle was copied first because the reference to the form
    // dangles afterwards.
    GetLibJoiner()->RunOnWorker([&] { sampler.dummyForm.reset(); });
    EXPECT_FALSE(IsWindow(handle)) << "the window goes with the form";
}

TEST_F(HiddenWindow, AChangedConfigurationIsSavedAndSpreadByTheWorker) {
    vSampler first;
    vSampler second;
    first.hardSet.tickLength = 64;
    first.dummyForm->cfgChanged = true;

    Idle(first);  // posts the idle messages; the hub's worker runs them
    EXPECT_FALSE(first.dummyForm->cfgChanged);
    GetLibJoiner()->WaitForWorker();
    const auto stored = ReadSetting("BrovantaHardSet");
    ASSERT_TRUE(stored);
    // 64 fits in one byte, so comparing this byte of the stored record is enough.
    EXPECT_EQ(stored->bytes[4], 64);
    EXPECT_EQ(second.hardSet.tickLength, 64);
    second.TakeSettingRequests();  // the audio thread's next call takes the timing over
    EXPECT_EQ(second.samplesPerTick, 64);
}

TEST_F(HiddenWindow, ARefreshFollowsTheLink) {
    vSampler first;
    vSampler second;
    // Cleared so that the true found at the end must come from the announcement.
    first.editorRefresh = false;
    second.bankHeader.linkId = first.bankHeader.instanceId;
    second.editorRefresh = true;
    // The idle call takes the request; the worker, woken at once, may already have set it
    // again with the switch's announcement, so it is not looked at here.
    Idle(second);
    GetLibJoiner()->WaitForWorker();
    // The linked instance plays the other's library object itself, not a copy.
    EXPECT_EQ(second.activeLibrary, first.ownLibrary.get());
    // The switch was announced during that round; the announcement runs at the next one.
    GetLibJoiner()->WaitForWorker();
    EXPECT_TRUE(first.editorRefresh) << "the switch reached every instance as SharesChanged";
}

TEST_F(HiddenWindow, IdleMessagesWithOtherParametersDoNothing) {
    vSampler sampler;
    const TfrmDummy& form = *sampler.dummyForm;
    EXPECT_EQ(SendMessageA(form.Handle(), form.msgIdleProcessWnd, 0, 3), 0);
    EXPECT_FALSE(ReadSetting("BrovantaHardSet"));
    // The right parameter alone brings the save; cfgChanged was not set here.
    SendMessageA(form.Handle(), form.msgIdleProcessWnd, 0, TfrmDummy::kIdleConfigChanged);
    EXPECT_TRUE(ReadSetting("BrovantaHardSet"));
}

TEST_F(HiddenWindow, TheTrackerHostIsRememberedByEveryInstance) {
    vSampler first;
    vSampler second;
    // A made-up value will do, as it is merely stored and compared.
    const HWND hostWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x4321));
    SendMessageA(HWND_BROADCAST, first.dummyForm->msgAcceptQuendlorWnd, 0, reinterpret_cast<LPARAM>(hostWindow));
    EXPECT_EQ(first.hostWindow, hostWindow);
    EXPECT_EQ(second.hostWindow, hostWindow);
    EXPECT_FALSE(first.hostEdition) << "the module is no tracker edition";
}

TEST_F(HiddenWindow, TheHostsSyncCommandSelectsAnInstrument) {
    vSampler sampler;
    vSyncCommand record;
    record.command = vSyncCommand::kSelectInstrument;
    record.instrument = 17;
    record.bank = 2;
    const UINT message = sampler.dummyForm->msgProcessSyncCommand;
    // The same selection under a foreign tag, and then a null pointer: both have to leave the
    // selection at 0.
    vSyncCommand foreign = record;
    foreign.tag = 0x12345678;
    SendMessageA(sampler.dummyForm->Handle(), message, 0, reinterpret_cast<LPARAM>(&foreign));
    SendMessageA(sampler.dummyForm->Handle(), message, 0, 0);
    EXPECT_EQ(sampler.bankHeader.selectedInstrument, 0);
    // The record can live on the stack because SendMessageA does not return before the window has
    // read it.
    SendMessageA(sampler.dummyForm->Handle(), message, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(sampler.bankHeader.selectedInstrument, 17);
    EXPECT_EQ(sampler.bankHeader.selectedBank, 2);
}

}  // namespace
