#pragma once
// The component image: an object's published properties (type_info.h) and, nested under their
// names, those of its published parts (TObject::PublishObjects), as one block of bytes. It is
// what settings files keep of a control or a chart.
//
// Layout, little-endian:
//   image  := "TCI1" object
//   object := text(class name) entry* 0x00
//   entry  := 0x01 text(property name) text(value)   a property, its value as GetPropValue gives it
//           | 0x02 text(part name) object             a published part
//   text   := u32 length, the bytes (Windows-1251)
//
// Reading is safe on any bytes: it only sets properties the object and its parts declare as
// writable, and creates nothing.
//
// Threads: the UI thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "classes.h"

// Parts nested deeper than 8 are left out.
std::vector<std::uint8_t> WriteComponentImage(const TObject& object);

// Reads an image into `object`. A damaged image, another class, an unknown or read-only name,
// parts nested deeper than 8 or a value a property refuses throw EReadError and leave the object
// as it was (values set before the failure are put back).
void ReadComponentImage(TObject& object, const std::uint8_t* data, std::size_t size);
