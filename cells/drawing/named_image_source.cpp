/*
 * Turns a picture name into a TImage and draws or measures it. Draw and DrawHDC both rely on
 * GetImage, which tries its sources in turn and stops at the first hit. Loaded pictures are owned
 * by the images list, so a pointer into it lasts only until its entry is erased or the list is
 * cleared. SetImgSource belongs before the first lookup, as it supplies the control and the
 * folder.
 */
#include "named_image_source.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/vcl/core/exception.h"
#include "platform/vcl/graphics/graphics.h"
#include "platform/win/system/compare_string.h"
#include "platform/win/gdi/gdi_resources.h"
#include "platform/win/system/modules.h"
#include "storage/drawing/image_by_hint.h"

namespace {

// realpath fails for a path that does not exist, so an empty result also means that there is no
// such file or folder.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool PictureExtension(const std::string& name) {
    // Only the last dot counts: "a.bmp.txt" is refused and "a.PNG" passes.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "bmp" || extension == "png";
}

}  // namespace

vNamedImageSource::DIMAGE::DIMAGE() : image(std::make_unique<TImage>(nullptr)) {
    image->SetBounds(0, 0, 1, 1);
}

void vNamedImageSource::SetImgSource(TWinControl* control, const AnsiString& imageFolder) {
    sourceControl = control;
    // Entries already loaded stay. Files are keyed by their full path, so one from the old folder
    // does not answer for the same name in the new one.
    folder = imageFolder;
}

TImage* vNamedImageSource::GetImageFromMemory(const AnsiString& name) {
    return dynamic_cast<TImage*>(FindImageByHint(sourceControl, qx(name)));
}

TImage* vNamedImageSource::GetImageFromAlredyLoaded(const AnsiString& name) {
    for (const auto& entry : images) {
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry->name.c_str(), -1, name.c_str(), -1) ==
            CSTR_EQUAL)
            return entry->image.get();
    }
    return nullptr;
}

TImage* vNamedImageSource::LoadFromResourceName(const AnsiString& name) {
    HMODULE instance = GetModuleHandleA(nullptr);
    if (!FindResourceA(instance, name.c_str(), RT_BITMAP)) return nullptr;
    auto entry = std::make_unique<DIMAGE>();
    try {
        TBitmap bitmap;
        bitmap.LoadFromResourceName(instance, name);
        entry->image->Picture()->Assign(&bitmap);
    } catch (const Exception&) {
        return nullptr;
    }
    entry->image->SetTransparent(true);
    entry->image->Hint = name;
    entry->name = name;
    // With searchLoaded off the same resource can be loaded again and again. Dropping the old
    // entry keeps the list from growing, but ends the life of the TImage returned for it before.
    for (auto it = images.begin(); it != images.end(); ++it) {
        if ((*it)->name == name) {
            images.erase(it);
            break;
        }
    }
    images.push_back(std::move(entry));
    return images.back()->image.get();
}

std::string vNamedImageSource::FolderPath(const AnsiString& name) const {
    const std::string bare = name.c_str();
    if (bare.empty() || bare[0] == '.' || bare.find_first_of("/\\:") != std::string::npos) return {};
    if (!PictureExtension(bare)) return {};
    const std::string root = Canonical(folder.IsEmpty() ? std::string(".") : std::string(folder.c_str()));
    return root.empty() ? std::string() : root + "/" + bare;
}

TImage* vNamedImageSource::GetImage(const AnsiString& name) {
    if (TImage* image = GetImageFromMemory(name)) return image;
    if (searchLoaded) {
        if (TImage* image = GetImageFromAlredyLoaded(name)) return image;
    }
    if (TImage* image = LoadFromResourceName(name)) return image;
    const std::string path = FolderPath(name);
    if (path.empty()) return nullptr;
    if (cacheFiles) {
        if (TImage* image = GetImageFromAlredyLoaded(AnsiString(path.c_str()))) return image;
    }
    // The file itself, links resolved, must lie in the folder.
    const std::string root = path.substr(0, path.rfind('/') + 1);
    const std::string file = Canonical(path);
    // root ends in "/", so with "/pics/" a link leading to "/pics2/a.png" differs at the sixth
    // character and does not pass as a prefix.
    if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return nullptr;
    auto entry = std::make_unique<DIMAGE>();
    ++filesOpened;
    try {
        entry->image->Picture()->LoadFromFile(AnsiString(file.c_str()));
    } catch (const Exception&) {
        return nullptr;
    }
    // The key is the path before links were resolved, the same string that the lookup by path
    // compares.
    entry->name = AnsiString(path.c_str());
    entry->image->Hint = name;
    // Without caching, a new file replaces the whole list, resource pictures included, and
    // pointers returned from it earlier end here.
    if (!cacheFiles) images.clear();
    images.push_back(std::move(entry));
    return images.back()->image.get();
}

void vNamedImageSource::Draw(TCanvas* canvas, int x, int y, const AnsiString& name, bool measureOnly) {
    TImage* image = GetImage(name);
    TGraphic* graphic = image ? image->Picture()->Graphic() : nullptr;
    // Set even when nothing is found, so that the size of an earlier picture does not linger.
    lastWidth = graphic ? graphic->Width() : 0;
    lastHeight = graphic ? graphic->Height() : 0;
    if (graphic && !measureOnly && canvas) canvas->Draw(x, y, *graphic);
}

void vNamedImageSource::DrawHDC(HDC context, int x, int y, const AnsiString& name, bool measureOnly) {
    if (measureOnly || !context) {
        TImage* image = GetImage(name);
        TGraphic* graphic = image ? image->Picture()->Graphic() : nullptr;
        lastWidth = graphic ? graphic->Width() : 0;
        lastHeight = graphic ? graphic->Height() : 0;
        return;
    }
    TCanvas canvas(context);
    Draw(&canvas, x, y, name, false);
}
