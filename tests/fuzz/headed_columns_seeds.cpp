// Writes the seeds of the column-layout fuzz target: switches, separator, then the text.
// Usage: headed_columns_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // The target reads switches bit by bit: 13 is binary 1101, which replaces the columns, turns
    // moving on and gives (13 >> 3) & 7 = 1 fixed column.
    struct Seed {
        char switches, separator;
        const char* text;
    } const seeds[] = {
        {1, ';', ""},
        {1, ';', "-;10;100"},
        {9, ';', "Name;20;200|Size;10;80;SORTBUTTON;arrows"},
        {6, ';', "b;1;2|a;3;4;SORTBUTTON;x|c;;;SORTBUTTON;"},
        {0, '|', "x|y|z"},
        {1, ';', "\"a|b\";1;2|'q;r';5;6"},
        {3, ',', "1e400;-5;nan|;;|||;SORTBUTTON;;;"},
        {13, ';', "a;9;1;SORTBUTTON;img|b;100000;0;SORTBUTTON;img|c"},
    };
    int n = 0;
    for (const Seed& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        // The two leading bytes must come in this order. With its empty text the first seed is
        // exactly 2 bytes long, the shortest input the target does not skip.
        std::fputc(seed.switches, file);
        std::fputc(seed.separator, file);
        std::fputs(seed.text, file);
        std::fclose(file);
    }
    return 0;
}
