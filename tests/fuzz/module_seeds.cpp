// Writes the seed files of the module fuzz target: small four-channel modules with and
// without loops. Usage: module_seeds <folder>
#include "support/foreign_files.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<int8_t> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int8_t>(i * 3 - 90);
    testing_support::WriteFile(folder + "/one.mod", testing_support::MakeModFile({{"ramp", ramp}}));
    testing_support::WriteFile(folder + "/looped.mod",
                               testing_support::MakeModFile({{"ramp", ramp, 64, 16, 32}, {"two", ramp, 20, 0, 0}}));
    return 0;
}
