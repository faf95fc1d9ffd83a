// The editor through the VST dispatcher, in a real X server (CTest gives these an X server of their own).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "platform/win/input/headless_input.h"
#include "storage/object_library/obj_lib.h"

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

// Every road by which the editor closes finishes what the user left open, as the editor's own
// close does, while the model stands: a mark typed into the list browser ("pq", the list written
// with "p" by an idle pass before), a group name typed, Pluck's name emptied in its cell (left
// open), and the shared library chosen. The roads: the editor's own close (its question answered
// Yes), the host's close of the editor from a thread of its own while the editor's thread is
// between calls, and the instance closed so. The list file keeps what was typed, Pluck keeps its
// name (saved by Yes), and the instance plays the library chosen.
TEST_F(X11EditorLifeCycle, ClosingFinishesAMarkTypedAndTheSharedLibraryChosen) {
    enum class Road { kOwn, kHostThread, kInstanceClosed };
    enum class Open { kMark, kGroupName, kEmptiedName };
    const Road roads[] = {Road::kOwn, Road::kHostThread, Road::kInstanceClosed};
    const Open edits[] = {Open::kMark, Open::kGroupName, Open::kEmptiedName};
    testing_support::TempDir files;
    for (const Road road : roads)
        for (const Open edit : edits) {
            SCOPED_TRACE(testing::Message() << "road " << static_cast<int>(road) << ", edit " << static_cast<int>(edit));
            const std::filesystem::path root = files.path() / ("Lib" + std::to_string(static_cast<int>(road)) + std::to_string(static_cast<int>(edit)));
            const std::string bank = editor_testing::NamedFolderLibraryBank(root, {"Keys", "Pluck"});
            const std::string kept = (root / "kept.lst").string();
            browser_testing::WriteText(kept, browser_testing::ListText({"A"}, 3));
            MessageBoxScript answers;
            vSampler drums;
            std::strcpy(drums.bankHeader.libraryName, "Drums");
            auto* sampler = new vSampler(SizeRequests::Callback);
            sampler->setChunk(const_cast<char*>(bank.data()), static_cast<VstInt32>(bank.size()), false);
            auto* editor = dynamic_cast<vEditor*>(sampler->editor);
            ASSERT_EQ(Dispatch(*sampler, effEditOpen, host.Parent()), 1);
            TfrmMain* form = editor->Form();
            const HWND window = form->Handle();
            TfrmObjLib* browser = form->ObjLib;
            form->sbShowLoaderClick(nullptr);
            browser->OpenList(AnsiString(kept), true);
            form->FillSharedLibList();
            form->cbUseSharedLib->SetChecked(true);
            // The user's keys, each as the X server's reach the focused window.
            switch (edit) {
                case Open::kMark:
                    browser->sgOList->SetFocus();
                    browser->sgOList->SetRow(2);
                    browser->sgOList->SetCol(2);
                    headless_input::Press(window, 'P', "p");
                    Dispatch(*sampler, effEditIdle);
                    headless_input::Press(window, 'Q', "q");
                    ASSERT_TRUE(browser->sgOList->EditorMode());
                    break;
                case Open::kGroupName:
                    browser->sgGList->SetFocus();
                    headless_input::Press(window, VK_F2);
                    Dispatch(*sampler, effEditIdle);
                    headless_input::Press(window, '2', "2");
                    ASSERT_TRUE(browser->sgGList->EditorMode());
                    break;
                case Open::kEmptiedName:
                    editor_testing::EmptyInstrumentNameCell(form, 2, 5);
                    ASSERT_TRUE(form->sgIList->EditorMode());
                    ASSERT_EQ(form->sgIList->InplaceEditor()->Text(), "");
                    break;
            }
            answers.PushAnswer(IDYES);  // "You have 1 unsaved instruments, save ?", where asked
            if (road == Road::kOwn) {
                Dispatch(*sampler, effEditClose);
            } else {
                std::thread hostThread([&] { Dispatch(*sampler, road == Road::kHostThread ? effEditClose : effClose); });
                hostThread.join();
                if (road == Road::kInstanceClosed) sampler = nullptr;
                // The closed editor's windows go at this thread's next call of an editor.
                Dispatch(drums, effEditIdle);
                EXPECT_FALSE(IsWindow(window));
            }

            vObjLib back;
            back.LoadFromFile(AnsiString(kept), false);
            ASSERT_EQ(back.Groups.count, 1);
            EXPECT_EQ(back.Groups[0]->name.str(), edit == Open::kGroupName ? "A2" : "A");
            EXPECT_EQ(back.Groups[0]->At(1)->Mark.str(), edit == Open::kMark ? "pq" : "");
            if (!sampler) continue;
            EXPECT_EQ(sampler->activeLibrary.load(), drums.ownLibrary.get()) << "the library chosen plays";
            EXPECT_EQ(std::string(sampler->ownLibrary->GetInstr(0, 1)->GetName().c_str()), "Pluck");
            if (road == Road::kOwn && edit == Open::kEmptiedName) {
                vSampler reread;
                reread.SetLibraryPath(root.string().c_str());
                ASSERT_TRUE(reread.LoadStartupPath());
                EXPECT_EQ(std::string(reread.ownLibrary->GetInstr(0, 1)->GetName().c_str()), "Pluck") << "as saved";
            }
            sampler->SetActiveLibrary(sampler->ownLibrary.get());
            delete sampler;
        }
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
