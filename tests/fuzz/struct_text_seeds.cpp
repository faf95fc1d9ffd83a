// Writes the seed texts of the structured-text fuzz target: definitions of parameters,
// functions and libraries, nested blocks, quotes, comments and bare pairs, each behind a
// flags byte. Usage: struct_text_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* texts[] = {
        "\x05PARAMETER{type='DOUBLE';size=8;unit='s';} U; PARAMETER{type='DOUBLE';size=8;} X;\r\n"
        "FUNCTION{info='X of time';inputArgs='U';outputArgs='X';growSpeed='1024';} f; FUNCLIB{items='f';} lib1;",
        "\x05" "a=1; B{ c=2; D{e=3;} d; } b; f=4",
        "\x01T{ s='a;}b'; } t1,t2; // comment\r\n/* block */ x=\"q{\";",
        "\x00type='INT32';size=4;objectName='x';objectType='PARAMETER';",
        "\x07;T{x=1;} ,; U{} u; {y=2;} v; W{z=\\x41;} w",
        "\x0Dobject Form1: TForm1\r\n  Caption = 'It'#39's' +\r\n    ' more'\r\n  object B: TButton\r\n"
        "    Left = 5\r\n  end\r\nend\r\n",
    };
    int n = 0;
    for (const char* text : texts) {
        const std::string bytes(text, 1 + std::string(text + 1).size());
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return 0;
}
