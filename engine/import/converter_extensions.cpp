/*
 * Lowers a path's extension and looks for it among the entries the converter lists for one kind.
 */
#include "converter_extensions.h"

#include "converter/converter_api.h"

#include <algorithm>

std::string LowerExtension(const AnsiString& path) {
    const std::string lower = path.LowerCase().str();
    const size_t name = lower.find_last_of("\\/");
    const size_t dot = lower.find_last_of('.');
    // The last dot counts only after the last separator, so "c:\a.b\kick" gives an empty result.
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
    return lower.substr(dot + 1);
}

bool ConverterLists(vConverter& converter, int32_t kind, const std::string& extension) {
    char buffer[conv::kExtensionsCapacity] = {};
    converter.SetKind(kind);
    converter.GetExtensions(buffer, conv::kExtensionsCapacity);
    buffer[conv::kExtensionsCapacity - 1] = '\0';
    const std::string list = buffer;
    for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        // A whole entry must match: "it" is not found in "wit,xm". An empty extension matches
        // nothing, not even an empty entry.
        if (!extension.empty() && list.compare(from, comma - from, extension) == 0) return true;
        from = comma + 1;
    }
    return false;
}
