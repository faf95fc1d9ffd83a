/*
 * Keeps a per-thread stack of window handles: constructing a WorkMark pushes and destroying it
 * pops the last entry, so marks must end in reverse order.
 */
#include "work_marks.h"

namespace {

std::vector<HWND>& Marks() {
    thread_local std::vector<HWND> marks;
    return marks;
}

}  // namespace

WorkMark::WorkMark(HWND window) : marked_(window != nullptr) {
    if (marked_) Marks().push_back(window);
}

WorkMark::~WorkMark() {
    if (marked_) Marks().pop_back();
}

const std::vector<HWND>& WorkMarks() { return Marks(); }

HWND InnermostWorkMark() {
    const std::vector<HWND>& marks = Marks();
    return marks.empty() ? nullptr : marks.back();
}
