#pragma once
// Starting another program without a shell: the command line is cut into arguments the way
// Windows programs read theirs, and the program is run directly, never through a shell and
// never by opening whatever the text names.
//
// Threads: any but the audio thread. Nothing is waited for: the program runs on its own
// and leaves no zombie behind.
#include <string>
#include <string_view>
#include <vector>

// The arguments of a command line: blanks and tabs separate; a double quote starts or ends a
// stretch in which they do not; 2n backslashes before a quote give n backslashes and the
// quote acts, 2n+1 give n backslashes and a literal quote; other backslashes are literal.
// Two quotes in a row inside a stretch give one literal quote.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Starts arguments[0] with the arguments (Windows-1251 texts; the program is a system path
// and goes through the path layer, the others become UTF-8), in the current folder, with
// this process's environment. A program without a separator is looked up in PATH. False when
// there is nothing to start, the program is not an executable file or the start failed.
bool StartProgram(const std::vector<std::string>& arguments);
