#pragma once
// TfrmKeyb: the piano keyboard docked at the bottom of the main form, under the zone map.
// Ten octaves of keys on the chart ch1; a left press plays the key under the mouse with a
// velocity taken from the height of the press, a drag glides from key to key. Ten fast
// pointers show the key under the mouse (pointer 0, a thin strip) and the sounding notes
// (1..9). The "B" marker names the selected sample's base note and is dragged sideways.
// The keyboard owns no sound: it reports notes and marker moves through its callbacks.
// Its key range and the linked zone map's follow each other at the idle pass.
//
// Threads: the UI thread only.
#include <array>
#include <functional>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/graphics.h"

class TChartExt;
class TChartShape;
class TChartImageTool;
class TDragPointTool;
class TPointSeries;

class TfrmKeyb : public TForm {
public:
    static constexpr int kOctaves = 10;
    static constexpr int kPointers = 10;
    static constexpr int kHighestPlayed = 120;

    explicit TfrmKeyb(TComponent* AOwner);
    ~TfrmKeyb() override;
    AnsiString ClassName() const override { return "TfrmKeyb"; }

    // A held note is not started again. takeSlot: the note gets a sounding pointer.
    void NoteOn(int note, int velocity, bool takeSlot);
    // Reported also when the note is not held; notes outside 0..127 are ignored.
    void NoteOff(int note, int velocity);
    // Ends every note the computer keys and the mouse hold, as their releases would: for when
    // no release can reach the keyboard any more (the editor closes).
    void ReleaseHeldNotes();
    // take: the first free entry 1..9 gets the note (0 when all are busy); else the first
    // entry holding it is freed (0 is returned).
    int TakePointerSlot(int note, bool take);
    // The note and velocity of a press at (x, y); note -1 outside 0..120 (velocity kept).
    void MouseToNote(int x, int y, int& velocity, int& note);
    // Notes 0..120, except the marker's key in the upper third of the plot.
    bool NoteAllowed(int y, int note);
    // The key's rectangle in pixels: black keys whole, white keys below the black ones.
    void KeyRect(int note, int& left, int& width, int& top, int& height);
    static bool IsBlackKey(int note);
    void CreateOctaves(int count);
    void FreeOctaves();
    // Puts the base-note marker on the key, or hides it.
    void ShowMarker(int note);
    void HideMarker();
    // The idle pass: the key range links, then the pointers.
    void IdleUpdate();

    void ch1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ch1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ch1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ch1MouseLeave(TObject* Sender);
    void ch1AllowScroll(bool bottomAxis, double AMin, double AMax, bool& AllowScroll);
    // The marker's drag to x: on the middle of a key 0..127.
    void MarkerDragged(double& newX);

    std::function<void(int note, int velocity)> OnNoteOn;
    std::function<void(int note, int velocity)> OnNoteOff;
    std::function<void(int& note)> OnMarkerMoved;
    TChartExt* ch1;
    TPointSeries* serOctNumber;
    TPointSeries* serNoteMarker;
    TDragPointTool* ctDragNoteMarker;
    std::vector<TChartShape*> Octaves;
    std::vector<TChartImageTool*> OctaveImages;
    TChartExt* LinkedChart = nullptr;
    bool FollowLinked = false;
    bool PushToLinked = false;
    std::array<int, kPointers> PointerNotes;
    std::array<int, 128> HeldVelocity{};
    // The note the mouse started (-1 none); it is what the release stops, whatever the
    // pointers show.
    int MouseNote = -1;
    // The key under the pressed left button (-1 while not pressed on a key).
    int MouseKey = -1;
    int Velocity = 0;
    int MouseDownX = 0;
    int MouseDownY = 0;
    int PressNote = -1;
    int MarkerNote = 0;
    double BlackKeyRatio = 15.0 / 23.0;

private:
    // The pointer's rectangle; false hides it.
    bool GetPointerRect(int i, TRect& rect);
    void StartMouseNote(int note);
    void StopMouseNote();
    int PlotTop() const;
    int PlotBottom() const;

    TBitmap octavePicture_;
    TBitmap pointerImage_;
};
