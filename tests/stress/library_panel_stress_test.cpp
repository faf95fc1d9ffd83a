// The library panel's commands and the list browser's entries while the instruments they
// replace play: previews replacing the sounding preview instrument, plus and minus loading
// into the played instrument, the disk commands under an instance that plays from the same
// library, and switching between the own and a shared library while both instances play.
// Under AddressSanitizer in the test build and under ThreadSanitizer in its own (run_tsan.sh).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "audio_thread.h"
#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"
#include "instruments/chunks/bank_chunks.h"
#include "platform/vcl/forms/dialogs_folder.h"

namespace {

namespace fs = std::filesystem;
using note_testing::PlayingSampler;
using stress_testing::EditWhileBothPlay;

class LibraryPanelEdits : public testing::Test {
protected:
    LibraryPanelEdits() {
        PumpWindowMessages();
        play.AddSine({.frequency = 220.0, .frames = 4410, .keyLow = 0, .keyHigh = 59});
        other.AddSine({.frequency = 440.0, .frames = 4410});
        play.AddSine({.frequency = 330.0, .frames = 4410, .keyLow = 60, .keyHigh = 127});
        bank = files.file("set.sf2");
        editor_testing::WriteWave(bank, 10);
        wave = files.file("w.wav");
        editor_testing::WriteWave(wave, 4000);
        folder = files.file("lib");
        fs::create_directories(fs::path(folder) / "a.grp" / "00.i");
        editor_testing::WriteWave((fs::path(folder) / "a.grp" / "00.i" / "Keys.wav").string(), 3000);
        converter.module.samples = {converter_testing::MakeSample("s", 3000)};
        converter.module.instruments.push_back(converter_testing::MakeInstrument("Choir", 0, 0));
        converter_testing::Link(converter.module);
        converter.banks = {{0, {{0, "Choir", "x"}}}};
        form = new TfrmMain(nullptr);
        form->Sampler = &play.sampler;
        form->InitForHost();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
    }
    ~LibraryPanelEdits() override {
        sampler_testing::LinkLibrary(other.sampler, nullptr);
        sampler_testing::LinkLibrary(play.sampler, nullptr);
        delete form;
        PumpWindowMessages();
    }

    // The edit runs while both instances play.
    void Stress(const std::function<void(int64_t)>& edit) { EditWhileBothPlay(play.sampler, other.sampler, edit); }
    void Show(const std::vector<std::string>& paths) {
        std::string text = "<GRP name=\"g\">\n";
        for (size_t i = 0; i < paths.size(); ++i) text += "e" + std::to_string(i) + "*i*" + paths[i] + "***1\n";
        text += "</GRP>\n";
        form->ObjLib->OpenList(AnsiString(text), false);
        form->ObjLib->SelectRows(0, 1);
    }
    void Press(int entry, WORD key) {
        vObjGroup* group = form->ObjLib->Lib.Current;
        form->ObjLibKeyCommand(form->ObjLib, group, group->At(entry), 0, key, 1);
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    FolderBrowserScript browse;
    PlayingSampler play;
    PlayingSampler other;
    converter_testing::TestConverter converter;
    TfrmMain* form = nullptr;
    std::string bank, wave, folder;
};

TEST_F(LibraryPanelEdits, PreviewsAndEntryKeysReplaceWhatSounds) {
    Show({wave, bank + ",0,0", wave});
    form->Show();
    form->sbShowLoaderClick(nullptr);
    form->ObjLib->sgOList->SetFocus();
    vObjGroup* shown = form->ObjLib->Lib.Current;
    form->ObjLibItemSelected(form->ObjLib, shown, shown->At(0), nullptr);
    form->EditorIdle();
    ASSERT_TRUE(form->IsPreviewFocused()) << "the audition plays the preview";
    Stress([&](int64_t n) {
        vObjGroup* group = form->ObjLib->Lib.Current;
        switch (n % 4) {
            case 0:
            case 1:
                // The preview sounds through the audition, then the next preview replaces it.
                form->ObjLibItemSelected(form->ObjLib, group, group->At(static_cast<int>(n % 2)), nullptr);
                form->EditorIdle();
                form->AuditionNoteOn(-60, 100);
                break;
            case 2:
                if (play.instr->samples.GetCount() > 8) form->miDelWaveClick(nullptr);
                Press(2, 107);
                break;
            default:
                form->CurWave = 0;
                Press(0, 109);
                break;
        }
    });
    EXPECT_GE(play.instr->samples.GetCount(), 1);
}

TEST_F(LibraryPanelEdits, DiskCommandsUnderAnInstancePlayingTheSameLibrary) {
    sampler_testing::LinkLibrary(other.sampler, &play.sampler);
    Stress([&](int64_t n) {
        switch (n % 5) {
            case 0:
                boxes.PushAnswer(IDYES);
                form->sbClearLoadingsClick(nullptr);
                break;
            case 1:
                dialogs.PushChoice({bank.c_str()});
                boxes.PushAnswer(IDYES);
                form->Loaddiskbank1Click(nullptr);
                break;
            case 2:
            case 3:
                browse.PushChoice(folder);
                form->Opendiskbasedlibrary1Click(nullptr);
                boxes.PushAnswer(IDYES);
                boxes.PushAnswer(n % 5 == 2 ? IDYES : IDNO);
                form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
                break;
            default:
                browse.PushChoice(folder);
                form->Opendiskbasedlibrary1Click(nullptr);
                break;
        }
    });
}

TEST_F(LibraryPanelEdits, SwitchingBetweenOwnAndSharedLibraryWhileBothPlay) {
    form->FillSharedLibList();
    ASSERT_FALSE(form->SharedLibIds.empty());
    // Each switch sets off the hub's refresh of every instance's link; whenever it runs, the
    // library played stays the one the latest choice names.
    vInstrLibrary* chosen = nullptr;
    int64_t strayed = 0;
    Stress([&](int64_t n) {
        if (chosen && play.sampler.activeLibrary.load() != chosen) ++strayed;
        form->cbUseSharedLib->SetChecked(n % 2 == 0);
        form->EditorIdle();
        chosen = (n % 2 == 0 ? other : play).sampler.ownLibrary.get();
    });
    EXPECT_EQ(strayed, 0);
    form->cbUseSharedLib->SetChecked(false);
    form->EditorIdle();
    EXPECT_EQ(play.sampler.activeLibrary.load(), play.sampler.ownLibrary.get());
}

// The shared-library choice while a host thread saves the instance over and over: each save
// holds the link of a choice made whole, and one that starts after a choice and ends before the
// next holds that choice, whether the editor's idle pass has applied it yet or not.
TEST_F(LibraryPanelEdits, EverySaveHoldsTheSharedLibraryLastChosen) {
    form->FillSharedLibList();
    ASSERT_FALSE(form->SharedLibIds.empty());
    const double otherLink = form->SharedLibIds[0];
    std::atomic<int64_t> choosing{0};  // odd while a choice is being made
    std::atomic<double> chosen{0.0};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> saves{0}, checked{0}, torn{0}, stale{0};
    std::thread host([&] {
        while (!stop) {
            const int64_t before = choosing.load();
            const double expected = chosen.load();
            void* data = nullptr;
            const VstInt32 size = play.sampler.getChunk(&data, false);
            // u16 tag, u32 length, then the bank header
            constexpr size_t kHeaderAt = 6;
            if (size < static_cast<VstInt32>(kHeaderAt + vBankHeader::kSize)) continue;
            uint8_t image[vBankHeader::kSize];
            std::memcpy(image, static_cast<const char*>(data) + kHeaderAt, sizeof image);
            vBankHeader header;
            ReadBankHeader(header, image);
            ++saves;
            if (header.linkId != 0.0 && header.linkId != otherLink) ++torn;
            if (before % 2 == 0 && choosing.load() == before) {
                ++checked;
                if (header.linkId != expected) ++stale;
            }
        }
    });
    Stress([&](int64_t n) {
        // As an editor call holds it: the host's save comes between the calls.
        const vLibraryTurn::Hold call(play.sampler.libraryTurn, true);
        ++choosing;
        form->cbUseSharedLib->SetChecked(n % 2 == 0);
        chosen = n % 2 == 0 ? otherLink : 0.0;
        ++choosing;
        if (n % 3 == 0) form->EditorIdle();
    });
    stop = true;
    host.join();
    EXPECT_GT(checked, 0) << saves << " saves";
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(stale, 0);
    form->cbUseSharedLib->SetChecked(false);
    form->EditorIdle();
}

// The library path while the editor's disk commands change it and the host's and the worker's
// threads read it (the saved bank's path block, the library folder's root): every read gets a
// whole path the commands set, never a mixture.
TEST_F(LibraryPanelEdits, TheLibraryPathIsReadWholeWhileTheDiskCommandsChangeIt) {
    // Two folder libraries whose paths differ in every byte they share.
    const std::string second = files.file(std::string(200, 'x'));
    fs::create_directories(fs::path(second) / "a.grp" / "00.i");
    const std::string expected[] = {"", folder, second};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reads{0}, torn{0};
    std::thread host([&] {
        while (!stop) {
            const std::string path = play.sampler.LibraryPath().c_str();
            const std::string root = play.sampler.GetLibraryRoot().c_str();
            const auto whole = [&](const std::string& text) {
                return std::find(std::begin(expected), std::end(expected), text) != std::end(expected);
            };
            // Without a path the root is the plug-in's own library folder.
            if (!whole(path) || !(whole(root) || root.ends_with("\\iLib"))) ++torn;
            ++reads;
        }
    });
    Stress([&](int64_t n) {
        if (n % 3 == 2) {
            boxes.PushAnswer(IDYES);
            form->ConvertalldiskbasedinstrumentsMemorybased1Click(nullptr);
        } else {
            browse.PushChoice(n % 3 == 0 ? folder : second);
            form->Opendiskbasedlibrary1Click(nullptr);
        }
    });
    stop = true;
    host.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0);
}

}  // namespace
