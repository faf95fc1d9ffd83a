#pragma once
// VCLMRU: keeps a recent-items list in a packed object file, as one text object.
//
// Threads: the UI thread only.
#include "last_open_control.h"

class VCLMRU {
public:
    // Both do nothing while StoreName is empty. A missing file is created, with its folders.
    void SaveLastOpens(const AnsiString& filePath);
    void LoadLastOpens(const AnsiString& filePath);

    // The name of the text object that holds the list; empty: no saving and loading.
    AnsiString StoreName;
    // The attribute byte given to the stored object.
    int SaveFlag = 0;
    LastOpenControl LastOpens;

private:
    // Opens the file (made first when missing); false when it cannot be opened.
    bool OpenFile(FPACK& file, const AnsiString& filePath) const;
};
