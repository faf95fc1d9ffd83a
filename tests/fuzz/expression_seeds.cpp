// Writes the seed texts of the expression fuzz target, each behind its entry byte.
// Usage: expression_seeds <folder>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* expressions[] = {
        "2+3*4", "2^3^2", "-2^2", "2*-3", "1+2>2", "5!3", "'ab'='ab'", "'ab'+'cd'", "s i n ( 0 )", "1/0",
        "$1F", "0x1F", "$FFFFFFFF", "1.E+5", "1e-5", ".5", "int(-2.7)", "round(-2.5)", "frac(-2.75)",
        "trunc(3E9)", "asin(2)", "acos(2)", "PI", "E", "SIN(0)", "(1+2", "(1)2", "1/foo", "sqrt(-1)", "ln(0)",
        "0x1x", "$123456789",
    };
    const char* scripts[] = {
        "x=1;y=x+1;", "5x=3;x:=4;x='a;b';x=1;x+=1;", "a=1||0;b=1&&0;", "x==1;",
        "if(1>0){a=1;}else{a=2;};", "x=0;if(x)a=5;", "if(1){a=1}", "c=0;if(c){a=1;}b=2;",
        "f(x)={f=x*2;};y=f(3);z=f(5);", "f(x)={f=x*2;};f(2);", "x=foo;g(1);", "x=1;//y=2\r\n/*y=2;*/s='//';",
        "f(x)={f=f(x);};f(1);",
    };
    int n = 0;
    // All files share the counter n: the 32 expressions become seed0 to seed31, and the 13
    // scripts, written twice each, seed32 to seed57.
    auto write = [&](char entry, const char* text) {
        // The entry byte goes in through the count-and-character constructor because it may be
        // zero, which a C string would take as its end.
        const std::string bytes = std::string(1, entry) + text;
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        // Writing by length keeps that leading zero byte; fputs would stop at it and write
        // nothing.
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return true;
    };
    for (const char* text : expressions)
        if (!write('\0', text)) return 1;
    // Each script is written for entry 1 and entry 2, so the same text reaches ParseSource both as
    // a string and as a byte buffer.
    for (const char* text : scripts)
        if (!write('\1', text) || !write('\2', text)) return 1;
    return 0;
}
