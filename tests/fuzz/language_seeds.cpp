// Writes the seed language files of the language-file fuzz target: component blocks with
// language parts, comments and escapes, and string sections. Usage: language_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* texts[] = {
        "<frmMain>\r\n Caption=<en>Main</en><ru>\xC3\xEB\xE0\xE2\xED\xE0\xFF</ru>\r\n <pnlTop>\r\n  Caption=<en>a~b</en>\r\n"
        "  FileName=<en>..\\x</en>\r\n  <lblA>\r\n   Caption=<en>x</en>//<en>y</en>\r\n  </lblA>\r\n </pnlTop>\r\n"
        "</frmMain>",
        "<stringSection>\r\nOpen%=<en>Open it</en>\r\nSave%=\r\n 'q\\n'%=\"\\r\"\r\n</stringSection>",
        "</frmMain>\r\n<frmMain>\r\n<pnlTop></pnlTop>\r\n",
    };
    int n = 0;
    for (const char* text : texts) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::fputs(text, file);
        std::fclose(file);
    }
    return 0;
}
