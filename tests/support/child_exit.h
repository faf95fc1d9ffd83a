#pragma once
// Waiting for a child process to end, bounded so that a child that hangs fails the test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Waits up to a minute for the child to end: true with its status; else kills it, reaps it
// and answers false.
inline bool ChildEnds(pid_t child, int& status) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
