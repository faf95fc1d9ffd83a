#pragma once
// The faces of the list browser's image buttons, drawn here: the save disk in colour and in
// grey, a folder with a plus, a page with a plus, an opened folder, and the menu lines.
class TBitmap;

void DrawSideButtonFaces(TBitmap& saveNorm, TBitmap& saveGray, TBitmap& addFolder, TBitmap& addFiles,
                         TBitmap& openList, TBitmap& menu);
