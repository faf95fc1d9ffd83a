#pragma once
// The answer a selection owner sends a requestor, refused until the owner names the property
// it put the value in; and the property to put it in (old clients name none: the target then
// serves as one).
#include <X11/Xlib.h>

inline XSelectionEvent RefusalTo(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    return reply;
}

inline Atom PropertyFor(const XSelectionRequestEvent& request) {
    return request.property != None ? request.property : request.target;
}
