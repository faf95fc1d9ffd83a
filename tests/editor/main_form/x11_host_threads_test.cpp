// The host's other threads while the editor, on the user-interface thread (the test's), shows a
// box, a menu, a file dialog or a drag in a real X server: the plug-in closed (effClose), a bank
// restored into this instance or another one, banks saved. The windows go on their own thread,
// the host's calls come back while a modal window is up, and a dialog's answer acts only on what
// it named.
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
#include "editor/form_point.h"
#include "editor/drag_items/x11_pointer.h"
#include "editor/veditor.h"
#include "editor/zone_map/ws_pat.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/host_interface/restore_holds.h"
#include "platform/chart/chart.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/modal_loop.h"
#include "platform/x11/x11_file_dialog.h"
#include "platform/x11/x11_message_box.h"
#include "x11_host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

void Click(X11Pointer& pointer, TControl* control) {
    const POINT at = CentreOf(control);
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
// showing a box, a menu or a file dialog. A host thread restores the other instance's bank, which
// frees the instrument that editor shows, saves it, saves the showing instance and closes the
// other: each call returns while the modal window is still up, and the closed editor's windows
// are gone by then. The modal window stays up throughout and keeps the user's answer ("Clear
// instruments?" answered Yes clears them), and its editor goes on.
TEST_F(X11HostThreads, HostCallsReturnWhileAnotherEditorsModalWindowIsUp) {
    const struct {
        const char* name;
        Shown shown;
        bool inOlder;
    } rows[] = {
        {"a message box of the newer editor", Shown::Box, false},
        {"a message box of the older editor", Shown::Box, true},
        {"a popup menu", Shown::Menu, false},
        {"a file dialog", Shown::FileDialog, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenEditor older("Older");
        SKIP_WITHOUT_X11_HOST(older.host);
        ASSERT_TRUE(older.open);
        OpenEditor newer("Newer");
        ASSERT_TRUE(newer.open);
        OpenEditor& showing = row.inOlder ? older : newer;
        Plugin& other = (row.inOlder ? newer : older).plugin;
        other.Form()->sgIList->SetRow(1);
        other.Form()->ShowInstrument(0, true);
        ASSERT_NE(other.Form()->GetShownInstr(), nullptr);
        std::string otherBank = other.Chunk(false);
        const HWND otherForm = other.Form()->Handle();
        showing.host.Raise();   // so that the pointer reaches it

        std::atomic<VstIntPtr> restored{-1}, otherSaved{0}, ownSaved{0};
        std::atomic<bool> returned{false};
        std::thread host2;
        bool upThroughout = true, seen = false, goneWhileUp = false, answered = false;
        const auto end = Clock::now() + kBound;
        Raise raise(row.shown, showing.plugin, showing.pointer);
        {
            RoundWatch watch([&] {
                const bool up = raise.Up();
                if (!host2.joinable() && up)
                    host2 = std::thread([&] {
                        restored = other.Dispatch(effSetChunk, otherBank.data(), static_cast<VstIntPtr>(otherBank.size()));
                        void* data = nullptr;
                        otherSaved = other.Dispatch(effGetChunk, &data);
                        ownSaved = showing.plugin.Dispatch(effGetChunk, &data);
                        other.CloseHere();
                        returned = true;
                    });
                if (host2.joinable() && !seen) {
                    upThroughout = upThroughout && up;
                    if (returned) {
                        seen = true;
                        goneWhileUp = up && !IsWindow(otherForm);
                    }
                }
                RECT yes;
                if (seen && !answered && row.shown == Shown::Box && MessageBoxButtonScreenRect(IDYES, &yes)) {
                    ClickOnScreen(showing.pointer, yes);
                    answered = true;
                }
                // Once the calls are seen back the box is answered; a menu or a dialog, cancelled.
                return (!seen || row.shown == Shown::Box) && Clock::now() < end;
            });
            IdleUntil({&older.plugin, &newer.plugin}, [&] { return host2.joinable() && !raise.Up(); });
        }
        if (host2.joinable()) {
            host2.join();
            other.sampler = nullptr;
        }
        ASSERT_TRUE(seen) << "the host's calls returned while the modal window was up";
        EXPECT_TRUE(upThroughout);
        EXPECT_EQ(restored, 1);
        EXPECT_GT(otherSaved, 0);
        EXPECT_GT(ownSaved, 0);
        EXPECT_TRUE(goneWhileUp) << "the closed editor's windows went at a round of the modal loop";
        if (row.shown == Shown::Box) {
            EXPECT_TRUE(answered);
            EXPECT_EQ(showing.plugin.sampler->ownLibrary->GetInstr(0, 0), nullptr) << "the answer Yes cleared the instruments";
        }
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
    const POINT origin = CentreOf(chart);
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

// A bank restored on a host thread while this editor shows a box returns while the box is still
// up: into an instance that has never played from this instance's library, into one that plays
// from it (a program it shares, which the box's editor may show), and into an instance whose own
// editor this thread shows (the box's loop paints that editor's windows as well).
TEST_F(X11HostThreads, ARestoreReturnsWhileTheBoxIsUpWhicheverEditorsMayShowWhatItFrees) {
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

        std::atomic<bool> restored{false};
        std::thread host2;
        bool restoredWhileUp = false;
        const auto end = Clock::now() + kBound;
        Raise raise(Shown::Box, shown, editor.pointer);
        {
            RoundWatch watch([&] {
                const bool up = BoxUp();
                if (!host2.joinable() && raise.Up())
                    host2 = std::thread([&] {
                        other.setChunk(chunk.data(), static_cast<VstInt32>(chunk.size()), linked);
                        restored = true;
                    });
                if (host2.joinable() && restored) restoredWhileUp = up;
                // The box goes (as cancelled) once the restore came back.
                return !restored && Clock::now() < end;
            });
            IdleUntil({&shown}, [&] { return host2.joinable() && !BoxUp(); });
        }
        if (host2.joinable()) host2.join();
        EXPECT_TRUE(restoredWhileUp) << "the restore came back while the box was up";
        EXPECT_TRUE(restored);
        // The editor's next call shows what the restore left.
        shown.Dispatch(effEditIdle);
        sampler_testing::LinkLibrary(other, nullptr);
    }
}

// The questions of the editor as a user answers them, while a host thread restores a bank that
// names library folder B into the instance whose library folder A the editor lists, and saves the
// editor's instance: "Delete selected ?" after Ctrl+Del on Pluck's row while another row is shown
// (with one editor, and with two on the thread), "Clear instruments" with the editor's instance
// playing the library of the instance restored, the menu's "Load disk bank" with its file dialog
// and question, and "You have 1 unsaved instruments, save ?" when the host closes the editor.
// The restore and the save come back while the question is up, and the answer Yes acts on
// nothing and a box says so: both folders keep every file. The close question holds the restore
// back until Yes has saved Pluck's wave, shifted 3.00 -> 4.00; the save goes ahead. Without the
// restore every answer acts.
TEST_F(X11HostThreads, AnAnswerActsOnlyOnWhatItsQuestionNamedWhateverARestoreLeft) {
    const std::string soundBank = files.file("set.sf2");
    editor_testing::WriteWave(soundBank, 10);
    converter.module.samples = {converter_testing::MakeSample("s", 10)};
    converter.module.instruments.push_back(converter_testing::MakeInstrument("Strings", 0, 7));
    converter_testing::Link(converter.module);
    converter.banks = {{0, {{7, "Strings", "x"}}}};
    enum class Act { DeleteKeys, Clear, LoadDiskBank, Close };
    const struct {
        const char* what;
        Act act;
        bool twoEditors;  // another instance's editor open on the thread too
        bool linked;      // the editor's instance plays the library of the instance restored
    } cases[] = {{"Delete selected", Act::DeleteKeys, false, false},
                 {"Delete selected, two editors open", Act::DeleteKeys, true, false},
                 {"Clear instruments, the library of the instance restored", Act::Clear, false, true},
                 {"Load disk bank", Act::LoadDiskBank, false, false},
                 {"The close question", Act::Close, false, false}};
    int round = 0;
    for (const auto& c : cases) {
        for (const bool restore : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (restore ? ", restored" : ""));
            const fs::path libA = fs::path(files.path()) / ("a" + std::to_string(round));
            const fs::path libB = fs::path(files.path()) / ("b" + std::to_string(round++));
            const std::string bankA = editor_testing::NamedFolderLibraryBank(libA, {"Keys", "Pluck"});
            std::string bankB = editor_testing::NamedFolderLibraryBank(libB, {"Bass", "Drum"});
            FileDialogScript dialogs;  // the file chosen at once; the boxes on the screen
            dialogs.PushChoice({soundBank.c_str()});
            // Below the question's editor, so that the pointer reaches that one.
            std::unique_ptr<OpenEditor> other = c.twoEditors ? std::make_unique<OpenEditor>("Other") : nullptr;
            OpenEditor editor;
            SKIP_WITHOUT_X11_HOST(editor.host);
            ASSERT_TRUE(editor.open);
            ASSERT_TRUE(!other || other->open);
            Plugin& plugin = editor.plugin;
            X11Pointer& pointer = editor.pointer;
            TfrmMain* form = plugin.Form();
            vSampler owner;  // the instance whose library the editor's plays, when linked
            vSampler& restored = c.linked ? owner : *plugin.sampler;
            if (c.linked) {
                // Opened from its path: a bank restored would give it the id of the instance that
                // saved the bank, which the link may not tell from another made at that time.
                owner.SetLibraryPath(libA.string().c_str());
                owner.LoadStartupPath();
                sampler_testing::LinkLibrary(*plugin.sampler, &owner);
            } else {
                restored.setChunk(const_cast<char*>(bankA.data()), static_cast<VstInt32>(bankA.size()), false);
            }
            std::vector<Plugin*> idled{&plugin};
            if (other) idled.push_back(&other->plugin);
            // The next idle calls list library A; the instrument shown stays Keys.
            form->cbAutoloadToEditor->SetChecked(false);
            ASSERT_TRUE(IdleUntil(idled, [&] { return form->sgIList->GetCell(1, 2) == "Pluck"; }));
            form->sgIList->SetRow(1);
            form->ShowInstrument(0, true);
            if (c.act == Act::Close) {
                form->ShowInstrument(1, true);
                form->CurWave = 0;
                form->MoveKnobTo(form->knbWaveFreqShift, 4.0);
                ASSERT_EQ(form->UnsavedCount(), 1);
            }
            const auto beforeA = editor_testing::FilesUnder(libA), beforeB = editor_testing::FilesUnder(libB);

            std::atomic<bool> saved{false}, back{false};
            std::atomic<VstInt32> taken{-1};
            std::thread host2;
            bool answered = false, backWhenAnswered = false, warned = false;
            const auto end = Clock::now() + kBound;
            std::unique_ptr<Raise> raise;
            {
                RoundWatch watch([&] {
                    if (raise) raise->ChooseLoadDiskBank();
                    RECT button;
                    if (!answered && MessageBoxButtonScreenRect(IDYES, &button)) {
                        if (restore && !host2.joinable()) {
                            host2 = std::thread([&] {
                                void* data = nullptr;
                                saved = plugin.sampler->getChunk(&data, false) > 0;
                                taken = restored.setChunk(bankB.data(), static_cast<VstInt32>(bankB.size()), false);
                                back = true;
                            });
                        } else if (!restore || (c.act == Act::Close ? saved && (vRestoreHold::Waiting() > 0 || back)
                                                                    : back.load())) {
                            backWhenAnswered = back;
                            ClickOnScreen(pointer, button);
                            answered = true;
                        }
                    } else if (answered && MessageBoxButtonScreenRect(IDOK, &button)) {
                        ClickOnScreen(pointer, button);
                        warned = true;
                    }
                    return Clock::now() < end;
                });
                switch (c.act) {
                    case Act::DeleteKeys: {
                        const TRect cell = form->sgIList->CellRect(1, 2);
                        const POINT at =
                            InForm(form->sgIList, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
                        pointer.MoveTo(at.x, at.y);
                        pointer.Button(true);
                        pointer.Button(false);
                        ASSERT_TRUE(IdleUntil(idled, [&] { return form->sgIList->Row() == 2; }));
                        pointer.Key("Control_L", true);
                        pointer.Key("Delete", true);
                        pointer.Key("Delete", false);
                        pointer.Key("Control_L", false);
                        break;
                    }
                    case Act::Clear: raise = std::make_unique<Raise>(Shown::Box, plugin, pointer); break;
                    case Act::LoadDiskBank: raise = std::make_unique<Raise>(Shown::Menu, plugin, pointer); break;
                    case Act::Close: plugin.Dispatch(effEditClose); break;
                }
                if (c.act != Act::Close)
                    IdleUntil(idled, [&] { return answered && !BoxUp() && (!restore || warned); });
            }
            if (host2.joinable()) host2.join();
            ASSERT_TRUE(answered);
            EXPECT_EQ(editor_testing::FilesUnder(libB), beforeB) << "library B as the restore found it";
            if (restore) {
                EXPECT_TRUE(saved) << "the host's save came back while the question was up";
                EXPECT_EQ(taken, 1);
                EXPECT_EQ(std::string(restored.LibraryPath().c_str()), libB.string());
            }
            const auto listed = [&](vSampler& sampler) {
                std::vector<std::string> names;
                for (int program = 0; program < vInstrLibrary::kProgramCount; ++program)
                    if (vInstr* instr = sampler.ownLibrary->GetInstr(0, program))
                        names.push_back(instr->GetName().c_str());
                return names;
            };
            const fs::path pluck = libA / "a.grp" / "01.i";
            if (c.act == Act::Close) {
                EXPECT_FALSE(backWhenAnswered) << "the restore waited for the answer";
                EXPECT_FALSE(warned);
                EXPECT_TRUE(fs::exists(pluck / editor_testing::SettingsWaveName("Pluck", 4.0))) << "Yes saved it";
                EXPECT_FALSE(fs::exists(pluck / editor_testing::SettingsWaveName("Pluck", 3.0)));
            } else if (restore) {
                EXPECT_TRUE(backWhenAnswered) << "the restore came back while the question was up";
                EXPECT_TRUE(warned) << "a box said that nothing was done";
                EXPECT_EQ(editor_testing::FilesUnder(libA), beforeA) << "library A as the question found it";
                EXPECT_EQ(listed(restored), (std::vector<std::string>{"Bass", "Drum"}));
                if (c.linked) {
                    EXPECT_EQ(listed(*plugin.sampler), std::vector<std::string>{"Own"});
                }
            } else if (c.act == Act::DeleteKeys) {
                EXPECT_FALSE(warned);
                auto left = beforeA;
                std::erase_if(left, [](const auto& file) { return file.first.starts_with("a.grp/01.i"); });
                EXPECT_EQ(editor_testing::FilesUnder(libA), left) << "Yes deleted the row selected, no other";
                EXPECT_EQ(listed(restored), std::vector<std::string>{"Keys"});
            } else if (c.act == Act::Clear) {
                EXPECT_TRUE(listed(*plugin.sampler).empty()) << "Yes cleared the instruments";
                EXPECT_EQ(std::string(plugin.sampler->LibraryPath().c_str()), "");
            } else {
                EXPECT_EQ(listed(restored), std::vector<std::string>{"Strings"}) << "Yes loaded the sound bank";
            }
            if (plugin.Form()) plugin.Dispatch(effEditIdle);
            sampler_testing::LinkLibrary(*plugin.sampler, nullptr);
        }
    }
}

}  // namespace
