#pragma once
// List texts and files for the tests of the list browser and of those who open lists through it.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace browser_testing {

// A list text of groups named by `groups`, group g holding entries "g<g>e<i>.wav" with the
// path "\g<g>\e<i>.wav".
inline std::string ListText(const std::vector<std::string>& groups, int entries) {
    std::string text;
    for (size_t g = 0; g < groups.size(); ++g) {
        text += "<GRP name=\"" + groups[g] + "\">\n";
        for (int i = 0; i < entries; ++i) {
            const std::string e = "g" + std::to_string(g) + "e" + std::to_string(i);
            text += e + ".wav*1 Kb*\\g" + std::to_string(g) + "\\e" + std::to_string(i) + ".wav***1\n";
        }
        text += "</GRP>\n";
    }
    return text;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace browser_testing
