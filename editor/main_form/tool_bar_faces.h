#pragma once
// The pictures of the main form's tool bar (save changes, library, configuration, instrument
// and wave properties, keyboard, instrument list) and of the keyboard's two range buttons,
// drawn here in code as the property panels' pictures are.
#include <memory>

class TBitmap;

struct vToolBarFaces {
    vToolBarFaces();
    ~vToolBarFaces();
    vToolBarFaces(const vToolBarFaces&) = delete;
    vToolBarFaces& operator=(const vToolBarFaces&) = delete;

    std::unique_ptr<TBitmap> saveChanges, library, setup, instrument, wave, keyboard, list;
    std::unique_ptr<TBitmap> allOctaves, mainOctaves;
};
