// Every label of the editor shows its whole caption at 800 x 600 (but the wave's name, which
// clips): as wide as its text, inside its parent, clear of the other labels and of the
// buttons there; the voice count stays clear of the wave tools.
#include <string>
#include <vector>

#include "editor/form_fixture.h"
#include "platform/vcl/controls/buttons.h"
#include "platform/vcl/controls/control_parts.h"
#include "platform/win/gdi/gdi_png.h"
#include "platform/win/windows/window_surface.h"

namespace {

using editor_testing::FormTest;
using editor_testing::WriteWave;

bool Overlap(int left, int top, int width, int height, const TControl* b) {
    return left < b->Left() + b->Width() && b->Left() < left + width && top < b->Top() + b->Height() &&
           b->Top() < top + height;
}

bool Overlap(const TControl* a, const TControl* b) { return Overlap(a->Left(), a->Top(), a->Width(), a->Height(), b); }

void ExpectLabelsFit(TfrmMain* form, const char* when) {
    std::vector<TLabel*> labels;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(form->Components(i)); label && !label->Caption().IsEmpty())
            labels.push_back(label);
    ASSERT_GT(labels.size(), 30u);
    for (TLabel* label : labels) {
        const std::string name = label->Name().c_str();
        ASSERT_NE(label->Parent(), nullptr) << name;
        // The wave's name alone clips a long name before the wave panel's buttons.
        const int text = label == form->lbWaveName ? label->Width() : MeasureText(*label->Font(), label->Caption()).cx;
        EXPECT_GE(label->Width(), text) << name << " '" << label->Caption().c_str() << "' " << when;
        EXPECT_LE(label->Left() + text, label->Parent()->ClientWidth()) << name << " runs off its parent " << when;
        for (TLabel* other : labels) {
            if (other == label || other->Parent() != label->Parent() || !label->Visible() || !other->Visible()) continue;
            EXPECT_FALSE(Overlap(label, other)) << name << " and " << other->Name().c_str() << " " << when;
        }
        for (int i = 0; label->Visible() && i < label->Parent()->ControlCount(); ++i) {
            const TControl* button = dynamic_cast<TSpeedButton*>(label->Parent()->Controls(i));
            if (!button || !button->Visible()) continue;
            EXPECT_FALSE(Overlap(label->Left(), label->Top(), text, label->Height(), button))
                << name << " '" << label->Caption().c_str() << "' runs under " << button->Name().c_str() << " " << when;
        }
    }
    EXPECT_LE(form->lbDebugInfo->Left() + form->lbDebugInfo->Width(), form->bbEdit->Left())
        << "the voice count runs under the wave tools' first button";
}

TEST_F(FormTest, EveryLabelShowsItsWholeCaption) {
    vInstr* piano = Place(0, 0, "A piano with a long name");
    const std::string path = files.file("a wave with a rather long name.wav");
    WriteWave(path, 44100, 2, 44100);
    ASSERT_NE(piano->LoadWave(0, path.c_str(), nullptr, nullptr, 0), nullptr);
    Open();
    form->EditorIdle();
    ExpectLabelsFit(form, "at the start");
    // The wave panel with a sample's values, drawn for a look; the picture stays in the build folder.
    form->sbWaveProp->SetDown(true);
    form->sbWaveProp->OnClick(form->sbWaveProp);
    form->RefreshWaveProps();
    ExpectLabelsFit(form, "with a sample shown");
    form->Show();
    form->Repaint();
    for (int i = 0; i < 10 && PumpWindowMessages() > 0; ++i) {
    }
    WindowPixels p{};
    ASSERT_TRUE(GetWindowSurfacePixels(form->Handle(), &p));
    std::vector<uint32_t> pixels;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) pixels.push_back(p.data[y * p.strideBytes / 4 + x] & 0xFFFFFF);
    EXPECT_TRUE(WritePngFile(std::string(BROVANTA_BUILD_DIR) + "/editor-wave-panel.png", p.width, p.height, pixels.data()));
}

}  // namespace
