// The host's other threads while the editor, on the user-interface thread (the test's), shows a
// box, a menu, a file dialog or a drag in a real X server: the plug-in closed (effClose), a bank
// restored into this instance or another one. The windows go on their own thread, a restore
// waits only for the editor that may show what it frees, and a restore that waits for a dialog
// starts from what the dialog's answer left.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "editor/form_fixture.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/editor_factory.h"
#include "platform/chart/chart.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/x11/x11_file_dialog.h"
#include "platform/win/windows/work_marks.h"
#include "platform/x11/x11_message_box.h"
#include "support/thread_state.h"
#include "x11_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::ThreadSleeps;

constexpr auto kBound = std::chrono::minutes(1);

AEffEditor* MakeHostThreadsEditor(AudioEffect* effect) { return new vEditor(effect); }

// A plug-in as a host holds it: made with the module's editor, reached through its effect
// record, closed with effClose (which frees it).
class Plugin {
public:
    Plugin() : sampler(new vSampler()), effect(sampler->getAeffect()) { sampler->hardSet = HardSetRecord{}; }
    ~Plugin() {
        if (sampler) Dispatch(effClose);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    VstIntPtr Dispatch(VstInt32 opcode, void* ptr = nullptr, VstIntPtr value = 0) {
        return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
    }
    // effClose from the thread that calls this; the plug-in is gone after it.
    void CloseHere() {
        Dispatch(effMainsChanged, nullptr, 0);
        Dispatch(effClose);
    }
    TfrmMain* Form() const { return static_cast<vEditor*>(sampler->getEditor())->Form(); }
    vInstr* Place(int bank, int program, const char* name) {
        auto* instr = new vInstr(sampler);
        instr->GetOrCreateProfile(0, "main");
        instr->SetName(name);
        sampler->ownLibrary->AddInstr(instr);
        sampler->ownLibrary->PlaceInstr(instr, bank, program);
        return instr;
    }
    std::string Chunk(bool preset) {
        void* data = nullptr;
        const VstInt32 size = sampler->getChunk(&data, preset);
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }

    vSampler* sampler;  // null once closed
    AEffect* effect;
};

// The centre of a control in its form's coordinates, which are the editor window's.
POINT Centre(TControl* control) {
    int x = control->Width() / 2, y = control->Height() / 2;
    for (TControl* c = control; c && c->Parent(); c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    return {x, y};
}

void Click(X11Pointer& pointer, TControl* control) {
    const POINT at = Centre(control);
    pointer.MoveTo(at.x, at.y);
    pointer.Button(true);
    pointer.Button(false);
}

void ClickOnScreen(X11Pointer& pointer, const RECT& r) {
    pointer.MoveToScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    pointer.Button(true);
    pointer.Button(false);
}

// Idle calls of the editors, as the host's user-interface thread makes them, until done() or
// the bound; false when the bound came.
bool IdleUntil(const std::vector<Plugin*>& plugins, const std::function<bool()>& done) {
    for (const auto end = Clock::now() + kBound; !done();) {
        if (Clock::now() > end) return false;
        for (Plugin* plugin : plugins)
            if (plugin->sampler && !done()) plugin->Dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Opens the editor in the host's window and shows its library panel.
bool OpenWithLibraryPanel(Plugin& plugin, X11Host& host, X11Pointer& pointer) {
    if (!plugin.Dispatch(effEditOpen, host.Parent())) return false;
    int rounds = 0;
    IdleUntil({&plugin}, [&] { return ++rounds > 10; });
    Click(pointer, plugin.Form()->sbLib);
    return IdleUntil({&plugin}, [&] { return plugin.Form()->pnlLibProp->Visible(); });
}

// A plug-in with one instrument, "Own" or as named, whose editor is open in a host window of
// its own with the library panel shown; `open` false without an X server or when that failed.
struct OpenEditor {
    explicit OpenEditor(const char* instrument = "Own") {
        if (!host.Available()) return;
        plugin.Place(0, 0, instrument);
        open = OpenWithLibraryPanel(plugin, host, pointer);
    }
    X11Host host;
    X11Pointer pointer{host.Parent()};
    Plugin plugin;
    bool open = false;
};

// While it lives, each round of a modal loop runs `round` after the editor's own step; the loop
// goes on while both say so. The editor's step comes back at the end unless the editor that
// installed it closed meanwhile.
class RoundWatch {
public:
    explicit RoundWatch(std::function<bool()> round) : round_(std::move(round)), hostStep_(SetModalLoopStep(nullptr)) {
        SetModalLoopStep([this] { return hostStep_ && hostStep_() && round_(); });
    }
    ~RoundWatch() {
        if (restore_) SetModalLoopStep(hostStep_);
    }
    void EditorClosed() { restore_ = false; }

private:
    std::function<bool()> round_;
    TModalLoopStep hostStep_;
    bool restore_ = true;
};

bool BoxUp() {
    RECT button;
    return MessageBoxButtonScreenRect(IDYES, &button);
}

// What the user puts up, and how the test sees that it is up.
enum class Shown { Box, Menu, FileDialog };

// Raises it with a click on the library panel; then, each round, true once it is up (the file
// dialog is the menu's first item, "Load disk bank...", clicked once the menu is on the screen).
class Raise {
public:
    Raise(Shown what, Plugin& plugin, X11Pointer& pointer) : what_(what), plugin_(plugin), pointer_(pointer) {
        Click(pointer, what == Shown::Box ? plugin.Form()->sbClearLoadings : plugin.Form()->miOpenExtBank);
    }
    bool Up() {
        switch (what_) {
            case Shown::Box: return BoxUp();
            case Shown::Menu: return !OpenMenuWindows().empty();
            case Shown::FileDialog: {
                ChooseLoadDiskBank();
                RECT field;
                return FileDialogPartScreenRect(FileDialogPart::NameField, &field);
            }
        }
        return false;
    }
    // Each round until the item is clicked: the menu's window is made and grabs the pointer in
    // the rounds after the menu opens.
    void ChooseLoadDiskBank() {
        if (chosen_ || OpenMenuWindows().empty() || ++menuRounds_ < 5) return;
        RECT item;
        if (!MenuItemScreenRect(plugin_.Form()->miDiskMenu->Items()->Items(0), &item)) return;
        ClickOnScreen(pointer_, item);
        chosen_ = true;
    }

private:
    Shown what_;
    Plugin& plugin_;
    X11Pointer& pointer_;
    int menuRounds_ = 0;
    bool chosen_ = false;
};

class X11HostThreads : public testing::Test {
protected:
    X11HostThreads() { InstallEditorFactory(MakeHostThreadsEditor); }
    ~X11HostThreads() override { InstallEditorFactory(nullptr); }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    // Keeps the hub, whose converter every editor asks for when it opens (a box, else).
    vSampler hubKeeper;
    converter_testing::TestConverter converter;
};

// A host thread suspends and closes the plug-in while the editor shows a box, a menu or a file
// dialog of its own: the modal loop ends as cancelled, close returns once the user-interface
// thread's call is over, and the closed editor's windows have gone on their own thread.
TEST_F(X11HostThreads, ClosingFromAHostThreadWhileTheEditorShowsAModalWindow) {
    const struct {
        const char* name;
        Shown shown;
    } rows[] = {
        {"a message box", Shown::Box},
        {"a popup menu", Shown::Menu},
        {"a file dialog", Shown::FileDialog},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenEditor closingEditor;
        SKIP_WITHOUT_X11_HOST(closingEditor.host);
        ASSERT_TRUE(closingEditor.open);
        Plugin& closing = closingEditor.plugin;
        const HWND closingForm = closing.Form()->Handle();

        std::atomic<bool> closed{false};
        std::thread host2;
        const auto end = Clock::now() + kBound;
        Raise raise(row.shown, closing, closingEditor.pointer);
        {
            RoundWatch watch([&] {
                if (!host2.joinable() && raise.Up())
                    host2 = std::thread([&] {
                        closing.CloseHere();
                        closed = true;
                    });
                return Clock::now() < end;
            });
            IdleUntil({&closing}, [&] { return host2.joinable(); });
            if (host2.joinable()) {
                host2.join();
                closing.sampler = nullptr;
                watch.EditorClosed();
            }
        }
        ASSERT_TRUE(closed) << "the modal window did not come up";
        EXPECT_FALSE(IsWindow(closingForm)) << "the closed editor's windows are gone";
    }
}

// Two instances' editors on the user-interface thread, one of them (the older or the newer)
// showing "Clear instruments?": a host thread closes the other instance. The box stays up
// while close waits, the user's answer stands, close returns once the call that showed the box
// is over, and the closed editor's windows have gone on their own thread.
TEST_F(X11HostThreads, ClosingAnotherInstanceLeavesItsBoxUpWithTheUsersAnswer) {
    for (const bool inOlder : {false, true}) {
        SCOPED_TRACE(inOlder ? "the box of the older editor" : "the box of the newer editor");
        OpenEditor older("Older");
        SKIP_WITHOUT_X11_HOST(older.host);
        ASSERT_TRUE(older.open);
        OpenEditor newer("Newer");
        ASSERT_TRUE(newer.open);
        OpenEditor& showing = inOlder ? older : newer;
        Plugin& closing = (inOlder ? newer : older).plugin;
        showing.host.Raise();   // so that the pointer reaches it
        const HWND closingForm = closing.Form()->Handle();

        std::atomic<bool> closed{false};
        std::thread host2;
        bool endAsked = false, answered = false, upWhileAsked = true;
        int roundsAsked = 0;
        const auto end = Clock::now() + kBound;
        Raise raise(Shown::Box, showing.plugin, showing.pointer);
        {
            RoundWatch watch([&] {
                if (!host2.joinable() && raise.Up())
                    host2 = std::thread([&] {
                        closing.CloseHere();
                        closed = true;
                    });
                if (host2.joinable() && !endAsked) {
                    // The closing editor's loops are asked to end: close waits for this call.
                    const WorkMark closingWork(closingForm);
                    endAsked = ModalLoopsEnd();
                }
                if (endAsked && !answered) {
                    upWhileAsked = upWhileAsked && BoxUp();
                    RECT yes;
                    if (++roundsAsked > 5 && MessageBoxButtonScreenRect(IDYES, &yes)) {
                        ClickOnScreen(showing.pointer, yes);
                        answered = true;
                    }
                }
                return Clock::now() < end;
            });
            IdleUntil({&older.plugin, &newer.plugin}, [&] { return host2.joinable(); });
            if (host2.joinable()) {
                host2.join();
                closing.sampler = nullptr;
            }
        }
        ASSERT_TRUE(closed) << "the box did not come up";
        EXPECT_TRUE(endAsked);
        EXPECT_TRUE(upWhileAsked) << "the box stayed up while close waited";
        EXPECT_TRUE(answered);
        EXPECT_EQ(showing.plugin.sampler->ownLibrary->GetInstr(0, 0), nullptr) << "the answer Yes cleared the instruments";
        EXPECT_FALSE(IsWindow(closingForm)) << "the closed editor's windows are gone";
        showing.plugin.Dispatch(effEditIdle);
        EXPECT_TRUE(IsWindow(showing.plugin.Form()->Handle()));
    }
}

// A sine tone of a few frames over a key range, for zones to drag.
void AddTone(vInstr& instr, int index, uint8_t keyLow, uint8_t keyHigh) {
    auto* sample = new vSample();
    constexpr int32_t kFrames = 400;
    const int32_t g = vSample::kGuardCount;
    auto* data = new vArray<float>();
    data->Resize(kFrames + 2 * g);
    for (int32_t i = 0; i < kFrames; ++i) data->data[g + i] = (i % 40 < 20) ? 0.25f : -0.25f;
    sample->leftChannel = data;
    sample->header.rate = 44100;
    sample->header.keyLow = keyLow;
    sample->header.keyHigh = keyHigh;
    sample->header.index = static_cast<uint16_t>(index);
    sample->PrepareData(g);
    instr.AddSample(sample);
}

// The plug-in closed between two calls of the user-interface thread, a zone drag under way:
// close does not wait for that thread, the windows stay untouched until its next call of any
// editor, which destroys them before it pumps anything.
TEST_F(X11HostThreads, ClosedBetweenTwoCallsItsWindowsGoAtTheThreadsNextCall) {
    X11Host otherHost;
    SKIP_WITHOUT_X11_HOST(otherHost);
    Plugin other;
    ASSERT_NE(other.Dispatch(effEditOpen, otherHost.Parent()), 0);
    X11Host host;  // above the other
    X11Pointer pointer(host.Parent());
    Plugin closing;
    vInstr* instr = closing.Place(0, 0, "Tones");
    for (int i = 0; i < 3; ++i) AddTone(*instr, i, static_cast<uint8_t>(i * 40), static_cast<uint8_t>(i * 40 + 39));
    ASSERT_NE(closing.Dispatch(effEditOpen, host.Parent()), 0);
    TfrmMain* form = closing.Form();
    form->sgIList->SetRow(1);
    form->ShowInstrument(0, true);
    ASSERT_EQ(form->Pats.GetCount(), 3);

    TChartExt* chart = form->chA;
    const POINT origin = Centre(chart);
    const int left = origin.x - chart->Width() / 2;
    const auto keyX = [&](double key) { return left + chart->BottomAxis()->CalcPosValue(key); };
    const int y = origin.y - chart->Height() / 2 + chart->LeftAxis()->CalcPosValue(64);
    pointer.MoveTo(keyX(20), y);
    closing.Dispatch(effEditIdle);
    pointer.Button(true);
    closing.Dispatch(effEditIdle);
    pointer.MoveTo(keyX(24), y);
    closing.Dispatch(effEditIdle);
    ASSERT_NE(form->MovePat, nullptr) << "a zone is dragged";
    const HWND closingForm = form->Handle();

    std::atomic<bool> closed{false};
    std::thread host2([&] {
        closing.CloseHere();
        closed = true;
    });
    const auto end = Clock::now() + kBound;
    while (!closed && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(closed) << "close waited for the user-interface thread";
    // Let it end on a failure: the next call serves what it waits for.
    while (!closed) other.Dispatch(effEditIdle);
    host2.join();
    closing.sampler = nullptr;
    EXPECT_TRUE(IsWindow(closingForm)) << "no other thread destroyed the windows";
    pointer.Button(false);
    other.Dispatch(effEditIdle);
    EXPECT_FALSE(IsWindow(closingForm)) << "the thread's next call destroyed them";
    other.Dispatch(effEditIdle);
}

// A bank restored on a host thread while this editor shows a box. Into an instance that has
// never played from this instance's library it returns while the box is still up; into one
// that plays from it (a program it shares) it waits for the box, which could show what it frees.
// So too into an instance whose own editor this thread shows: the box's loop paints that
// editor's windows as well.
TEST_F(X11HostThreads, ARestoreWaitsOnlyForTheEditorsThatMayShowWhatItFrees) {
    const struct {
        const char* name;
        bool linked;
        bool editorHere;
    } rows[] = {{"another library", false, false},
                {"playing from this library", true, false},
                {"another library whose editor this thread shows", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const bool linked = row.linked;
        // Below the box's editor, so that the pointer reaches that one.
        std::unique_ptr<OpenEditor> otherEditor = row.editorHere ? std::make_unique<OpenEditor>("Other") : nullptr;
        OpenEditor editor;
        SKIP_WITHOUT_X11_HOST(editor.host);
        ASSERT_TRUE(editor.open);
        if (otherEditor) {
            ASSERT_TRUE(otherEditor->open);
            otherEditor->plugin.Form()->ShowInstrument(0, true);
        }
        Plugin& shown = editor.plugin;
        vSampler plain;
        vSampler& other = otherEditor ? *otherEditor->plugin.sampler : plain;
        std::string chunk;
        if (linked) {
            sampler_testing::LinkLibrary(other, shown.sampler);
            chunk = shown.Chunk(true);
        } else {
            if (!otherEditor) {
                auto* instr = new vInstr(&other);
                instr->GetOrCreateProfile(0, "main");
                other.ownLibrary->AddInstr(instr);
                other.ownLibrary->PlaceInstr(instr, 0, 0);
            }
            void* data = nullptr;
            const VstInt32 size = other.getChunk(&data, false);
            chunk.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        }
        const bool waits = linked || row.editorHere;

        std::atomic<bool> restored{false};
        std::atomic<pid_t> restoring{0};
        std::thread host2;
        bool restoredWhileUp = false, waitedWhileUp = false;
        const auto end = Clock::now() + kBound;
        Raise raise(Shown::Box, shown, editor.pointer);
        {
            RoundWatch watch([&] {
                if (!host2.joinable() && raise.Up())
                    host2 = std::thread([&] {
                        restoring = testing_support::ThisThreadTid();
                        other.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), linked);
                        restored = true;
                    });
                if (host2.joinable() && restored) restoredWhileUp = true;
                if (host2.joinable() && waits && restoring && ThreadSleeps(restoring) && !restored) waitedWhileUp = true;
                // The box goes (as cancelled) once the restore came back or is seen waiting.
                return !restoredWhileUp && !waitedWhileUp && Clock::now() < end;
            });
            IdleUntil({&shown}, [&] { return host2.joinable() && !BoxUp(); });
        }
        if (host2.joinable()) host2.join();
        if (waits) {
            EXPECT_TRUE(waitedWhileUp) << "the restore waits for the box";
            EXPECT_FALSE(restoredWhileUp);
        } else {
            EXPECT_TRUE(restoredWhileUp) << "the restore of another library does not wait for the box";
        }
        EXPECT_TRUE(restored);
        sampler_testing::LinkLibrary(other, nullptr);
    }
}

// A host restores a bank of a library folder while the user's "Clear instruments" or "Load disk
// bank" waits for its answer; the user answers Yes once the restore waits. The restore starts
// from what the answer left: the instance lists the folder's instruments, each plays, and the
// bank the host saves next names the folder. So too when the editor's instance plays the
// library of the instance restored.
TEST_F(X11HostThreads, ARestoreDuringADialogStartsFromWhatItsAnswerLeft) {
    const fs::path folder = fs::path(files.path()) / "lib";
    std::string bank = editor_testing::FolderLibraryBank(folder);
    const std::string soundBank = files.file("set.sf2");
    editor_testing::WriteWave(soundBank, 10);
    converter.module.samples = {converter_testing::MakeSample("s", 10)};
    converter.module.instruments.push_back(converter_testing::MakeInstrument("Strings", 0, 7));
    converter_testing::Link(converter.module);
    converter.banks = {{0, {{7, "Strings", "x"}}}};

    const struct {
        const char* what;
        Shown dialog;
        bool linked;
    } cases[] = {{"Clear instruments", Shown::Box, false},
                 {"Load disk bank", Shown::FileDialog, false},
                 {"Clear instruments of the library of the instance restored", Shown::Box, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown dialog = c.dialog;
        FileDialogScript dialogs;  // the file chosen at once; the boxes on the screen
        dialogs.PushChoice({soundBank.c_str()});
        OpenEditor editor;
        SKIP_WITHOUT_X11_HOST(editor.host);
        ASSERT_TRUE(editor.open);
        Plugin& plugin = editor.plugin;
        X11Pointer& pointer = editor.pointer;
        vSampler owner;  // the instance whose library the editor's plays, when linked
        if (c.linked) sampler_testing::LinkLibrary(*plugin.sampler, &owner);
        vSampler& sampler = c.linked ? owner : *plugin.sampler;

        std::atomic<bool> restored{false};
        std::atomic<pid_t> restoring{0};
        std::atomic<VstInt32> taken{-1};
        std::thread host2;
        bool answered = false;
        const auto end = Clock::now() + kBound;
        // Up to the question "Sure to ... ?": the box, or the menu and the file first.
        Raise raise(dialog == Shown::Box ? Shown::Box : Shown::Menu, plugin, pointer);
        {
            RoundWatch watch([&] {
                if (dialog != Shown::Box) raise.ChooseLoadDiskBank();
                RECT yes;
                if (!answered && MessageBoxButtonScreenRect(IDYES, &yes)) {
                    if (!host2.joinable())
                        host2 = std::thread([&] {
                            restoring = testing_support::ThisThreadTid();
                            taken = sampler.setChunk(bank.data(), static_cast<VstInt32>(bank.size()), false);
                            restored = true;
                        });
                    else if (restored || (restoring && ThreadSleeps(restoring))) {
                        ClickOnScreen(pointer, yes);
                        answered = true;
                    }
                }
                return Clock::now() < end;
            });
            IdleUntil({&plugin}, [&] { return answered && restored && !BoxUp(); });
        }
        if (host2.joinable()) host2.join();
        ASSERT_TRUE(answered);
        EXPECT_EQ(taken, 1);

        EXPECT_EQ(std::string(sampler.LibraryPath().c_str()), folder.string());
        std::vector<vInstr*> listed;
        for (int program = 0; program < vInstrLibrary::kProgramCount; ++program)
            if (vInstr* instr = sampler.ownLibrary->GetInstr(0, program)) listed.push_back(instr);
        EXPECT_EQ(listed.size(), 2u);
        for (vInstr* instr : listed)
            for (int i = 0; i < instr->samples.GetCount(); ++i) {
                vSample& sample = *instr->samples[i];
                EXPECT_TRUE(sampler.FolderHome(*instr).LoadDelayedSample(*instr, sample)) << sample.GetName().c_str();
                EXPECT_EQ(sample.GetLength(), 500);
            }
        vSampler reloaded;
        void* data = nullptr;
        const VstInt32 size = sampler.getChunk(&data, false);
        const std::string saved(static_cast<const char*>(data), static_cast<size_t>(size));
        reloaded.setChunk(const_cast<char*>(saved.data()), static_cast<VstInt32>(saved.size()), false);
        EXPECT_EQ(std::string(reloaded.LibraryPath().c_str()), folder.string());
    }
}

}  // namespace
