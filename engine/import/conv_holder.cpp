/*
 * Resolves a converter library's entries at run time and holds the converter they make, which
 * stays null when the module or its create entry is missing. Unloading deletes the converter
 * before freeing the module that holds its code.
 */
#include "conv_holder.h"

#include "platform/win/system/modules.h"

void vConvHolder::Load(bool load, const AnsiString& libraryPath) {
    if (load) {
        path = libraryPath;
        module = LoadLibraryA(path.c_str());
        converter = nullptr;
        if (!module) return;
        createEntry = reinterpret_cast<vConverterCreate>(GetProcAddress(module, CONVERTER_CREATE_ENTRY));
        deleteEntry = reinterpret_cast<vConverterDelete>(GetProcAddress(module, CONVERTER_DELETE_ENTRY));
        if (createEntry) converter = createEntry();
        return;
    }
    if (deleteEntry && converter) deleteEntry(converter);
    converter = nullptr;
    if (module) FreeLibrary(module);
    module = nullptr;
    createEntry = nullptr;
    deleteEntry = nullptr;
}
