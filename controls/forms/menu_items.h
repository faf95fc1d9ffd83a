#pragma once
// Menu helpers: deleting items by tag, and checking the view entry of a menu.
//
// Threads: the UI thread only.
#include "platform/vcl/forms/menus.h"

// Frees every direct sub-item of parent whose Tag is tag; the number of sub-items left.
int RemoveMenuItemsByTag(TMenuItem* parent, int tag);
// Frees every top-level item of the menu whose Tag lies between the bounds (inclusive, either
// order); the number of items left.
int RemoveMenuItemsByTagDist(TPopupMenu* menu, int bound, int otherBound);
// Checks each direct sub-item of tag 256 whose caption, without "&" and "New ", equals view
// ignoring case, and unchecks the other tag-256 items; the number of sub-items.
int SelectXOrYViewOnMenu(TMenuItem* parent, const AnsiString& view);
