#pragma once
// DParameter: one typed value of a definition text: its value kind, its size in bytes,
// its unit and display unit and a few descriptive texts. Read from a structured-text
// block, written back as "PARAMETER{...}name", and converts a value of its kind between
// raw little-endian memory and a long double.
#include "foundation/fobject.h"
#include "platform/vcl/core/ansi_string.h"
#include "vtypes.h"

#include <cstdint>

class StructTXTReader;

class DParameter : public FOBJECT {
public:
    DParameter() = default;
    ~DParameter() override = default;

    // Reads the node's keys type, unit, visUnit, visMask, size, info, visual, attrib,
    // valid and canbeInterpolated (true unless given and not "true"/"True"); the name is
    // the node's name. Missing keys give empty texts, type -1 and size 0.
    void Define(StructTXTReader& node);
    // Copies everything but the id; always true.
    bool Assign(const DParameter& other);

    // The value at mem as its kind lays it out; 0 for kinds that are not numbers (mem is
    // then not read). UINT64 reads as signed 64-bit.
    long double GetAsFloat(const void* mem) const;
    // Writes x at mem as its kind lays it out: integers truncated toward zero with their
    // low bytes stored, fixed point as x * 65536; other kinds write nothing.
    void SetAsFloat(void* mem, long double x) const;

    // "type=NAME", "size=N", the non-empty texts as key='text' and
    // "canbeInterpolated=false" when it is false, each followed by sep.
    AnsiString GetBodyDef(const AnsiString& sep) const;
    // "PARAMETER{" + GetBodyDef(sep) + "}" + name, without a closing separator.
    AnsiString GetBodyAsTextStruct(const AnsiString& sep) const;

    QX::vTYPES type = QX::DEFAULTTYPE;
    uint8_t reserved[8] = {};
    AnsiString unit;
    AnsiString visUnit;
    AnsiString visMask;
    int size = 0;
    AnsiString info;
    bool canbeInterpolated = true;
    AnsiString visual;
    AnsiString attrib;
    AnsiString valid;
};
