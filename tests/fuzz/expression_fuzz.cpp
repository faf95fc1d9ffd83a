// libFuzzer target over the expression parser and the statement engine. The first byte
// picks the entry: 0 a bare parser's Exec, 1 an engine's ParseSource of a text, 2 the
// same of a byte buffer (not zero-terminated); the rest is the text. Errors are expected;
// only crashes, overflows and other exceptions count.
#include "expression/math_engine.h"
#include "platform/vcl/core/exception.h"
#include "storage/memory/tmem.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    switch (data[0] % 3) {
        case 0: {
            SFastMathParser parser;
            try {
                parser.Exec(AnsiString(text, length));
            } catch (const Exception&) {
            }
            break;
        }
        case 1: {
            MATHENGINE engine;
            engine.ParseSource(AnsiString(text, length), false);
            break;
        }
        default: {
            MATHENGINE engine;
            TMEM buffer;
            buffer.Set(length, -1);
            if (length > 0) std::memcpy(buffer.data, text, static_cast<size_t>(length));
            engine.ParseSource(buffer);
            break;
        }
    }
    return 0;
}
