#pragma once
// The search for pictures placed on a form: a hidden TImage carrying its name in its Hint.
#include "foundation/qx.h"
#include "platform/vcl/graphics/image.h"

// The first direct child of parent (in child order) whose class is exactly "TImage" and whose
// Hint equals name (case counting); null when none or without a parent.
TControl* FindImageByHint(TWinControl* parent, const qx& name);
