// The editor's commands that ask and then act, while a host thread restores a bank naming
// another library folder between the question and the answer (in the question's rounds, as the
// editor's modal loops let it). The answer acts on nothing the question did not name, says so,
// and writes and deletes nothing in either library; the close question about unsaved
// instruments holds the restore back until it is answered and saves what it counted. Without
// the restore each command acts. Through the handlers, inside an editor call and its pass, as
// the host's idle call runs them; the real window's road is x11_asked_model_test.cpp.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "editor/curve_editor/curve_editor_form.h"
#include "editor/editor_calls.h"
#include "editor/form_fixture.h"
#include "editor/main_form/shown_model.h"
#include "editor/object_library/list_texts.h"
#include "editor/object_library/object_library_form.h"
#include "editor/settings/path_field.h"
#include "engine/host_interface/restore_holds.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/host_interface/shared_records.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/win/input/clipboard.h"
#include "platform/text/codepage.h"
#include "platform/win/input/user_input.h"
#include "storage/files/dfile.h"
#include "support/file_bytes.h"
#include "support/watchdog.h"

namespace {
// Its own names: the folder's tests are built in batches.
namespace asked_model {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// Answers every box and file dialog: the question asked (a box whose text holds `question`, or
// any file dialog when it is empty) is answered Yes (or with `chosen`) after `between` ran;
// every other box is answered as headless and only recorded, and with a question, a file dialog
// gets `chosen` (cancelled when it is empty).
class Answers : public MessageBoxPresenter, public FileDialogPresenter {
public:
    Answers(std::string question, std::string chosen, std::function<void()> between)
        : question_(std::move(question)), chosen_(std::move(chosen)), between_(std::move(between)),
          boxesBefore_(SetMessageBoxPresenter(this)), dialogsBefore_(SetFileDialogPresenter(this)) {}
    ~Answers() override {
        SetMessageBoxPresenter(boxesBefore_);
        SetFileDialogPresenter(dialogsBefore_);
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    int Present(const MessageBoxRequest& request) override {
        boxes.push_back(request.text);
        if (question_.empty() || request.text.find(question_) == std::string::npos) {
            if (onOther) onOther();
            return HeadlessMessageBoxAnswer(request.flags);
        }
        between_();
        return IDYES;
    }
    void Beep(UINT) override {}
    FileDialogAnswer Present(const FileDialogRequest&) override {
        ++dialogs;
        if (!question_.empty()) return chosen_.empty() ? FileDialogAnswer{} : FileDialogAnswer{true, {AnsiString(chosen_.c_str())}, 0};
        between_();
        return {true, {AnsiString(chosen_.c_str())}, 0};
    }

    std::vector<std::string> boxes;
    int dialogs = 0;
    // Runs while any other box is up.
    std::function<void()> onOther;

private:
    std::string question_, chosen_;
    std::function<void()> between_;
    MessageBoxPresenter* boxesBefore_;
    FileDialogPresenter* dialogsBefore_;
};

class AskedModel : public editor_testing::FormTest {
protected:
    // A new form on the instance, which lists library A.
    void Renew(bool memory) {
        delete form;
        restored = false;
        fs::remove_all(files.path() / "libA");
        fs::remove_all(files.path() / "libB");
        for (const char* name : {"pluck.qdi", "pluck.wav", "dropped.qdi"}) fs::remove(files.file(name));
        sampler.ClearLibrary(true, true);
        form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
        OpenLibraries(memory);
    }
    // Library A ("Keys", "Pluck") is the instance's, in its folder or (memory) in the bank
    // itself; library B ("Bass", "Drum") is the one the host's restore names.
    void OpenLibraries(bool memory) {
        libA = files.path() / "libA";
        libB = files.path() / "libB";
        const std::string bankA = editor_testing::NamedFolderLibraryBank(libA, {"Keys", "Pluck"});
        bankB = editor_testing::NamedFolderLibraryBank(libB, {"Bass", "Drum"});
        if (memory) {
            fs::remove_all(libA);
            Place(0, 0, "Keys", 1);
            Place(0, 1, "Pluck", 1);
        } else {
            sampler.setChunk(const_cast<char*>(bankA.data()), static_cast<VstInt32>(bankA.size()), false);
        }
        Open();
        form->ShowInstrument(0, true);
        beforeA = editor_testing::FilesUnder(libA);
        beforeB = editor_testing::FilesUnder(libB);
    }
    // The host's restore of bank B on a thread of its own, started within the question while
    // its loop runs rounds, until it came back or (held) waits for the question.
    void RestoreDuringRounds(bool held) {
        host = std::thread([this] {
            sampler.setChunk(const_cast<char*>(bankB.data()), static_cast<VstInt32>(bankB.size()), false);
            restored = true;
        });
        while (!restored && !(held && vRestoreHold::Waiting() > 0)) {
            RunModalLoopStep();
            std::this_thread::yield();
        }
    }
    // The item of a popup menu chosen as the user chooses it; `between` runs while the menu's
    // rounds are under way, and the item's command from the pump after them.
    void ChooseFromMenu(TPopupMenu* menu, TMenuItem* item, const std::function<void()>& between) {
        constexpr int kChosenTag = 31;
        PopupMenuScript menus;
        item->Tag = kChosenTag;
        menus.PushChoice(kChosenTag);
        menu->Popup(0, 0);
        between();
        PumpWindowMessages();
    }
    // Files dropped from the shell on a row of a list.
    static void DropFiles(TVStringGrid* list, int row, std::initializer_list<std::string> paths,
                          void (TfrmMain::*accept)(TVStringGrid*, POINT, FOBJLIST<WideString>&), TfrmMain* form) {
        FOBJLIST<WideString> names;
        for (const std::string& path : paths) names.Append(new WideString(AnsiString(path.c_str())));
        const TRect cell = list->CellRect(1, row);
        (form->*accept)(list, POINT{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}, names);
    }
    // The list browser shown with one entry, the file at the path, its row selected.
    void BrowserOffers(const std::string& path) {
        form->sbShowLoaderClick(nullptr);
        const std::string list = "<GRP name=\"Sounds\">\nNew*1 Kb*" + path + "***1\n</GRP>\n";
        form->ObjLib->OpenList(AnsiString(list.c_str()), false);
        form->ObjLib->sgOList->SetRow(1);
    }
    // Pluck's row selected, Keys still shown.
    void SelectPluck() {
        form->sgIList->SetRow(2);
        form->sgIList->SetSelection(TGridRect{1, 2, 1, 2});
    }
    // Shows Pluck, its wave row current.
    void ShowPluck() {
        form->sgIList->SetRow(2);
        form->ShowInstrument(1, true);
        form->CurWave = 0;
    }
    // The list's name editor opened on its current row, and what another program copied, "Zü",
    // pasted at the end of the name with Ctrl+V: the library's code page has no "ü".
    void PasteIntoName(TVStringGrid* grid, const std::function<void()>& open) {
        open();
        ASSERT_TRUE(grid->EditorMode());
        SetClipboardRenderer([] { ReplaceClipboardText(cp1251::FromUtf8("Z\xC3\xBC")); });
        TInplaceEdit* editor = grid->InplaceEditor();
        editor->SetSelStart(editor->Text().Length());
        RecordKeyTransition(VK_CONTROL, true);
        editor->Perform(WM_KEYDOWN, 'V', 0);
        RecordKeyTransition(VK_CONTROL, false);
        SetClipboardRenderer({});
    }
    bool ListsLibraryB() const {
        return std::string(sampler.LibraryPath().c_str()) == libB.string() && At(0, 0) && At(0, 1);
    }

    fs::path libA, libB;
    std::string bankB;
    Files beforeA, beforeB;
    std::thread host;
    std::atomic<bool> restored{false};
};

TEST_F(AskedModel, AnAnswerAfterARestoreActsOnNothingItDidNotNameAndSaysSo) {
    const std::string newWave = files.file("new.wav");
    editor_testing::WriteWave(newWave, 300);
    const std::string zestWave = files.file("Zest.wav");
    editor_testing::WriteWave(zestWave, 400);
    const std::string badWave = files.file("bad.wav");
    std::ofstream(badWave, std::ios::binary) << "RIFF, but nothing of a wave after it";
    std::string chosen;
    vWaveZoneRecord firstLoop;
    struct Command {
        const char* name;
        bool memory;           // library A lives in the bank (Save to disk asks for a file then)
        const char* question;  // the box's question; "": a file dialog; null: neither
        const char* chosen;    // the file the dialog is answered with
        const char* notDone;   // what the box says when a restore came; null: the restore waits, or the
                               // command acted before its box
        std::function<void()> prepare;
        // The command as the user gives it; `between` runs while its question waits.
        std::function<void(const std::function<void()>& between)> act;
        // What the command did, without a restore or after the restore waited.
        std::function<void()> acted;
    };
    const auto writtenInstrument = [&] {
        dFile file;
        vInstr back(nullptr);
        ASSERT_EQ(file.Assign(AnsiString(chosen.c_str())), 0);
        ASSERT_EQ(back.LoadFromFile(file), 1);
        EXPECT_EQ(std::string(back.GetName().c_str()), "Pluck");
    };
    const auto dropOnTheBrowser = [this] {
        const TRect cell = form->ObjLib->sgOList->CellRect(1, 1);
        form->ObjLibDragDrop(form->ObjLib->sgOList, form->sgIList, (cell.Left + cell.Right) / 2,
                             (cell.Top + cell.Bottom) / 2);
    };
    // Pluck's waves: `count` of them, new.wav's at `slot`.
    const auto pluckHolds = [this](int count, int slot) {
        ASSERT_NE(At(0, 1), nullptr);
        ASSERT_EQ(At(0, 1)->samples.GetCount(), count);
        EXPECT_EQ(At(0, 1)->GetSample(slot)->GetLength(), 300);
    };
    const auto pluckDeleted = [this] {
        Files left = beforeA;
        std::erase_if(left, [](const auto& file) { return file.first.starts_with("a.grp/01.i"); });
        EXPECT_EQ(editor_testing::FilesUnder(libA), left) << "Pluck's files deleted, no other";
        EXPECT_EQ(At(0, 1), nullptr);
        EXPECT_NE(At(0, 0), nullptr);
    };
    const auto pastedInto = [](const char* item, const char* name) {
        return std::string("1 pasted character is not in the library's code page (Windows-1251): \"?\" stands in its "
                           "place. The ") + item + " is now named \"" + name + "\".";
    };
    const std::string pastedInstrument = pastedInto("instrument", "PluckZ?"),
                      pastedWave = pastedInto("wave", "PluckZ?"), pastedProfile = pastedInto("profile", "mainZ?");
    const Command commands[] = {
        {"Delete selected, the selected row not the shown one", false, "Delete selected ?", "", "nothing was deleted",
         [this] { SelectPluck(); }, [this](auto&) { Key(form->sgIList, VK_DELETE, ssCtrl); }, pluckDeleted},
        {"Cut from the instrument list's menu", false, nullptr, "", "nothing was done", [this] { SelectPluck(); },
         [this](const std::function<void()>& between) {
             auto* cut = dynamic_cast<TMenuItem*>(form->FindByName("miCutI"));
             ASSERT_NE(cut, nullptr);
             ChooseFromMenu(form->popmOnIList, cut, between);
         },
         pluckDeleted},
        {"Clear instruments", false, "Sure to delete all loaded instruments ?", "", "nothing was deleted", nullptr,
         [this](auto&) { form->sbClearLoadingsClick(form->sbClearLoadings); },
         [this] {
             EXPECT_EQ(At(0, 0), nullptr);
             EXPECT_EQ(std::string(sampler.LibraryPath().c_str()), "");
         }},
        {"The close question, Pluck's wave shifted 3.00 -> 4.00", false, "unsaved instruments, save ?", "", nullptr,
         [this] {
             ShowPluck();
             form->MoveKnobTo(form->knbWaveFreqShift, 4.0);
             ASSERT_EQ(form->UnsavedCount(), 1);
         },
         [this](auto&) { form->AskSaveUnsaved(); },
         [this] {
             const fs::path pluck = libA / "a.grp" / "01.i";
             EXPECT_TRUE(fs::exists(pluck / editor_testing::SettingsWaveName("Pluck", 4.0))) << "the answer saved what it counted";
             EXPECT_FALSE(fs::exists(pluck / editor_testing::SettingsWaveName("Pluck", 3.0)));
         }},
        // The first zone of Pluck's wave gets a ping-pong loop from the wave editor's menu and a
        // second zone is made from its cursors: the library's wave file keeps the first zone's
        // loop, and the box before the save names the second.
        {"Save changes to library with a wave holding a second zone", false, "Save anyway ?", "", "nothing was saved",
         [&] {
             ShowPluck();
             RowChanged(form->sgWList, 1);
             TfrmCurveEd* waves = form->WaveEd;
             waves->SelectZoneById(0);
             waves->PreparePopup();
             waves->miSetLoopType->Items(vWaveZoneRecord::kPingPong)->Click();
             waves->ShowCursors(true);
             waves->SetSelection(300, 350);
             waves->miCreateZoneClick(waves->miCreateZone);
             vSample* wave = At(0, 1)->GetSample(0);
             ASSERT_EQ(wave->GetZoneCount(), 2);
             firstLoop = wave->FindZone(0)->record;
             ASSERT_EQ(firstLoop.loopType, vWaveZoneRecord::kPingPong);
             ASSERT_EQ(form->UnsavedCount(), 1);
         },
         [this](auto&) { form->sbSaveChangesClick(form->sbSaveChanges); },
         [&] {
             EXPECT_EQ(At(0, 1)->wavesModified, 0);
             vInstr back(nullptr);
             const fs::path wave = libA / "a.grp" / "01.i" / editor_testing::SettingsWaveName("Pluck", 3.0);
             vSample* saved = back.LoadWave(0, AnsiString(wave.c_str()), nullptr, nullptr, 0);
             ASSERT_NE(saved, nullptr);
             ASSERT_EQ(saved->GetZoneCount(), 1);
             const vWaveZoneRecord& loop = saved->GetZone(0)->record;
             EXPECT_EQ(loop.loopType, firstLoop.loopType);
             EXPECT_EQ(loop.loopStart, firstLoop.loopStart);
             EXPECT_EQ(loop.end, firstLoop.end);
         }},
        {"Save to disk of an instrument", true, "", "pluck.qdi", "nothing was written", [this] { ShowPluck(); },
         [this](auto&) { form->miSaveInstrClick(nullptr); }, writtenInstrument},
        {"Save of a wave", false, "", "pluck.wav", "nothing was written", [this] { ShowPluck(); },
         [this](auto&) { form->miSaveWClick(nullptr); },
         [&] { EXPECT_EQ(FileBytes(chosen).substr(0, 4), "RIFF"); }},
        {"A drop's dialog", false, "", "dropped.qdi", "nothing was written",
         [&] {
             form->sbShowLoaderClick(nullptr);
             const std::string list = "<GRP name=\"Sounds\">\nPiano*1 Kb*" + files.file("Piano.qdi") + "***1\n</GRP>\n";
             form->ObjLib->OpenList(AnsiString(list.c_str()), false);
             SelectPluck();
         },
         [&](auto&) { dropOnTheBrowser(); }, writtenInstrument},
        {"Loading a wave", false, "", "new.wav", "nothing was loaded", [this] { ShowPluck(); },
         [this](auto&) { form->miOpenWaveClick(nullptr); },
         [this] {
             ASSERT_NE(At(0, 1), nullptr);
             EXPECT_EQ(At(0, 1)->GetSample(0)->GetLength(), 300);
             EXPECT_EQ(At(0, 1)->wavesModified, 1);
         }},
        // The rename is done as the edit ends, and then a box says what the name lost: a restore
        // while the box is up finds nothing left to do (without one, Pluck's library A keeps it).
        {"A pasted name the code page cannot hold, the instrument list", false, pastedInstrument.c_str(), "", nullptr,
         [this] {
             ShowPluck();
             PasteIntoName(form->sgIList, [this] { Key(form->sgIList, VK_F2); });
         },
         [this](auto&) { Key(form->sgIList, VK_RETURN); },
         [this] {
             if (!restored) {
                 EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "PluckZ?");
             }
         }},
        {"A pasted name the code page cannot hold, the wave list", false, pastedWave.c_str(), "", nullptr,
         [this] {
             ShowPluck();
             PasteIntoName(form->sgWList, [this] { Key(form->sgWList, VK_F2); });
         },
         [this](auto&) { Key(form->sgWList, VK_RETURN); },
         [this] {
             if (!restored) {
                 EXPECT_EQ(std::string(At(0, 1)->GetSample(0)->GetName().c_str()), "PluckZ?");
             }
         }},
        {"A pasted name the code page cannot hold, the profile list", false, pastedProfile.c_str(), "", nullptr,
         [this] {
             ShowPluck();
             PasteIntoName(form->sgPList, [this] { Key(form->sgPList, VK_F2); });
         },
         [this](auto&) { Key(form->sgPList, VK_RETURN); },
         [this] {
             if (!restored) {
                 EXPECT_EQ(std::string(At(0, 1)->GetProfile(0)->record.GetName().c_str()), "mainZ?");
             }
         }},
        {"Rename of the instrument", false, nullptr, "", "nothing was renamed",
         [this] {
             ShowPluck();
             Key(form->sgIList, VK_F2);
             ASSERT_TRUE(form->sgIList->EditorMode());
         },
         [this](const std::function<void()>& between) {
             // Typed after the restore and the next idle call's refresh.
             between();
             form->EditorIdle();
             form->sgIList->InplaceEditor()->SetText("Renamed");
         },
         [this] {
             ASSERT_NE(At(0, 1), nullptr);
             EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "Renamed");
         }},
        {"A drop of two files on the instrument list, the first no wave", false, "Error loading :", "",
         "nothing was loaded", nullptr,
         [&](auto&) {
             DropFiles(form->sgIList, 1, {badWave, zestWave}, &TfrmMain::sgIListNotifyAcceptFiles, form);
         },
         [this] {
             ASSERT_NE(At(0, 1), nullptr);
             EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "Zest") << "the second file took the next row";
         }},
        {"A drop of two files on the wave list, the first no wave", false, "Error loading :", "", "nothing was loaded",
         [this] { ShowPluck(); },
         [&](auto&) { DropFiles(form->sgWList, 1, {badWave, newWave}, &TfrmMain::sgWListNotifyAcceptFiles, form); },
         [&] { pluckHolds(2, 1); }},
        {"The list browser's \"Add as instrument\"", false, nullptr, "", "nothing was done",
         [&] {
             SelectPluck();
             BrowserOffers(newWave);
         },
         [this](const std::function<void()>& between) {
             ChooseFromMenu(form->ObjLib->popmOnObjs, form->ObjLib->miAddAsInstrument, between);
         },
         [this] {
             ASSERT_NE(At(0, 1), nullptr);
             EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "new");
         }},
        {"The list browser's \"Add item to active instrument (+)\"", false, nullptr, "", "nothing was done",
         [&] {
             ShowPluck();
             form->pcItems->SetActivePage(form->tsWavs);
             BrowserOffers(newWave);
         },
         [this](const std::function<void()>& between) {
             ChooseFromMenu(form->ObjLib->popmOnObjs, form->ObjLib->miAddAsAample, between);
         },
         [&] { pluckHolds(2, 1); }},
        {"The list browser's \"Replace active wave or profile (-)\"", false, nullptr, "", "nothing was done",
         [&] {
             ShowPluck();
             BrowserOffers(newWave);
         },
         [this](const std::function<void()>& between) {
             ChooseFromMenu(form->ObjLib->popmOnObjs, form->ObjLib->miReplaceCurrentSample, between);
         },
         [&] { pluckHolds(1, 0); }},
        {"The base tone instrument", false, "", "new.wav", "nothing was changed",
         [this] { ChangeHardSet(sampler, [](HardSetRecord& set) { set.baseTonePath[0] = '\0'; }); },
         [this](auto&) { form->sbBrowseToneBaseClick(nullptr); },
         [&] { EXPECT_EQ(std::string(ReadPathField(HardSetOf(sampler).baseTonePath).c_str()), newWave); }},
    };
    for (const Command& command : commands) {
        for (const bool restore : {false, true}) {
            SCOPED_TRACE(std::string(command.name) + (restore ? ", restored" : ""));
            const bool waits = !command.notDone;
            chosen = *command.chosen ? (command.chosen == std::string("new.wav") ? newWave : files.file(command.chosen)) : "";
            Renew(command.memory);
            if (command.prepare) command.prepare();
            if (HasFatalFailure()) return;
            VstInt32 savedMeanwhile = -1;
            const std::function<void()> between = [&] {
                if (!restore) return;
                RestoreDuringRounds(waits);
                std::thread([&] {
                    void* data = nullptr;
                    savedMeanwhile = sampler.getChunk(&data, false);
                }).join();
            };
            Answers answers(command.question ? command.question : "", chosen, between);
            {
                const vEditorCall call;
                const vFormPass pass(*form);
                command.act(between);
            }
            if (host.joinable()) host.join();
            const std::string said = std::string("The host loaded a bank while this question was open: ") +
                                     (waits ? "" : command.notDone) + ".";
            EXPECT_EQ(std::count(answers.boxes.begin(), answers.boxes.end(), said), restore && !waits ? 1 : 0);
            if (command.question && *command.question) {
                ASSERT_FALSE(answers.boxes.empty());
                EXPECT_NE(answers.boxes[0].find(command.question), std::string::npos);
            } else if (command.question) {
                EXPECT_EQ(answers.dialogs, 1);
            }
            EXPECT_EQ(editor_testing::FilesUnder(libB), beforeB) << "library B as the restore found it";
            if (restore) {
                EXPECT_GT(savedMeanwhile, 0) << "the host's save went ahead while the question was up";
                if (!ListsLibraryB()) {
                    ADD_FAILURE() << "the instance does not list library B whole";
                    continue;
                }
                EXPECT_EQ(std::string(At(0, 1)->GetName().c_str()), "Drum");
                EXPECT_EQ(At(0, 1)->wavesModified, 0);
            }
            if (restore && !waits) {
                EXPECT_EQ(editor_testing::FilesUnder(libA), beforeA) << "library A as the question found it";
                if (!chosen.empty() && chosen != newWave) {
                    EXPECT_FALSE(fs::exists(chosen)) << "nothing written";
                }
            } else {
                command.acted();
            }
        }
    }
}

// The close question holds back only the restores that load into a library it counted, and only
// until its save is done. Library A is the instance's; a second instance plays it through a link.
// A bank chunk loads into that instance's own library and comes back while the question is up; a
// program chunk loads into the library it plays, library A, and waits for the answer. A bank
// chunk into library A waits while the save runs, not while the box that reports the save's
// failure is up.
TEST_F(AskedModel, TheCloseQuestionHoldsBackOnlyRestoresIntoItsLibrariesAndOnlyUntilItsSaveIsDone) {
    enum class When { Question, FailedSavesBox };
    const struct {
        const char* what;
        bool intoLinked;  // restored into the linked instance, else into the question's
        bool program;     // a program chunk, else a bank chunk
        When when;
        bool waits;  // the restore waits for the answer and its save
    } cases[] = {
        {"a bank chunk into the linked instance", true, false, When::Question, false},
        {"a program chunk into the linked instance", true, true, When::Question, true},
        {"a bank chunk into the instance, the failed save's box up", false, false, When::FailedSavesBox, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Renew(false);
        ShowPluck();
        form->MoveKnobTo(form->knbWaveFreqShift, 4.0);
        ASSERT_EQ(form->UnsavedCount(), 1);
        const fs::path pluckWave = libA / "a.grp" / "01.i" / editor_testing::SettingsWaveName("Pluck", 4.0);
        vSampler linked;
        sampler_testing::LinkLibrary(linked, &sampler);
        ASSERT_EQ(linked.activeLibrary.load(), sampler.ownLibrary.get());
        vSampler& target = c.intoLinked ? linked : sampler;
        std::string chunk = bankB;
        if (c.program) {
            void* data = nullptr;
            const VstInt32 size = linked.getChunk(&data, true);
            ASSERT_GT(size, 0);
            chunk.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        // The save of Pluck's new wave fails: a folder has its name.
        if (c.when == When::FailedSavesBox) fs::create_directories(pluckWave);

        bool waitedWhileUp = false, backWhileUp = false;
        const std::function<void()> restore = [&] {
            host = std::thread([&] {
                target.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), c.program);
                restored = true;
            });
            while (!restored && vRestoreHold::Waiting() == 0) {
                RunModalLoopStep();
                std::this_thread::yield();
            }
            backWhileUp = restored;
            waitedWhileUp = !restored;
        };
        Answers answers("unsaved instruments, save ?", "", c.when == When::Question ? restore : std::function<void()>([] {}));
        if (c.when == When::FailedSavesBox) {
            answers.onOther = [&] {
                if (answers.boxes.back().starts_with("Error saving :")) restore();
            };
        }
        {
            const vEditorCall call;
            const vFormPass pass(*form);
            form->AskSaveUnsaved();
        }
        ASSERT_TRUE(host.joinable()) << "no restore was started";
        host.join();
        EXPECT_EQ(waitedWhileUp, c.waits);
        EXPECT_EQ(backWhileUp, !c.waits);
        EXPECT_EQ(fs::is_regular_file(pluckWave), c.when == When::Question) << "Yes saved what it counted";
        if (c.when == When::FailedSavesBox) {
            EXPECT_TRUE(ListsLibraryB()) << "the restore went ahead";
            fs::remove_all(pluckWave);
        }
        sampler_testing::LinkLibrary(linked, nullptr);
    }
}

// The box that refuses a base tone path longer than its field waits for the user while holding
// nothing a host thread takes: a restore and a save the host makes on threads of their own while
// it is up both come back before the user answers (a deadlock stops the program instead).
TEST_F(AskedModel, TheBaseTonesRefusalLetsTheHostsRestoreAndSaveThrough) {
    Renew(false);
    const std::string tooLong = files.file(std::string(300, 'x') + ".wav");
    std::thread restore, save;
    std::atomic<bool> restoreBack{false}, saveBack{false};
    const testing_support::Watchdog watchdog(std::chrono::minutes(2), "a host call while the base tone's box was up");
    Answers answers("The path is too long", tooLong, [&] {
        restore = std::thread([&] {
            sampler.setChunk(const_cast<char*>(bankB.data()), static_cast<VstInt32>(bankB.size()), false);
            restoreBack = true;
        });
        save = std::thread([&] {
            void* data = nullptr;
            sampler.getChunk(&data, false);
            saveBack = true;
        });
        while (!restoreBack || !saveBack) {
            RunModalLoopStep();
            std::this_thread::yield();
        }
    });
    ChangeHardSet(sampler, [](HardSetRecord& set) { set.baseTonePath[0] = '\0'; });
    {
        const vEditorCall call;
        const vFormPass pass(*form);
        form->sbBrowseToneBaseClick(nullptr);
    }
    restore.join();
    save.join();
    EXPECT_EQ(answers.dialogs, 1);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].starts_with("The path is too long (at most 259 characters):")) << answers.boxes[0];
    EXPECT_EQ(HardSetOf(sampler).baseTonePath[0], '\0') << "the path refused";
    EXPECT_TRUE(ListsLibraryB());
}

}  // namespace asked_model
}  // namespace
