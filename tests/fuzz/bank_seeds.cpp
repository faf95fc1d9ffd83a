// Writes the seed files of the sound-bank fuzz target: small SoundFont 2 banks and DLS
// collections, melodic and drums. Usage: bank_seeds <folder>
#include "support/foreign_files.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bank_seeds <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    using testing_support::MakeDlsFile;
    using testing_support::MakeSf2File;
    using testing_support::WriteFile;
    WriteFile(folder + "one.sf2", MakeSf2File({{"Alpha", 0, 0}}, 64));
    WriteFile(folder + "three.sf2", MakeSf2File({{"Alpha", 0, 5}, {"Beta", 0, 1}, {"Gamma", 128, 0}}, 48));
    WriteFile(folder + "organ.dls", MakeDlsFile("Organ", 2, 7, false, 160));
    WriteFile(folder + "drums.dls", MakeDlsFile("Kit", 0, 0, true, 160));
    return 0;
}
