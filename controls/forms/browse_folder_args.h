#pragma once
// The argument record of the folder browser with a caller's panel.
#include "platform/vcl/core/ansi_string.h"

class TPanel;

struct BRSTRUCT {
    TPanel* Panel = nullptr;  // shown inside the dialog below the folder tree; stays the caller's
    AnsiString StartDir;      // selected when the dialog opens; empty: the program's folder
    AnsiString Title;         // shown above the tree
    int X = 0;                // left edge on the screen; -1 places the dialog at the mouse cursor
    int Y = 0;                // top edge on the screen, used when X is not -1
};
