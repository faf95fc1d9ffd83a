#pragma once
// Files dropped from the shell onto a control: a WM_DROPFILES is read into a list of whole
// names and handed to the control's two events, all names at once and then one per name.
//
// Threads: the UI thread only.
#include <functional>

#include "foundation/obj_list.h"
#include "platform/vcl/core/wide_string.h"
#include "platform/win/input/drop_files.h"

using TDropNamesHandler = std::function<void(POINT pt, FOBJLIST<WideString>& fnames)>;
using TDropNameHandler = std::function<void(const WideString& fname)>;

// Reads every name of the drop at its full length (a cut name could name another file) and the
// drop point, calls onAll (when set), then onEach for each name in drop order (when set).
// DragFinish runs and the list is freed on every way out; an exception of a handler goes on.
void HandleShellDrop(HDROP drop, const TDropNamesHandler& onAll, const TDropNameHandler& onEach);

// The same for a control with the events OnNotifyAcceptFiles(Sender, pt, fnames) and
// OnNotifyAcceptFile(Sender, fname), each raised when assigned at that moment.
template <class Control>
void HandleShellDrop(Control* sender, HDROP drop) {
    HandleShellDrop(
        drop,
        [sender](POINT pt, FOBJLIST<WideString>& fnames) {
            if (sender->OnNotifyAcceptFiles) sender->OnNotifyAcceptFiles(sender, pt, fnames);
        },
        [sender](const WideString& fname) {
            if (sender->OnNotifyAcceptFile) sender->OnNotifyAcceptFile(sender, fname);
        });
}
