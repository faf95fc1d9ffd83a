#pragma once
// vDirResorter keeps a user-ordered list of a folder's files in an order file (one name a line,
// CR LF between them, compared without case) in step with the folder.
//
// Threads: the caller's.
#include "dir_listing.h"

class vDirResorter : public vNamedObject {
public:
    // Lists the order file's folder (plain files, "#" and "@" names left out) into Content when
    // relist is set, merges it with the order file into Order (new files appended in listing
    // order, names whose files are gone moved to Missing) and writes the order file again,
    // creating its folder when missing. The caller empties the three lists before. true when
    // the order file was written.
    bool Resort(const AnsiString& orderFile, bool relist);

    qx Mask = "*.*";
    FOBJLIST<vFileRec> Content;
    FOBJLIST<vFileRec> Order;
    FOBJLIST<vFileRec> Missing;
};
