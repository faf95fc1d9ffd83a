#pragma once
// The test form that the periphery plug-in's editor shows, built the same way by the test that
// drives it: 400 x 300; a flexible panel (white, with a red marker) in a scroll box, and a
// preset combo box over a folder whose presets hold one letter each ("r", "g" or "b") that
// paints the indicator panel.
#include "controls/boxes/v_combo_box.h"
#include "controls/panels/flex_panel.h"
#include "platform/vcl/controls/panel.h"
#include "platform/vcl/controls/scroll_box.h"

namespace periphery_test {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr TColor kBack = 0xC0C0C0;
constexpr TColor kMarker = clRed;
constexpr TRect kBox{0, 0, 200, 150};
constexpr TRect kMarkerBounds{150, 100, 170, 120};
constexpr TRect kCombo{220, 10, 370, 31};
constexpr TRect kIndicator{220, 200, 280, 240};
constexpr int kRowHeight = 16;

struct Form {
    TPanel* back = nullptr;
    TScrollBox* box = nullptr;
    TFlexPanel* flex = nullptr;
    TPanel* marker = nullptr;
    TVComboBox* presets = nullptr;
    TPanel* indicator = nullptr;
};

template <typename T>
T* Place(TWinControl* parent, const char* name, const TRect& r) {
    auto* control = new T(parent);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    return control;
}

inline Form Build(TWinControl& root, const AnsiString& presetFolder) {
    Form f;
    f.back = Place<TPanel>(&root, "pnlBack", TRect{0, 0, kWidth, kHeight});
    f.back->SetBevelOuter(bvNone);
    f.back->SetColor(kBack);
    f.box = Place<TScrollBox>(f.back, "sbView", kBox);
    f.flex = Place<TFlexPanel>(f.box, "fpView", TRect{0, 0, 600, 600});
    f.flex->SetBevelOuter(bvNone);
    f.flex->SetColor(clWhite);
    f.marker = Place<TPanel>(f.flex, "pnlMarker", kMarkerBounds);
    f.marker->SetBevelOuter(bvNone);
    f.marker->SetColor(kMarker);
    f.indicator = Place<TPanel>(f.back, "pnlChosen", kIndicator);
    f.indicator->SetBevelOuter(bvNone);
    f.indicator->SetColor(clGray);
    f.presets = Place<TVComboBox>(f.back, "cbPresets", kCombo);
    f.presets->SetItemHeight(kRowHeight);
    f.presets->PresetFolder = presetFolder;
    f.presets->FilesExtension = ".txt";
    TPanel* indicator = f.indicator;
    f.presets->OnLoadObjectBody = [indicator](TObject*, CHARARRAY& body) {
        if (body.empty()) return;
        indicator->SetColor(body[0] == 'r' ? TColor(0x0000FF) : body[0] == 'g' ? TColor(0x00FF00) : TColor(0xFF0000));
    };
    f.presets->ReloadItems();
    return f;
}

}  // namespace periphery_test
