/*
 * Turns free text into component names and finds or creates a linker by name.
 */
#include "object_names.h"

#include "controls/charts/v_chart_tool.h"

namespace {

// Takes an unsigned char because the Cyrillic codes from 0xC0 up would be negative in a signed
// one.
bool Allowed(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return true;
    return c >= 0xC0 || c == 0xA8 || c == 0xB8;  // А..я, Ё and ё of Windows-1251
}

}  // namespace

qx CorrectObjectName(const qx& text) {
    qx name = text.Trim(" ", true, true);
    // Replacement is one for one, so "a b-1" becomes "a_b_1" and a leading digit stays.
    for (int32_t i = 0; i < name.GetLength(); ++i)
        if (!Allowed(static_cast<unsigned char>(name.c_str()[i]))) name.c_str()[i] = '_';
    return name;
}

TComponent* InstallQuerryLinkerTo(TComponent* owner, const AnsiString& name) {
    if (!owner) return nullptr;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (owner->Components(i)->Name() == name) return owner->Components(i);
    auto* linker = new TControlLinker(owner);
    linker->SetName(name);
    return linker;
}
