// Writes the seed texts of the instrument-list fuzz target, each behind a flags byte: lists as
// the browser writes them, a bank as the converter writes it, and the malformed lines the
// reader skips. Usage: obj_lib_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string texts[] = {
        std::string("\x00", 1) + "<GRP name=\"Drums\">\nkick.wav*12 Kb*\\drums\\kick.wav***1\n"
                                 "don't.wav*1 Kb*c:\\x\\don't.wav*Melo*x*-7\n</GRP>\n<GRP name=\"Empty\">\n</GRP>\n",
        std::string("\x01", 1) + "<GRP name=\"Bank1\">\r\nPiano*44100*c:\\banks\\gm.sf2,0,0***1\r\n</GRP>\r\n",
        std::string("\x02", 1) + "<GRP name=\"\">\nq*i*p*m*x*1\n</GRP>\n<GRP name=\"A\">\na*b*c*d*e\n"
                                 "a*b*c*d*e*12a*z\n<GRP name=\"B\">\nb*i*p*m*x*abc\n",
        std::string("\x03", 1) + "junk\n<GRP x name=\"A b\" name=\"C\">\n</GRP>tail\n\n<GRP name=\"A",
    };
    int n = 0;
    for (const std::string& bytes : texts) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return 1;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return 0;
}
