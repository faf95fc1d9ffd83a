/* Writes its arguments after the first, one a line, into the file the first names: written
   to a temporary name and renamed, so a reader sees the whole list or nothing. */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.part", argv[1]) >= (int)sizeof temporary) return 2;
    FILE* out = fopen(temporary, "w");
    if (!out) return 1;
    for (int i = 2; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
    if (fclose(out) != 0) return 1;
    return rename(temporary, argv[1]) == 0 ? 0 : 1;
}
