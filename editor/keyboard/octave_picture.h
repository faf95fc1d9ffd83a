#pragma once
// The picture of one octave of piano keys, stretched by the keyboard over each octave: twelve
// units wide (one per semitone at the top), the black keys covering blackKeyRatio of the
// height from the top.
#include "platform/vcl/graphics/graphics.h"

void DrawOctavePicture(TBitmap& picture, double blackKeyRatio);
