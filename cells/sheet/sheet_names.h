#pragma once
// Names that become keys of a packed file. A sheet's name begins every key of the sheet,
// an object's name stands between the sheet's name and the object's suffix, and an array
// view's block is stored under the view's name alone. A name is refused when a key made
// of it would not fit a packed file's key, when it holds the list separator ';' or '=', when it
// is empty, or when an array view's block key could be another key of the book.
#include "platform/vcl/core/ansi_string.h"

// The longest sheet name whose own keys fit.
int MaxSheetNameLength();
// Why the name cannot be stored, or the empty text when it can.
AnsiString SheetNameFault(const AnsiString& name);
// blockUnderName: the object is an array view, whose block key is its name alone.
AnsiString ObjectNameFault(const AnsiString& sheetName, const AnsiString& objectName, bool blockUnderName);
