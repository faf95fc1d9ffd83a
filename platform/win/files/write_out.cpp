/*
 * Holds a process-wide test hook that can make disk calls report an error.
 */
#include "write_out.h"

#include <atomic>

namespace {

std::atomic<WriteOutFaultHook> writeOutFaultHook{nullptr};

}  // namespace

void SetWriteOutFaultHook(WriteOutFaultHook hook) { writeOutFaultHook.store(hook, std::memory_order_release); }

int WriteOutFault(vWriteOut call, const char* path) {
    // Loaded once, so clearing the hook meanwhile cannot null the pointer between test and call.
    const WriteOutFaultHook hook = writeOutFaultHook.load(std::memory_order_acquire);
    return hook ? hook(call, path ? path : "") : 0;
}
