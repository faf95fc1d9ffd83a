// The plug-in's editor in the bundled host, typed at through XTest with the layout's own keys
// (Shift for the shifted symbols): an instrument renamed in its list and a wave file opened by
// a path typed into the Open dialog, both with punctuation; and SIGTERM while that dialog is
// up. The host saves the bank after the editor closes; the saved bank holds what was typed.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <vector>

#include "editor/form_fixture.h"
#include "support/child_exit.h"
#include "x11_window_typing.h"

namespace {

constexpr int kFrames = 44100;
constexpr int kOpenedFrames = 12345;

class X11VsthostTyping : public editor_testing::FormTest {
protected:
    // Bank 0, program 0: "stereo" with one second of wave; the form shows it, which places the
    // instrument list's first row and the wave list's first row for the clicks.
    void SetUp() override {
        vSample* sample = Place(0, 0, "stereo", 1)->GetSample(0);
        sample->header.rate = 44100;
        const int g = vSample::kGuardCount;
        auto* data = new vArray<float>;
        data->Resize(kFrames + 2 * g);
        sample->leftChannel = data;
        sample->PrepareData(g);
        Open();
        form->ShowInstrument(0, true);
        instrumentRow = CellMiddle(form->sgIList, 1);
        waveRow = CellMiddle(form->sgWList, 1);
        void* chunk = nullptr;
        const VstInt32 size = sampler.getChunk(&chunk, false);
        std::ofstream(bank, std::ios::binary).write(static_cast<const char*>(chunk), size);
        folder = files.file("x-1.0_(a)");
        mkdir(folder.c_str(), 0700);
        wave = folder + "/My Str-2.0 (v1).wav";
        editor_testing::WriteWave(wave, kOpenedFrames, 1);
    }
    TPoint CellMiddle(TVStringGrid* grid, int row) const {
        const TRect r = grid->CellRect(1, row);
        const TPoint at = grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        const TPoint origin = form->ClientToScreen({0, 0});
        return {at.X - origin.X, at.Y - origin.Y};
    }
    x11_typing::Step DoubleClick(TPoint at) const {
        x11_typing::Step step;
        step.x = at.X;
        step.y = at.Y;
        step.doubleClick = true;
        return step;
    }
    static x11_typing::Step Key(const char* name, int times = 1) {
        x11_typing::Step step;
        step.key = name;
        step.times = times;
        return step;
    }
    static x11_typing::Step Type(const std::string& text, bool intoDialog = false) {
        x11_typing::Step step;
        step.text = text;
        step.intoDialog = intoDialog;
        return step;
    }
    pid_t Start(const std::vector<const char*>& more) {
        std::vector<const char*> arguments = {VSTHOST_EXECUTABLE, BROVANTA_MODULE, "--quiet", "--load-chunk",
                                              bank.c_str(), "--chunk", "bank"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back(nullptr);
        const pid_t host = fork();
        if (host == 0) {
            execv(VSTHOST_EXECUTABLE, const_cast<char* const*>(arguments.data()));
            _exit(127);
        }
        return host;
    }

    // The host, with its editor shown, takes the steps; its window is closed (what it showed written
    // into png, unless empty), and the bank the host saved then is read into `reloaded`.
    void TypeCloseAndReload(const std::vector<x11_typing::Step>& steps, const std::string& png, vSampler& reloaded) {
        const pid_t host = Start({"--editor", "--save-chunk", saved.c_str()});
        ASSERT_GT(host, 0);
        x11_drags::Outcome outcome = x11_typing::ActInWindow("vsthost: Brovanta", steps);
        if (outcome == x11_drags::Outcome::Done) outcome = x11_drags::CloseWindow("vsthost: Brovanta", png);
        int status = 0;
        const bool ended = ChildEnds(host, status);
        ASSERT_EQ(outcome, x11_drags::Outcome::Done) << "no display, no XTest, or a window or dialog did not come or go";
        ASSERT_TRUE(ended) << "the host hung (a dialog or a box left open?)";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(editor_testing::LoadSavedBank(saved, reloaded)) << "the host saved no bank";
        ASSERT_NE(reloaded.ownLibrary->GetInstr(0, 0), nullptr);
    }

    // SIGTERM to the host: it ends normally, its recording written and holding at least the
    // seconds the window was shown.
    static void EndWithSigterm(pid_t host, const std::string& heard) {
        kill(host, SIGTERM);
        int status = 0;
        ASSERT_TRUE(ChildEnds(host, status)) << "the host kept running a minute after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const std::string bytes = FileBytes(heard);
        ASSERT_GE(bytes.size(), 44u) << "the recording was written";
        uint32_t dataBytes = 0;
        std::memcpy(&dataBytes, &bytes[40], 4);
        EXPECT_EQ(bytes.size(), 44u + dataBytes);
        EXPECT_GE(dataBytes / 2, static_cast<uint32_t>(2 * 44100)) << "the seconds the window was shown";
    }

    const std::string bank = files.file("bank.fxb"), saved = files.file("saved.fxb");
    std::string folder, wave;
    TPoint instrumentRow{}, waveRow{};
};

TEST_F(X11VsthostTyping, ATypedNameAndATypedPathReachTheSavedBankExactly) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    const std::string png = std::string(BROVANTA_BUILD_DIR) + "/editor-typed.png";
    // F2 opens the name's cell editor with the caret after "stereo". The window closes once the
    // dialog has taken the path.
    const std::vector<x11_typing::Step> steps = {
        DoubleClick(instrumentRow), Key("F2"),          Key("BackSpace", 8), Type("My Str-2.0 (v1)"),
        Key("Return"),              DoubleClick(waveRow), Type(wave, true),  Key("Return")};
    vSampler reloaded;
    TypeCloseAndReload(steps, png, reloaded);
    if (HasFatalFailure()) return;
    vInstr* instr = reloaded.ownLibrary->GetInstr(0, 0);
    EXPECT_EQ(std::string(instr->GetName().c_str()), "My Str-2.0 (v1)");
    ASSERT_NE(instr->GetSample(0), nullptr);
    EXPECT_EQ(instr->GetSample(0)->header.storedLength - 2 * vSample::kGuardCount, kOpenedFrames)
        << "the typed path's wave replaced the first one";
}

// A name typed with characters the library's code page has not: they are left out as they are
// typed, every key reaches the name, and a box says so when Enter ends the edit. The saved bank
// holds the name the box named; a character the code page holds arrives also by its Unicode
// keysym, Latin-1's as any other.
TEST_F(X11VsthostTyping, CharactersTheCodePageCannotHoldAreSaidOnceWhenTheNameIsDone) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    x11_typing::Step foreign;  // ü, 日, 本, ü again by its Unicode keysym, then °, which the code page holds
    foreign.keysyms = {0xFC, 0x10065E5, 0x100672C, 0x10000FC, 0x10000B0};
    x11_typing::Step answer;  // the box, closed
    answer.waitForOther = true;
    answer.closeOther = true;
    vSampler reloaded;
    TypeCloseAndReload({DoubleClick(instrumentRow), Key("F2"), Key("BackSpace", 8), Type("("), foreign, Type(")"),
                        Key("Return"), answer},
                       "", reloaded);
    if (HasFatalFailure()) return;
    EXPECT_EQ(std::string(reloaded.ownLibrary->GetInstr(0, 0)->GetName().c_str()), "(\xB0)");
}

// Without a window manager the Open dialog takes the keyboard as it appears, as on Win32: a
// path typed with no click into the dialog opens its wave.
TEST_F(X11VsthostTyping, TheOpenDialogTakesTheKeyboardAsItAppears) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    x11_typing::Step typed;
    typed.waitForOther = true;
    typed.text = wave;
    vSampler reloaded;
    TypeCloseAndReload({DoubleClick(instrumentRow), DoubleClick(waveRow), typed, Key("Return")}, "", reloaded);
    if (HasFatalFailure()) return;
    vInstr* instr = reloaded.ownLibrary->GetInstr(0, 0);
    ASSERT_NE(instr->GetSample(0), nullptr);
    EXPECT_EQ(instr->GetSample(0)->header.storedLength - 2 * vSample::kGuardCount, kOpenedFrames)
        << "the typed path reached the dialog and its wave replaced the first one";
}

// SIGTERM while the Open dialog's loop runs: the dialog and the editor close without further
// questions, the host ends normally and the recording is written.
TEST_F(X11VsthostTyping, SigtermWithTheOpenDialogUpEndsTheHostAndWritesTheRecording) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    const std::string heard = files.file("heard.wav");
    const pid_t host = Start({"--record", heard.c_str(), "--channels", "1", "--format", "16"});
    ASSERT_GT(host, 0);
    const std::vector<x11_typing::Step> steps = {DoubleClick(instrumentRow), DoubleClick(waveRow), Type("", true)};
    const x11_drags::Outcome outcome = x11_typing::ActInWindow("vsthost: Brovanta", steps);
    EXPECT_EQ(outcome, x11_drags::Outcome::Done) << "the Open dialog did not appear";
    EndWithSigterm(host, heard);
}

// A folder library with one instrument: a wave opened into it through the Open dialog leaves
// it unsaved, so the editor closed with its window asks "You have 1 unsaved instruments, save
// ?". SIGTERM while that question waits ends the host without an answer.
TEST_F(X11VsthostTyping, SigtermWithTheUnsavedQuestionUpEndsTheHostAndWritesTheRecording) {
    if (!std::getenv("DISPLAY") && !std::getenv("BROVANTA_X11_REQUIRED"))
        GTEST_SKIP() << "no X display; CTest runs this test with an X server of its own";
    OpenOneWaveFolderLibrary(files.file("library"));
    ASSERT_TRUE(sampler.diskLibrary);
    ASSERT_NE(At(0, 0), nullptr);
    void* chunk = nullptr;
    const VstInt32 size = sampler.getChunk(&chunk, false);
    std::ofstream(bank, std::ios::binary).write(static_cast<const char*>(chunk), size);

    const std::string heard = files.file("heard.wav");
    const pid_t host = Start({"--record", heard.c_str(), "--channels", "1", "--format", "16"});
    ASSERT_GT(host, 0);
    const std::vector<x11_typing::Step> steps = {DoubleClick(instrumentRow), DoubleClick(waveRow), Type(wave, true),
                                                 Key("Return")};
    EXPECT_EQ(x11_typing::ActInWindow("vsthost: Brovanta", steps), x11_drags::Outcome::Done)
        << "the Open dialog did not appear";
    EXPECT_EQ(x11_drags::CloseWindow("vsthost: Brovanta", ""), x11_drags::Outcome::Done) << "the dialog stayed";
    x11_typing::Step question;
    question.waitForOther = true;
    EXPECT_EQ(x11_typing::ActInWindow("vsthost: Brovanta", {question}), x11_drags::Outcome::Done)
        << "the question did not appear";
    EndWithSigterm(host, heard);
}

}  // namespace
