#pragma once
// vConvHolder: the converter library loaded at run time, its two entries and the one
// converter object it made. The object belongs to the library: it is handed back to the
// library's delete entry when the library is unloaded.
#include "converter/converter_api.h"
#include "platform/vcl/core/ansi_string.h"
#include "platform/win/system/win_types.h"

class vConvHolder {
public:
    vConvHolder() = default;
    ~vConvHolder() { Load(false, AnsiString()); }
    vConvHolder(const vConvHolder&) = delete;
    vConvHolder& operator=(const vConvHolder&) = delete;

    // load: loads the library at the path and asks its create entry for the converter (a
    // library already loaded is not unloaded first). Otherwise: the converter goes to the
    // delete entry and the library is freed; the path stays.
    void Load(bool load, const AnsiString& libraryPath);

    vConverterCreate createEntry = nullptr;
    vConverterDelete deleteEntry = nullptr;
    vConverter* converter = nullptr;
    HMODULE module = nullptr;
    AnsiString path;
};
