#pragma once
// Pictures addressed by a name: a hidden TImage on a form carrying the name in its Hint, or an
// image file whose path is the name. TNamedImageSource combines the two stores and keeps the
// images it loads from files.
//
// Threads: the UI thread only.
#include <memory>

#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/graphics/image.h"
#include "storage/drawing/image_by_hint.h"

class TNamedImageSource {
public:
    // An image loaded from a file; its name is the path the picture came from.
    class DIMAGE : public FOBJECT {
    public:
        DIMAGE() : Image(std::make_unique<TImage>(nullptr)) {}
        // True when the picture was read; the name becomes the path. Otherwise false and the
        // record keeps its picture and name.
        bool LoadFromFile(const AnsiString& path);

        std::unique_ptr<TImage> Image;
    };

    // The image among the children of Source, or null.
    TControl* FindInSource(const AnsiString& name);
    // The first loaded image of that name, or null.
    TImage* FindLoaded(const AnsiString& name);
    // The image of that name: a TImage child of Source; else, when KeepLoaded, a loaded one;
    // else one loaded now from the file the name gives (its Hint becomes the name), which
    // replaces the earlier loaded images unless KeepLoaded. Null when the file cannot be read.
    TImage* GetImage(const AnsiString& name);

    TWinControl* Source = nullptr;
    bool KeepLoaded = false;
    FOBJLIST<DIMAGE> Images;
};
