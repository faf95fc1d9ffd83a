// Writes the seeds of the sheet clipboard fuzz target: a 12-byte case header and a text
// table with every kind of row end, hidden cells and a receiver. Usage: sheet_clipboard_seeds <folder>
#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& folder, int n, const std::string& header, const std::string& table) {
    const std::string path = folder + "/seed" + std::to_string(n);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fwrite(header.data(), 1, header.size(), file);
    std::fwrite(table.data(), 1, table.size(), file);
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sheet_clipboard_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // grid 8 x 8 | hidden 2, 3 | cursor (1, 3) | rectangles (1,1)-(2,2) and (4,0)-(5,1) | multi-paste (0, 0)
    const std::string plain("\x07\x07\x02\x03\x05\x07\x11\x22\x04\x15\x00\x00", 12);
    const std::string hidden("\x87\x87\x02\x03\x84\x84\x11\x22\x04\x15\x00\x00", 12);
    const std::string notified("\x07\x87\x02\x03\x05\x07\x00\x33\x04\x15\x00\x00", 12);
    bool ok = true;
    int n = 0;
    ok &= Write(folder, n++, plain, "1\t2\r\n3\t4\r\n");
    ok &= Write(folder, n++, plain, "a\nb\rc\r\n\td");
    ok &= Write(folder, n++, hidden, "a\tb\tc\td\te\tf\tg\th\ti\tj\r\nk\r\nl\r\nm\r\nn\r\no\r\np\r\nq\r\nr\r\n");
    ok &= Write(folder, n++, notified, "x\ty\tz\r\n\r\n\t\t\r\nlast");
    ok &= Write(folder, n++, plain, std::string("\xff\xfe\x01\t\x80", 5));
    return ok ? 0 : 1;
}
