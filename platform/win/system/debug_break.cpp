#include "debug_break.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
    return false;
}

}  // namespace

void DebugBreak() {
    if (DebuggerAttached()) std::raise(SIGTRAP);
}
