// libFuzzer target over the language-file reader: the input is a language file. It is loaded,
// its string section built, a component tree rendered from it and texts looked up; nothing may
// crash, and only display texts may change.
#include "controls/translation/chan_filt.h"
#include "platform/vcl/core/type_info.h"
#include "platform/win/windows/message_box.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// A component with a display text and a property that names a file.
class Item : public TComponent {
public:
    Item(TComponent* owner, const char* name) : TComponent(owner) { SetName(name); }
    void PublishProperties(std::vector<PPropInfo>& list) const override {
        TComponent::PublishProperties(list);
        static const TPropInfo table[] = {
            {"Caption", tkLString, [](const TObject* o) { return static_cast<const Item*>(o)->caption; },
             [](TObject* o, const AnsiString& v) { static_cast<Item*>(o)->caption = v; }},
            {"FileName", tkLString, [](const TObject* o) { return static_cast<const Item*>(o)->file; },
             [](TObject* o, const AnsiString& v) { static_cast<Item*>(o)->file = v; }},
        };
        for (const TPropInfo& info : table) list.push_back(&info);
    }
    AnsiString caption, file = "keep";
};

// A folder of this run, removed at exit.
struct RunFolder {
    RunFolder() : path(std::filesystem::temp_directory_path() / ("language_fuzz." + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& Folder() {
    static const RunFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MessageBoxScript quiet;  // the reader's reports of this input go nowhere
    std::ofstream(Folder() + "/English.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    vChanFilt filt;
    filt.RendsFolder = AnsiString(Folder().c_str());
    filt.CollectUnrendered = true;
    filt.LoadRend("English");
    filt.PrepareStringSection();
    Item form(nullptr, "frmMain");
    Item* panel = new Item(&form, "pnlTop");
    new Item(panel, "lblA");
    const int end = filt.Render(&form);
    Require(end >= 1 && end <= filt.RendLines.count + 1);
    Require(form.Name() == "frmMain" && panel->Name() == "pnlTop" && panel->file == "keep");
    for (const char* text : {"Open", "Save", "x"}) filt.Render(text);
    filt.Unrendered.DeleteAll();
    return 0;
}
