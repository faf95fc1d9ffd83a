#pragma once
// A display driver that counts what the text editor has it measure and draw: the work of an
// edit and its paint, which does not depend on how busy the machine is.
#include "cells/drawing/vcl_display_driver.h"

#include <cstdint>

namespace edit_test {

class CountingDriver : public VCLDisplayDriver {
public:
    using VCLDisplayDriver::TextExtent;
    void TextExtent(const char* text, int& cx, int& cy, int count) override {
        Count(count);
        VCLDisplayDriver::TextExtent(text, cx, cy, count);
    }
    int GetCharWidthA(char c) override {
        Count(1);
        return VCLDisplayDriver::GetCharWidthA(c);
    }
    void TextOutRect(int x, int y, const char* text, RECT* rect, int count) override {
        Count(count);
        VCLDisplayDriver::TextOutRect(x, y, text, rect, count);
    }
    int64_t calls = 0;
    int64_t bytes = 0;

private:
    void Count(int count) {
        ++calls;
        bytes += count;
    }
};

}  // namespace edit_test
