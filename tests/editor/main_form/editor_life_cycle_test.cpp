// The editor through the VST dispatcher, in a real X server (CTest gives these an X server of their own).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "editor/form_fixture.h"
#include "x11_host.h"
#include "editor/object_library/object_library_form.h"
#include "editor/object_library/list_texts.h"
#include "support/temp_dir.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/frm_dummy.h"
#include "engine/host_interface/registry_settings.h"
#include "platform/vst/aeffectx.h"

namespace {

using editor_testing::FormTest;

struct SizeRequests {
    static VstIntPtr Callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float) {
        if (opcode == audioMasterSizeWindow) asked.push_back({index, static_cast<int>(value)});
        return opcode == audioMasterVersion ? 2400 : 0;
    }
    static inline std::vector<std::pair<int, int>> asked;
};

AEffEditor* MakeEditor(AudioEffect* effect) { return new vEditor(effect); }

class X11EditorLifeCycle : public testing::Test {
protected:
    void SetUp() override {
        if (!host.Available()) {
            if (std::getenv("BROVANTA_X11_REQUIRED")) FAIL() << "the virtual X server cannot be reached";
            GTEST_SKIP() << "no X display; CTest runs these tests with an X server of its own";
        }
        InstallEditorFactory(MakeEditor);
    }
    void TearDown() override { InstallEditorFactory(nullptr); }

    static VstIntPtr Dispatch(vSampler& sampler, VstInt32 opcode, void* ptr = nullptr) {
        AEffect* effect = sampler.getAeffect();
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }

    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    X11Host host;
};

TEST_F(X11EditorLifeCycle, OpenCloseAndIdleThroughTheDispatcher) {
    SizeRequests::asked.clear();
    vSampler sampler(SizeRequests::Callback);
    auto* editor = dynamic_cast<vEditor*>(sampler.editor);
    ASSERT_NE(editor, nullptr);
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(sampler, effEditGetRect, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);

    Dispatch(sampler, effEditClose);  // no form: nothing happens
    EXPECT_EQ(editor->Form(), nullptr);
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    TfrmMain* form = editor->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Sampler, &sampler);
    EXPECT_EQ(form->CurInstr, 0);
    ASSERT_EQ(SizeRequests::asked.size(), 1u);
    EXPECT_EQ(SizeRequests::asked[0], (std::pair<int, int>{800, 600}));
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    EXPECT_EQ(editor->Form(), form) << "a second open keeps the form";
    EXPECT_EQ(editor->FormHandle(), form->Handle());
    EXPECT_EQ(SizeRequests::asked.size(), 1u);
    Dispatch(sampler, effEditIdle);

    editor->SetGain(3, 1);
    EXPECT_EQ(sampler.getParameter(0), 1.0f);
    Dispatch(sampler, effEditClose);
    EXPECT_EQ(editor->Form(), nullptr);
    EXPECT_EQ(editor->FormHandle(), nullptr);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
        Dispatch(sampler, effEditIdle);
        Dispatch(sampler, effEditClose);
    }
}

// The engine's calls reach the form only while it is open, and only at its idle call, also
// when they come from another thread.
TEST_F(X11EditorLifeCycle, EngineCallsAreSkippedWhileClosedAndServedAtIdle) {
    vSampler sampler(SizeRequests::Callback);
    auto* editor = dynamic_cast<vEditor*>(sampler.editor);
    for (int bank : {0, 1}) {
        auto* instr = new vInstr(&sampler);
        instr->GetOrCreateProfile(0, "main");
        instr->SetName(bank ? "Bass" : "Piano");
        sampler.ownLibrary->AddInstr(instr);
        sampler.ownLibrary->PlaceInstr(instr, bank, 5);
    }
    editor->InstrumentChosen(5, 1);
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    Dispatch(sampler, effEditIdle);
    TfrmMain* form = editor->Form();
    EXPECT_EQ(form->cbBankSel->ItemIndex(), 0) << "the call made while closed is gone";

    std::thread other([&] { editor->InstrumentChosen(5, 1); });
    other.join();
    EXPECT_EQ(form->cbBankSel->ItemIndex(), 0) << "nothing before the idle call";
    Dispatch(sampler, effEditIdle);
    EXPECT_EQ(form->cbBankSel->ItemIndex(), 1);
    EXPECT_EQ(form->CurInstr, 5);
    EXPECT_EQ(form->sgIList->GetCell(1, 6), "Bass");

    // A bank chunk restored on a host thread refreshes the list at the next idle.
    void* data = nullptr;
    const VstInt32 size = sampler.getChunk(&data, false);
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    sampler.ownLibrary->GetInstr(1, 5)->SetName("Renamed");
    form->FillInstrNames();
    std::thread restorer([&] { sampler.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), false); });
    restorer.join();
    EXPECT_EQ(form->sgIList->GetCell(1, 6), "Renamed");
    Dispatch(sampler, effEditIdle);
    EXPECT_EQ(form->sgIList->GetCell(1, 6), "Bass");
    Dispatch(sampler, effEditClose);
}

// Destroying the plug-in with its editor open closes the editor before the record is
// written: what the browser showed reaches the registry.
TEST_F(X11EditorLifeCycle, ThePluginDestroyedWithItsEditorOpenStoresTheBrowserState) {
    auto* sampler = new vSampler(SizeRequests::Callback);
    auto* editor = dynamic_cast<vEditor*>(sampler->editor);
    ASSERT_EQ(Dispatch(*sampler, effEditOpen, host.Parent()), 1);
    testing_support::TempDir lists;
    const std::string kept = lists.file("kept.lst");
    browser_testing::WriteText(kept, browser_testing::ListText({"a", "b", "c"}, 5));
    editor->Form()->ObjLib->OpenList(AnsiString(kept), true);
    editor->Form()->ObjLib->SelectRows(2, 4);
    delete sampler;
    const auto stored = sampler_testing::ReadSetting(kFormCfgValueName);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->bytes.size(), FormCfgRecord::kSize);
    uint8_t bytes[FormCfgRecord::kSize];
    std::memcpy(bytes, stored->bytes.data(), sizeof bytes);
    FormCfgRecord record;
    FormCfgFromBytes(bytes, record);
    EXPECT_EQ(std::string(record.listPath), kept);
    EXPECT_EQ(record.groupRow, 2);
    EXPECT_EQ(record.objectRow, 4);
}

// Closing the editor finishes what its idle pass would finish later: a mark typed into the list
// browser, its cell left open, reaches the list file, and the shared library chosen is the one
// the instance plays from.
TEST_F(X11EditorLifeCycle, ClosingFinishesAMarkTypedAndTheSharedLibraryChosen) {
    vSampler sampler(SizeRequests::Callback), drums;
    std::strcpy(drums.bankHeader.libraryName, "Drums");
    auto* editor = dynamic_cast<vEditor*>(sampler.editor);
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    TfrmMain* form = editor->Form();
    testing_support::TempDir lists;
    const std::string kept = lists.file("kept.lst");
    browser_testing::WriteText(kept, browser_testing::ListText({"A"}, 3));
    TfrmObjLib* browser = form->ObjLib;
    browser->OpenList(AnsiString(kept), true);
    browser->sgOList->SetFocus();
    browser->sgOList->SetRow(2);
    browser->sgOList->SetCol(2);
    browser->sgOList->Perform(WM_KEYDOWN, 'X', 0);
    ASSERT_TRUE(browser->sgOList->EditorMode());
    browser->sgOList->InplaceEditor()->Perform(WM_CHAR, 'y', 0);
    form->FillSharedLibList();
    form->cbUseSharedLib->SetChecked(true);
    Dispatch(sampler, effEditClose);

    vObjLib back;
    back.LoadFromFile(AnsiString(kept), false);
    ASSERT_EQ(back.Groups.count, 1);
    EXPECT_EQ(back.Groups[0]->At(1)->Mark.str(), "xy");
    EXPECT_EQ(sampler.activeLibrary.load(), drums.ownLibrary.get());
    sampler.SetActiveLibrary(sampler.ownLibrary.get());
}

// The opening gives the browser the list another editor shared, and the record's list in its
// place when the record names one.
TEST_F(X11EditorLifeCycle, OpeningShowsTheSharedListUnlessTheRecordNamesOne) {
    vSampler sampler(SizeRequests::Callback);
    auto* editor = dynamic_cast<vEditor*>(sampler.editor);
    GetLibJoiner()->SetSharedListText(browser_testing::ListText({"Bank1"}, 2).c_str());
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    ASSERT_EQ(editor->Form()->ObjLib->Lib.Groups.count, 1);
    EXPECT_EQ(editor->Form()->ObjLib->Lib.Groups[0]->name.str(), "Bank1");
    EXPECT_TRUE(editor->Form()->ObjLib->Lib.FileName.IsEmpty());
    Dispatch(sampler, effEditClose);
    testing_support::TempDir lists;
    const std::string mine = lists.file("mine.lst");
    browser_testing::WriteText(mine, browser_testing::ListText({"Mine"}, 1));
    std::strcpy(sampler.formCfg.listPath, mine.c_str());
    ASSERT_EQ(Dispatch(sampler, effEditOpen, host.Parent()), 1);
    EXPECT_EQ(editor->Form()->ObjLib->Lib.FileName.str(), mine);
    Dispatch(sampler, effEditClose);
    GetLibJoiner()->SetSharedListText("");
}

}  // namespace
