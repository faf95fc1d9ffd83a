// brovanta_demo: writes the demo library, the bank chunk that names it and the phrase into
// a folder, for the command-line host to play through the plug-in:
//
//   brovanta_demo [--module brovanta.so] <folder> [wave file]
//     ->  <folder>/library/ (the library folder), <folder>/demo_bank.chunk, <folder>/demo.mid
//
// With --module, a folder inside the module's folder is named relative to it, so the demo
// plays wherever the two are moved together.
//
// Given a WAVE file, the instrument of the phrase's first part (program 0) plays it; the file
// sounds at its own pitch on MIDI key 48, which the library's file names 'C-4'.
#include "demo_bank.h"
#include "demo_phrase.h"
#include "platform/win/files/regular_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: brovanta_demo [--module brovanta.so] <folder> [wave file]\n"
    "Writes the demo library into <folder>/library, the bank chunk that names it into\n"
    "<folder>/demo_bank.chunk and the phrase into <folder>/demo.mid. With --module, a\n"
    "folder inside the module's folder is named relative to it. Given a WAVE file, the\n"
    "phrase's first part plays it; the file sounds at its own pitch on MIDI key 48 (C-4 in\n"
    "the library's file names).\n";

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    else std::fprintf(stderr, "brovanta_demo: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// Why the demo cannot be written into folder: the folder, or the nearest of its parents that is
// there, is no folder ("out is a FIFO, not a folder"). Empty when it can be tried.
std::string FolderRefusal(const std::filesystem::path& folder) {
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        std::string what = "a file";
        if (KindOfDiskPath(at.string(), &what) != PathKind::Missing) {
            std::error_code error;
            return std::filesystem::is_directory(at, error) ? "" : at.string() + " is " + what + ", not a folder";
        }
        if (at.parent_path() == at) break;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::printf("%s", kUsage);
        return 0;
    }
    std::filesystem::path pluginFolder;
    if (arguments.size() >= 2 && arguments[0] == "--module") {
        // The module names the folder the bank is relative to: it must be the file itself.
        const std::string& module = arguments[1];
        std::string what;
        if (const PathKind kind = KindOfDiskPath(module, &what); kind != PathKind::File) {
            std::fprintf(stderr, "brovanta_demo: the module %s %s\n", module.c_str(),
                         (kind == PathKind::Missing ? "cannot be found: " + what : "is " + what + ", not a file").c_str());
            return 1;
        }
        pluginFolder = std::filesystem::absolute(module).parent_path();
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    // A folder named like an option is an option this program does not know.
    for (const std::string& argument : arguments) {
        if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "brovanta_demo: unknown option %s\n%s", argument.c_str(), kUsage);
            return 2;
        }
    }
    if (arguments.size() != 1 && arguments.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::filesystem::path folder = arguments[0];
    const std::string waveFile = arguments.size() == 2 ? arguments[1] : "";
    // Only a regular file is opened: a FIFO would hold the reader for ever, a device read without end.
    if (std::string what; !waveFile.empty() && KindOfDiskPath(waveFile, &what) == PathKind::Other) {
        std::fprintf(stderr, "brovanta_demo: %s is %s, not a WAVE file\n", waveFile.c_str(), what.c_str());
        return 1;
    }
    if (const std::string refusal = FolderRefusal(folder); !refusal.empty()) {
        std::fprintf(stderr, "brovanta_demo: %s\n", refusal.c_str());
        return 1;
    }
    std::string why;
    const std::vector<uint8_t> bank = demo::MakeDemoBank(folder / "library", pluginFolder, waveFile, why);
    if (bank.empty()) {
        std::fprintf(stderr, "brovanta_demo: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s (the library folder)\n", (folder / "library").c_str());
    const bool written = WriteFile(folder / "demo_bank.chunk", bank) && WriteFile(folder / "demo.mid", demo::MakeDemoPhrase());
    return written ? 0 : 1;
}
