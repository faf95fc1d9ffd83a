#pragma once
// Component names: any text made a valid name, and a named link component found or made.
//
// Threads: the UI thread only.
#include "foundation/qx.h"
#include "platform/vcl/core/classes.h"

// The text without spaces at its ends, every other character that is no Latin or Windows-1251
// Cyrillic letter, digit or "_" turned into "_"; nothing is removed or added after the trim.
qx CorrectObjectName(const qx& text);

// The first component owned by owner with that name, or a new TControlLinker of that name
// owned by owner.
TComponent* InstallQuerryLinkerTo(TComponent* owner, const AnsiString& name);
