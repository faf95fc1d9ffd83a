#pragma once
// Validity lists: which values a variable may take, as a text of comma-separated items.
//   x       a single value: accepts a value equal to x
//   a~b     a range: accepts a <= value <= b
//   ~x      an exclusion: refuses a value whose text is x
//   ~a~b    an excluded range: refuses a <= value <= b
// The first item that decides wins; a value no item decides is refused, and the empty list
// accepts everything. Commas and "~" inside quotes do not separate; items of other shapes
// are passed over.
#include "foundation/qx.h"

bool ITolvValid(const qx& list, const qx& value);
