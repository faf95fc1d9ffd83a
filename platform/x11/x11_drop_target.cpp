/*
 * Receives files dropped on an X window over the XDND protocol. The constructor marks the window,
 * and Handle then carries a drag through its messages: entering decides whether files are offered,
 * positions are answered with a status, and the drop asks the source for its list. That list
 * arrives later as a SelectionNotify, is parsed into Windows-1251 names and queued for the form;
 * the source hears the outcome after delivery, or at once when nothing was queued. The source
 * window, the offer and the last point are kept between messages, so their order matters.
 */
#include "x11_drop_target.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/text/codepage.h"
#include "platform/win/input/input_delivery.h"

namespace {

// Announced in XdndAware. From version 5 on, the finished message carries the success flag and the
// action that Reply fills in.
constexpr long kProtocolVersion = 5;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes undone; nothing when one is malformed.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there and be hex: "%4" and "%G1" fail the whole text, so HexValue's
        // -1 never reaches the sum below, where "%41" gives 4 * 16 + 1 = 65, an 'A'.
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return false;
        out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    return true;
}

}  // namespace

X11DropTarget::X11DropTarget(Display* display, unsigned long window) : display_(display), window_(window) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    aware_ = atom("XdndAware");
    enter_ = atom("XdndEnter");
    position_ = atom("XdndPosition");
    status_ = atom("XdndStatus");
    leave_ = atom("XdndLeave");
    drop_ = atom("XdndDrop");
    finished_ = atom("XdndFinished");
    selection_ = atom("XdndSelection");
    uriList_ = atom("text/uri-list");
    copy_ = atom("XdndActionCopy");
    typeList_ = atom("XdndTypeList");
    incoming_ = atom("BROVANTA_DROP");
    // Xlib reads format 32 data as an array of longs, so the value must be as wide as an Atom, not
    // an int.
    const Atom version = kProtocolVersion;
    XChangeProperty(display_, window_, aware_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

std::vector<std::string> X11DropTarget::FilesOfUriList(const std::string& list) {
    std::vector<std::string> files;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string path;
        for (const char* prefix : {"file:///", "file://localhost/"}) {
            if (line.compare(0, std::string(prefix).size(), prefix) == 0) {
                path.assign(1, '/').append(line, std::string(prefix).size());
                break;
            }
        }
        std::string utf8;
        if (path.empty() || !Unescape(path, utf8) || utf8.find('\0') != std::string::npos) continue;
        const std::string name = cp1251::FromUtf8(utf8);
        if (cp1251::ToUtf8(name) != utf8) continue;  // a character the code page lacks
        files.push_back(name);
    }
    return files;
}

void X11DropTarget::Reply(unsigned long source, unsigned long messageType, long accepted) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display_;
    reply.xclient.window = source;
    reply.xclient.message_type = messageType;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(window_);
    reply.xclient.data.l[1] = accepted;
    // The action has a different slot in each message: 2 in the finished one, 4 in the status.
    if (messageType == finished_) reply.xclient.data.l[2] = accepted ? static_cast<long>(copy_) : 0;
    else reply.xclient.data.l[4] = accepted ? static_cast<long>(copy_) : 0;
    XSendEvent(display_, source, False, NoEventMask, &reply);
    XFlush(display_);
}

bool X11DropTarget::Handle(const XEvent& event, HWND form) {
    if (event.type == SelectionNotify && event.xselection.property == incoming_) {
        std::vector<std::string> files;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, incoming_, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success && data && format == 8)
            files = FilesOfUriList(std::string(reinterpret_cast<const char*>(data), count));
        if (data) XFree(data);
        // The drop reaches the form from its owner's pump; the source hears the answer then.
        const unsigned long source = source_;
        // The drag ends here, before the queued delivery runs. The lambda works on copies of the
        // source and the point, since a new drag may overwrite the members by then.
        source_ = 0;
        std::weak_ptr<X11DropTarget> self = weak_from_this();
        const POINT at = at_;
        const bool queued = !files.empty() && QueueInputDelivery(form, [self, form, at, files, source] {
            const bool delivered = DeliverFileDrop(form, at, files);
            if (auto target = self.lock()) target->Reply(source, target->finished_, delivered ? 1 : 0);
        });
        if (!queued) Reply(source, finished_, 0);
        return true;
    }
    if (event.type != ClientMessage) return false;
    const XClientMessageEvent& message = event.xclient;
    const unsigned long type = message.message_type;
    if (type == enter_) {
        source_ = static_cast<unsigned long>(message.data.l[0]);
        offersFiles_ = false;
        if (message.data.l[1] & 1) {  // more than three types: listed on the source
            Atom actual = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // The property belongs to the source, so it is read without deleting it. Format 32
            // items come back as longs, hence the cast to Atom.
            if (XGetWindowProperty(display_, source_, typeList_, 0, 1024, False, XA_ATOM, &actual, &format, &count,
                                   &after, &data) == Success && data && format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    offersFiles_ |= reinterpret_cast<const Atom*>(data)[i] == uriList_;
            if (data) XFree(data);
        } else {
            for (int i = 2; i < 5; ++i) offersFiles_ |= static_cast<unsigned long>(message.data.l[i]) == uriList_;
        }
        return true;
    }
    if (type == position_ && static_cast<unsigned long>(message.data.l[0]) == source_) {
        // Root coordinates come packed as x * 65536 + y: 0x012C00C8 is x 300, y 200. With the
        // window's origin at 100, 50 on the root, the drop point becomes 200, 150.
        const int rootX = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
        const int rootY = static_cast<int>(message.data.l[2] & 0xFFFF);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, DefaultRootWindow(display_), window_, rootX, rootY, &x, &y, &child);
        at_ = POINT{x, y};
        Reply(source_, status_, offersFiles_ ? 1 : 0);
        return true;
    }
    if (type == leave_) {
        source_ = 0;
        return true;
    }
    if (type == drop_ && static_cast<unsigned long>(message.data.l[0]) == source_) {
        // The conversion only asks for the list; the SelectionNotify branch above goes on from
        // there. It still needs the source for its answer, so the source is forgotten here only
        // when the drop is refused.
        if (offersFiles_)
            XConvertSelection(display_, selection_, uriList_, incoming_, window_, static_cast<Time>(message.data.l[2]));
        else
            Reply(source_, finished_, 0);
        if (!offersFiles_) source_ = 0;
        return true;
    }
    return false;
}
