#pragma once
// vNamedImageSource: pictures by name for the display driver. A name is looked up, in this
// order, as a TImage on the source control (its Hint), among the pictures loaded before (by
// bare name), as a bitmap resource of our own, among the files loaded before (by path), and
// as a picture file in the folder.
//
// Names come from cell texts and saved button data: a file is opened only for a plain file
// name (no "/" or "\", no drive, not "." or "..", not starting with ".") with the extension
// BMP or PNG whose canonical path lies inside the folder. Anything else is not found.
//
// Threads: the UI thread (painting cycles of the book that owns it).
#include "image_source.h"
#include "platform/vcl/graphics/image.h"

#include <memory>
#include <vector>

class vNamedImageSource : public vCustomNamedImageSource<TCanvas> {
public:
    // A loaded picture: its name is the bare name (resources) or the file's path.
    struct DIMAGE {
        DIMAGE();
        AnsiString name;
        std::unique_ptr<TImage> image;
    };

    void SetImgSource(TWinControl* control, const AnsiString& imageFolder);
    // The picture of the name, owned by the form or by this source; null when none.
    TImage* GetImage(const AnsiString& name);
    TImage* GetImageFromMemory(const AnsiString& name);
    // Compared without regard to case.
    TImage* GetImageFromAlredyLoaded(const AnsiString& name);
    TImage* LoadFromResourceName(const AnsiString& name);

    void Draw(TCanvas* canvas, int x, int y, const AnsiString& name, bool measureOnly) override;
    void DrawHDC(HDC context, int x, int y, const AnsiString& name, bool measureOnly) override;

    TWinControl* sourceControl = nullptr;
    bool cacheFiles = true;
    bool searchLoaded = true;
    AnsiString folder;
    std::vector<std::unique_ptr<DIMAGE>> images;
    // Picture files opened so far (successfully or not).
    int32_t filesOpened = 0;

private:
    // The name's path in the canonical folder; empty when the name is refused.
    std::string FolderPath(const AnsiString& name) const;
};
