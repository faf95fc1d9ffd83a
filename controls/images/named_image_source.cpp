/*
 * GetImage tries the children of Source, then the images kept from earlier loads, then the file
 * itself. Images owns what was loaded, so a caller must not delete the pointer it gets.
 */
#include "named_image_source.h"

bool TNamedImageSource::DIMAGE::LoadFromFile(const AnsiString& path) {
    try {
        Image->Picture()->LoadFromFile(path);
    } catch (const Exception&) {
        return false;
    }
    name = path;
    return true;
}

TControl* TNamedImageSource::FindInSource(const AnsiString& name) { return FindImageByHint(Source, qx(name)); }

TImage* TNamedImageSource::FindLoaded(const AnsiString& name) {
    for (auto* node = Images.head; node; node = node->next)
        if (node->item && node->item->name == name) return node->item->Image.get();
    return nullptr;
}

TImage* TNamedImageSource::GetImage(const AnsiString& name) {
    if (auto* image = dynamic_cast<TImage*>(FindInSource(name))) return image;
    if (KeepLoaded) {
        if (TImage* image = FindLoaded(name)) return image;
    }
    auto loaded = std::make_unique<DIMAGE>();
    if (!loaded->LoadFromFile(name)) return nullptr;
    loaded->Image->Hint = name;
    // Runs only after the load succeeded, so a failed read leaves the earlier images in place.
    // Pointers handed out for them end here.
    if (!KeepLoaded) Images.DeleteAll();
    TImage* image = loaded->Image.get();
    Images.Append(loaded.release());
    return image;
}
