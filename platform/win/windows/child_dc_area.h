#pragma once
// For painting children that have no window of their own (the VCL's graphic controls) on their
// parent's DC: the DC's origin moves onto the child's top-left and its drawing is limited to the
// child's bounds while the object lives; the DC's own clip follows the origin.
//
// Threads: the UI thread only.
#include <memory>

#include "platform/win/gdi/gdi.h"

class ChildDcArea {
public:
    // bounds: the child's rectangle in the DC's coordinates.
    ChildDcArea(HDC dc, const RECT& bounds);
    ~ChildDcArea();
    ChildDcArea(const ChildDcArea&) = delete;
    ChildDcArea& operator=(const ChildDcArea&) = delete;
    // Nothing of the child can be drawn.
    bool Empty() const;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// The bounding rectangle of a DC's clip in its coordinates; false when the DC has no clip.
bool DcClipBounds(HDC dc, RECT* bounds);
