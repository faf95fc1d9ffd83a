/*
 * The name is converted to AnsiString once, before a linear scan that tests the class before the
 * Hint.
 */
#include "image_by_hint.h"

TControl* FindImageByHint(TWinControl* parent, const qx& name) {
    if (!parent) return nullptr;
    const AnsiString hint = name.ToAnsiString();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (child->ClassName() == "TImage" && child->Hint == hint) return child;
    }
    return nullptr;
}
