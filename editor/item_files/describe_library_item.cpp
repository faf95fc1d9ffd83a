// The list browser's text for a file it offers: "44100 STEREO 16 bit 12 Kb".
#include "editor/lists/list_texts.h"
#include "editor/main_form/main_form.h"
#include "instruments/waves/wave_file_ops.h"
#include "instruments/waves/wave_format.h"
#include "platform/vcl/files_and_dates/search_rec.h"

// Only a .wav whose format can be read gets its rate, channels and bits; every other file, an
// unreadable .wav included, is still accepted and has just its size added.
void TfrmMain::DescribeLibraryItem(TObject*, const AnsiString& path, const TSearchRec& found, bool& accept,
                                   AnsiString& info, AnsiString& displayName) {
    vWaveFormat format;
    if (LowerExtension(found.Name) == ".wav" && ReadWaveFormat(path, format)) {
        const char* channels = format.channels == 1 ? " MONO " : format.channels == 2 ? " STEREO " : " POLY ";
        info = NumberedName("", static_cast<int>(format.sampleRate)) + channels +
               NumberedName("", format.bitsPerSample) + " bit ";
    }
    displayName = found.Name;
    // The division drops the remainder: 13000 bytes show as 12 Kb, 1000 bytes as 0 Kb.
    info = info + NumberedName("", found.Size / 1024) + " Kb";
    accept = true;
}
