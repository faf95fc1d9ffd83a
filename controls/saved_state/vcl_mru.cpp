/*
 * Keeps a recent-items list under StoreName in a pack opened for each call. Saving and loading
 * both go through OpenFile, so a load may create the file and its folders too.
 */
#include "vcl_mru.h"

#include "storage/files/file_system.h"
#include "storage/packed/fpack.h"
#include "storage/texts/vformat.h"

bool VCLMRU::OpenFile(FPACK& file, const AnsiString& filePath) const {
    if (StoreName.IsEmpty()) return false;
    if (!FileExistsW(WideString(filePath))) {
        const AnsiString folder = GetFilePathPart(filePath, 0);
        // A bare file name has no folder part, hence the check.
        if (!folder.IsEmpty()) ForceDirs(qx(folder));
    }
    return file.Open(filePath, FPACK::kDefaultID, FPACK::kDefaultMaxObjects, false);
}

void VCLMRU::SaveLastOpens(const AnsiString& filePath) {
    FPACK file(FPACK::kDiskMode);
    if (OpenFile(file, filePath)) LastOpens.SaveTo(file, StoreName, SaveFlag);
}

void VCLMRU::LoadLastOpens(const AnsiString& filePath) {
    FPACK file(FPACK::kDiskMode);
    if (OpenFile(file, filePath)) LastOpens.LoadFrom(file, StoreName);
}
