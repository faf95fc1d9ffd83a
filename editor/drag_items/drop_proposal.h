#pragma once
// Where an item dragged from the lists onto the list browser is offered to be saved: beside
// the file of the entry under the drop point, under a name made from the item's own.
#include "platform/vcl/core/ansi_string.h"

class vLibObjRec;
class vObjGroup;

// The item's name as one file-name component: every "..", separator, reserved character
// (: * ? " < > |) and control character becomes "_".
AnsiString SafeFileComponent(const AnsiString& name);

// The folder of the entry's file, without a trailing separator: its path resolved against the
// group's list folder. An entry whose path names no existing file but reads as a bank
// reference ("file,bank,index") stands for the bank file.
AnsiString DropTargetFolder(const vObjGroup& group, const vLibObjRec& entry);

// folder + "\" + base + "." + extension, base being the item's name as one component without
// its extension. When that file exists, the name becomes base + "-n." + extension with the
// first n for which the folder holds no folder of that name.
AnsiString DropProposal(const AnsiString& folder, const AnsiString& itemName, const char* extension);
