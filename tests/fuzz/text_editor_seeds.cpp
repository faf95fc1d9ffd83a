// Writes the seeds of the text editor fuzz target: loads of texts with every kind of line
// end, tabs and a zero byte, then typing, selecting, cutting, pasting and clicking.
// Usage: text_editor_seeds <folder>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Load(const std::string& text, char flags) {
    return std::string(1, 0) + static_cast<char>(text.size()) + text + flags;
}
std::string Key(char key, char mods) { return std::string{1, key, mods}; }
std::string Char(char c) { return std::string{2, c}; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // Key bytes index the target's key table: 2 Backspace, 3 Enter, 6 End, 7 Home, 10 Right,
    // 12 Insert, 13 Delete, 14 Y.
    const std::vector<std::string> seeds = {
        Load("int x;\r\n  // note\r\n'a\"b\r\n", 0) + Key(6, 0) + Char('z') + Key(3, 0) + Char('q'),
        Load("a\nb\rc\td\r\n\r\n", 0) + Key(10, 1) + Key(10, 1) + Key(13, 1) + Key(12, 1),
        Load(std::string("ab\0cd", 5), 0) + std::string{3, 20, 5} + Key(2, 2) + Key(14, 2),
        Load("one\r\ntwo\r\nthree", 2) + std::string{5, 3} + Key(7, 0) + Key(7, 0) + Key(2, 0),
        std::string{4, 6} + "x\r\ny\nz" + Key(3, 0) + std::string{7, 9, 1} + std::string{6, 0} + Char('w'),
    };
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::fwrite(seeds[i].data(), 1, seeds[i].size(), file);
        std::fclose(file);
    }
    return 0;
}
