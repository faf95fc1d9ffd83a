#pragma once
// The helpers of the forms and controls that work on VCL objects: file-name lists, image
// lists, popup menus at the mouse and cursors loaded into the screen's cursor table.
//
// Threads: the UI thread.
#include "platform/vcl/core/ansi_string.h"

class TStrings;
class TCustomImageList;
class TPopupMenu;

// Fills strings (cleared first) with the names of the entries of mask's folder that match its
// last part (without regard to case), without their extension unless keepExtension. An entry
// counts when its attributes equal attributes (0 means faArchive), or do with read-only,
// archive or both added. On this system a regular file is archive, a folder directory, an
// unwritable entry read-only and a dot-name hidden. With nothing found and warnWhenNone, the
// stop box says so.
void FillStringsByFileNames(const AnsiString& mask, TStrings* strings, bool keepExtension, bool warnWhenNone,
                            int attributes);

// Adds a ".bmp" file (image and mask the same bitmap) or any other file as an icon to
// imageList; without an extension, name.bmp is tried before name.ico. The new index, or -1
// when there is no list, no such file or the file cannot be read.
int LoadIconToImageList(TCustomImageList* imageList, const AnsiString& fileName);

// Pops menu up at the pointer's screen position (nothing when there is no menu or the
// position cannot be read).
void PopupAtMousePos(TPopupMenu* menu);

// Puts the compiled-in cursor of that name into the screen's cursor table and returns its
// index: the index that already holds it, else the first of 1..254 still holding the default
// cursor; -2 when all are taken. Throws Exception("Ошибка загрузки:" + name) for a name no
// cursor has.
int VLoadCursor(const AnsiString& name);
