// A bank restored on a host thread while the editor is open, showing an instrument of a library
// folder whose waves are not read yet: the editor's idle call reads none of them; it asks the
// hub's worker for the shown instrument's waves, and a later idle pass shows them once read.
#include <mutex>
#include <string>
#include <thread>

#include "editor/form_fixture.h"
#include "editor/veditor.h"
#include "engine/host_interface/editor_factory.h"
#include "engine/library/lib_joiner.h"
#include "instruments/samples/sample_reads.h"
#include "support/temp_dir.h"
#include "x11_host.h"

namespace {

AEffEditor* MakeRestoreEditor(AudioEffect* effect) { return new vEditor(effect); }

TEST(X11RestoredWaves, TheIdleCallLeavesTheReadsToTheWorkerAndALaterPassShowsTheWaves) {
    X11Host host;
    SKIP_WITHOUT_X11_HOST(host);
    sampler_testing::ScopedConfigHome home;
    MessageBoxScript boxes;
    testing_support::TempDir files;
    const std::string bank = editor_testing::FolderLibraryBank(files.path() / "lib");
    InstallEditorFactory(MakeRestoreEditor);
    {
        vSampler sampler;
        auto* editor = dynamic_cast<vEditor*>(sampler.editor);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->open(host.Parent()));
        editor->idle();
        AEffect* effect = sampler.getAeffect();
        std::thread restorer([&] {
            effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), const_cast<char*>(bank.data()), 0.0f);
        });
        restorer.join();
        TfrmMain* form = editor->Form();
        vInstr* keys = sampler.ownLibrary->GetInstr(0, 0);
        vInstr* bass = sampler.ownLibrary->GetInstr(0, 1);
        ASSERT_TRUE(keys && bass && keys->samples.GetCount() == 1);
        vSample* wave = keys->GetSample(0);
        ASSERT_TRUE(wave->IsDelayed());
        {
            // While this thread holds the gate no other thread can start a read, so what is read
            // now is read by the idle call itself.
            const std::lock_guard<vSampleReads::vGate> gate(vSampleReads::Gate());
            editor->idle();
            EXPECT_EQ(form->GetCurrentInstr(), keys);
            EXPECT_TRUE(wave->IsDelayed()) << "not read on the editor's thread";
            EXPECT_TRUE(keys->ReadsUnderWay()) << "asked of the worker";
            EXPECT_FALSE(bass->ReadsUnderWay()) << "only the shown instrument's";
            EXPECT_EQ(std::string(form->lbSamCount->Caption().c_str()), "0");
        }
        GetLibJoiner()->WaitForWorker();
        EXPECT_FALSE(wave->IsDelayed()) << "the worker read it";
        editor->idle();
        EXPECT_EQ(std::string(form->lbSamCount->Caption().c_str()), "500") << "shown once read";
        editor->close();
    }
    InstallEditorFactory(nullptr);
}

}  // namespace
