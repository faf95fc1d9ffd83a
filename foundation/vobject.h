#pragma once
// The root of the array classes: nothing but a virtual destructor, so that every array
// can be deleted through a vObject pointer.
class vObject {
public:
    virtual ~vObject() = default;
};
