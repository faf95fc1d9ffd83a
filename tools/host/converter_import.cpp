/*
 * Loads the converter library for the length of one import, has it open the file and passes the
 * converter to the plug-in in a tracker command. The path is checked before the library is loaded,
 * and the extension before the file is opened, so these failures get messages of their own. The
 * library object cleans up on the way out, also when an error is thrown.
 */
#include "converter_import.h"

#include "converter/converter_api.h"
#include "platform/win/files/regular_file.h"
#include "host_error.h"
#include "tracker_host.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <filesystem>

namespace vsthost {

namespace {

constexpr const char* kConverterFile = "melbrix.so";

// The library, its converter, and both given back in the right order.
class ConverterLibrary {
public:
    explicit ConverterLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* why = dlerror();
            throw HostError("the converter library " + path + " cannot be loaded (" + (why ? why : "unknown") +
                            "): nothing can be imported");
        }
        auto create = reinterpret_cast<vConverterCreate>(dlsym(handle_, CONVERTER_CREATE_ENTRY));
        destroy_ = reinterpret_cast<vConverterDelete>(dlsym(handle_, CONVERTER_DELETE_ENTRY));
        converter_ = create && destroy_ ? create() : nullptr;
        if (!converter_) {
            // The destructor does not run when a constructor throws, so the handle is closed by
            // hand.
            dlclose(handle_);
            throw HostError("the converter library " + path + " gives no converter: nothing can be imported");
        }
    }
    ~ConverterLibrary() {
        // The converter comes from the library's code, so it must be deleted before the library is
        // unloaded.
        destroy_(converter_);
        dlclose(handle_);
    }
    // A copy would delete the converter and close the handle a second time.
    ConverterLibrary(const ConverterLibrary&) = delete;
    ConverterLibrary& operator=(const ConverterLibrary&) = delete;

    vConverter& converter() { return *converter_; }

private:
    void* handle_;
    vConverterDelete destroy_ = nullptr;
    vConverter* converter_ = nullptr;
};

std::string lowerExtension(const std::string& file) {
    std::string ext = std::filesystem::path(file).extension().string();
    // The path gives the extension with its dot: "Song.XM" yields ".XM", which ends up as "xm".
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool lists(vConverter& converter, const std::string& ext) {
    char text[conv::kExtensionsCapacity] = {};
    converter.SetKind(conv::kLibrary);
    converter.GetExtensions(text, conv::kExtensionsCapacity);
    text[conv::kExtensionsCapacity - 1] = 0;
    // Commas around both the list and the name make only whole names match: "s3" is not found in
    // ",s3m,xm,".
    const std::string list = std::string(",") + text + ",";
    return !ext.empty() && list.find("," + ext + ",") != std::string::npos;
}

}  // namespace

std::string converterPathFor(const std::string& modulePath) {
    return (std::filesystem::absolute(modulePath).parent_path() / kConverterFile).string();
}

void importThroughConverter(PluginHost& host, const std::string& file) {
    std::string what;
    const PathKind kind = KindOfDiskPath(file, &what);
    if (kind == PathKind::Missing) throw HostError(file + ": no such file");
    if (kind == PathKind::Other) throw HostError(file + ": it is " + what + ", not a file the converter can read");
    // Lives until this function ends, so the plug-in has to be done with the converter when the
    // command returns.
    ConverterLibrary library(converterPathFor(host.module().path()));
    vConverter& converter = library.converter();
    const std::string ext = lowerExtension(file);
    if (!lists(converter, ext)) throw HostError(file + ": the converter does not read \"" + ext + "\" files");
    converter.SetKind(conv::kLibrary);
    if (converter.OpenFile(ext.c_str(), file.c_str()) == conv::kFailure)
        throw HostError(file + ": the converter cannot read it");
    if (!converter.GetModule()) throw HostError(file + ": the converter found nothing to import in it");
    TrackerCommandRecord record(TrackerCommandRecord::kImportModule);
    record.setConverter(&converter);
    // An answer of 0 is a refusal. The error text may be empty, and then the message ends with the
    // file name.
    if (SendTrackerCommand(host, record) == 0) {
        const std::string why = host.errorText();
        throw HostError("the plug-in refused the import of " + file + (why.empty() ? "" : ": " + why));
    }
}

}  // namespace vsthost
