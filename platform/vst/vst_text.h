#pragma once
// Texts crossing the host boundary. The host's buffers are only as long as the interface
// says, and its texts are not to be trusted to end, so every text is copied with a bound.
#include <cstddef>

namespace vst {

// Copies at most size - 1 bytes of `source` and a terminating zero into `target`.
void copyText(char* target, const char* source, size_t size);

// A roomy buffer a plug-in method writes its text answer into. deliver() then hands the
// host at most size - 1 characters and the zero; when the method wrote nothing, the host's
// buffer stays as it was.
class TextAnswer {
public:
    TextAnswer();
    char* buffer() { return text_; }
    bool written() const;
    void deliver(void* hostBuffer, size_t size) const;

private:
    static constexpr size_t kCapacity = 512;
    char text_[kCapacity];
};

// A text from the host, copied up to `maxChars` characters and terminated.
class HostText {
public:
    HostText(const void* source, size_t maxChars);
    char* text() { return text_; }

private:
    static constexpr size_t kCapacity = 256;
    char text_[kCapacity];
};

// `value` in fixed notation in at most maxChars characters (locale-independent), with as
// many decimals as fit; "Huge" when even the integer part does not fit.
void formatFixed(double value, char* text, size_t maxChars);

}  // namespace vst
