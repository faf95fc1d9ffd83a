// Writes the seeds of the cell-text fuzz target. Usage: cell_text_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* const seeds[] = {
        "Hello",
        "[Int#50]:|{#hbar}",
        "[Width#40]:|[Int#100]:|{#hbar}",
        "A:%50:|B",
        "~:%20:|{#other}:|left [Bold#1] right",
        "[Color#clRed]:|[Size#14]:|[Font#Arial]:|x",
        "{%x|/2|r+1}:|{%_a|\\b|h|l|dc|u}",
        "{picture.bmp}:|'quoted:|text'",
    };
    int n = 0;
    for (const char* seed : seeds) {
        // The counter rises with each file, so the eight texts become seed0 to seed7 in array
        // order. The folder must exist already, because fopen creates no directories.
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        // fputs leaves out the terminating zero, so the file holds only the text.
        std::fputs(seed, file);
        std::fclose(file);
    }
    return 0;
}
