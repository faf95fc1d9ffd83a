#include "font_faces.h"

#include "platform/text/codepage.h"

std::string MappedFaceFamily(const std::string& asked) {
    static const struct {
        const char* asked;
        const char* used;
    } kFaces[] = {
        {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto& face : kFaces)
        if (cp1251::EqualNoCase(asked, face.asked)) return face.used;
    // Tahoma, MS Sans Serif, Small Fonts, System, Symbol and every other name.
    return "DejaVu Sans";
}
