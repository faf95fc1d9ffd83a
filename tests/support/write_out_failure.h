#pragma once
// While the object lives, the first write, commit (fsync) or close, as chosen, of a save's
// temporary file fails with the error number (the seam of platform/win/files/write_out.h): a
// disk that starts failing under a save. Later calls run. Calls on any thread; one object at
// a time.
#include "platform/win/files/write_out.h"

#include <atomic>
#include <cerrno>
#include <string_view>

namespace testing_support {

class WriteOutFailure {
public:
    explicit WriteOutFailure(vWriteOut call, int error = EIO) {
        State().call = call;
        State().error = error;
        State().hits = 0;
        SetWriteOutFaultHook(&Fail);
    }
    ~WriteOutFailure() { SetWriteOutFaultHook(nullptr); }
    WriteOutFailure(const WriteOutFailure&) = delete;
    WriteOutFailure& operator=(const WriteOutFailure&) = delete;

    // The calls it failed so far.
    int Hits() const { return State().hits.load(); }

private:
    struct Fault {
        vWriteOut call = vWriteOut::kWrite;
        int error = 0;
        std::atomic<int> hits{0};
    };
    static Fault& State() {
        static Fault fault;
        return fault;
    }
    // A save's temporary file is named after its target, then ".~", its process and number, ".tmp".
    static int Fail(vWriteOut call, const char* path) {
        const std::string_view name(path);
        if (call != State().call || name.find(".~") == std::string_view::npos || !name.ends_with(".tmp")) return 0;
        int none = 0;
        return State().hits.compare_exchange_strong(none, 1) ? State().error : 0;
    }
};

}  // namespace testing_support
