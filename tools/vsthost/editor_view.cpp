#include "editor_view.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "tools/host/host_error.h"

namespace vsthost {

namespace {

// Hosts call effEditIdle every 30-40 ms.
constexpr auto kIdlePeriod = std::chrono::milliseconds(33);
// The size asked for when the plug-in gives no rectangle.
constexpr int kFallbackWidth = 400;
constexpr int kFallbackHeight = 300;

// Set by SIGTERM or SIGINT: the editor closes without further questions. The handler also
// wakes the window's closer, which takes the window away while the plug-in runs a modal loop.
// Lock-free, so that the handler may set it and the closer's thread read it.
std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);
int wakeFd = -1;

void askStop(int) {
    const int saved = errno;
    stopAsked = true;
    const char byte = 1;
    if (wakeFd >= 0 && write(wakeFd, &byte, 1) < 0) {
        // a full pipe has a wake-up in it already
    }
    errno = saved;
}

// SIGTERM and SIGINT end the editor's loop while it runs; the previous handlers come back after.
// readFd() becomes readable when one arrives.
class StopSignals {
public:
    StopSignals() {
        stopAsked = false;
        if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw HostError("cannot make a pipe for the stop signals");
        wakeFd = pipe_[1];
        struct sigaction action {};
        action.sa_handler = askStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &previousTerm_);
        sigaction(SIGINT, &action, &previousInt_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &previousTerm_, nullptr);
        sigaction(SIGINT, &previousInt_, nullptr);
        wakeFd = -1;
        close(pipe_[0]);
        close(pipe_[1]);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int readFd() const { return pipe_[0]; }
    // Wakes the readers without a signal.
    void wake() const {
        const char byte = 0;
        if (write(pipe_[1], &byte, 1) < 0) {
            // a full pipe has a wake-up in it already
        }
    }

private:
    int pipe_[2] = {-1, -1};
    struct sigaction previousTerm_ {}, previousInt_ {};
};

// Set when the X server goes away while the editor is shown.
std::atomic<bool> serverGone{false};

// Xlib's default for an X server that goes away is exit() from whichever thread made the
// failing call: the closer's thread and the main one could then both run the process's exit
// at once. While the editor is shown the process-wide handler only notes it and returns; each
// connection of ours (and of the plug-in, if it asks so) then fails its calls, and the editor
// closes as with its window.
class ServerLossWatch {
public:
    ServerLossWatch() {
        serverGone = false;
        previous_ = XSetIOErrorHandler([](Display*) {
            serverGone = true;
            return 0;
        });
    }
    ~ServerLossWatch() { XSetIOErrorHandler(previous_); }
    ServerLossWatch(const ServerLossWatch&) = delete;
    ServerLossWatch& operator=(const ServerLossWatch&) = delete;

    // The connection's calls fail once its server went away, rather than ending the process.
    static void keep(Display* connection) {
        XSetIOErrorExitHandler(connection, [](Display*, void*) {}, nullptr);
    }

private:
    XIOErrorHandler previous_;
};

struct EditorSize {
    int width;
    int height;
};

EditorSize askSize(PluginHost& host) {
    ERect* rect = nullptr;
    host.dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top) return {kFallbackWidth, kFallbackHeight};
    return {rect->right - rect->left, rect->bottom - rect->top};
}

// The host's X connection and its top-level window, freed on every way out.
class HostWindow {
public:
    HostWindow(const std::string& title, EditorSize size) : size_(size) {
        XInitThreads();   // the closer's thread opens a connection of its own
        display_ = XOpenDisplay(nullptr);
        if (!display_) throw HostError("--editor needs an X display (DISPLAY is not set or the server refuses)");
        ServerLossWatch::keep(display_);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(size.width),
                                      static_cast<unsigned>(size.height), 0, 0, 0);
        XStoreName(display_, window_, title.c_str());
        deleteAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &deleteAtom_, 1);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~HostWindow() {
        destroyFrom(display_);
        XCloseDisplay(display_);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Display* display() const { return display_; }
    Window id() const { return window_; }
    EditorSize size() const { return size_; }

    void resize(EditorSize size) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (destroyed_) return;
        size_ = size;
        XResizeWindow(display_, window_, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
        XSync(display_, False);
    }

    // Destroys the window, and the plug-in's editor window in it, through connection (this
    // window's own, or the closer's on its thread); once only.
    void destroyFrom(Display* connection) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (destroyed_) return;
        destroyed_ = true;
        XDestroyWindow(connection, window_);
        XSync(connection, False);
    }

    // Serves the window's events; false once the user closed it or the X server went away.
    bool serve() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteAtom_) return false;
            if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
                const std::lock_guard<std::mutex> hold(lock_);
                destroyed_ = true;
                return false;
            }
        }
        return !serverGone;
    }

    // What the server shows of the window and its children, as a PNG file.
    void writeScreenshot(const std::string& path) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (destroyed_) throw HostError("the editor's window was closed before the screenshot");
        XSync(display_, False);
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(size_.width),
                                  static_cast<unsigned>(size_.height), AllPlanes, ZPixmap);
        if (!image) throw HostError("the editor's window could not be read back from the X server");
        cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size_.width, size_.height);
        cairo_surface_flush(png);
        unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        for (int y = 0; y < size_.height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < size_.width; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        cairo_surface_mark_dirty(png);
        const cairo_status_t status = cairo_surface_write_to_png(png, path.c_str());
        cairo_surface_destroy(png);
        if (status != CAIRO_STATUS_SUCCESS)
            throw HostError("cannot write " + path + ": " + cairo_status_to_string(status));
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom deleteAtom_ = 0;
    EditorSize size_;
    // Held by every request on the window: the closer's thread may destroy it meanwhile.
    std::mutex lock_;
    bool destroyed_ = false;
};

// While the editor runs: on SIGTERM or SIGINT destroys the host's window from a thread and an
// X connection of its own, so that the plug-in sees its editor window go and ends whatever
// modal loop (a menu, a message box, a dialog) keeps the main thread inside it.
class WindowCloser {
public:
    WindowCloser(HostWindow& window, const StopSignals& signals) : signals_(signals) {
        Display* connection = XOpenDisplay(nullptr);
        if (!connection) throw HostError("--editor needs an X display (DISPLAY is not set or the server refuses)");
        ServerLossWatch::keep(connection);
        thread_ = std::thread([this, &window, connection] {
            pollfd wake{signals_.readFd(), POLLIN, 0};
            while (!done_ && !stopAsked) poll(&wake, 1, -1);
            if (stopAsked) window.destroyFrom(connection);
            XCloseDisplay(connection);
        });
    }
    ~WindowCloser() {
        done_ = true;
        signals_.wake();
        thread_.join();
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

private:
    const StopSignals& signals_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// audioMasterSizeWindow: the plug-in asked for another size.
void followRequestedSize(const PluginHost& host, HostWindow& window) {
    const EditorSize asked{host.requestedWidth(), host.requestedHeight()};
    if (asked.width > 0 && asked.height > 0 &&
        (asked.width != window.size().width || asked.height != window.size().height))
        window.resize(asked);
}

}  // namespace

bool showEditor(PluginHost& host, const EditorOptions& options) {
    if (!(host.effect()->flags & effFlagsHasEditor)) throw HostError("the plug-in has no editor");
    const ServerLossWatch serverLoss;
    // Taken before the window shows: a stop while the editor opens ends it too.
    const StopSignals signals;
    HostWindow window("vsthost: " + host.effectName(), askSize(host));
    if (!host.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(window.display()),
                       reinterpret_cast<void*>(static_cast<uintptr_t>(window.id()))))
        throw HostError("the plug-in's editor did not open");
    // Some plug-ins know their size only once open.
    const EditorSize size = askSize(host);
    if (size.width != window.size().width || size.height != window.size().height) window.resize(size);
    std::printf("%-12s%d x %d\n", "Editor:", size.width, size.height);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    const auto screenshotAt = start + std::chrono::milliseconds(options.afterMs);
    try {
        const WindowCloser closer(window, signals);
        for (auto next = start; window.serve() && !stopAsked; next += kIdlePeriod) {
            host.dispatch(effEditIdle);
            // As Linux hosts do: effIdle follows for a plug-in that asked for it.
            if (host.askedForIdle()) host.idle();
            followRequestedSize(host, window);
            if (!options.screenshot.empty() && !serverGone && std::chrono::steady_clock::now() >= screenshotAt) {
                window.writeScreenshot(options.screenshot);
                std::printf("%-12s%s\n", "Screenshot:", options.screenshot.c_str());
                break;
            }
            std::this_thread::sleep_until(next + kIdlePeriod);
        }
    } catch (...) {
        host.dispatch(effEditClose);
        throw;
    }
    // Asked to stop, the editor closes with its window already gone: it asks nothing more.
    if (stopAsked) {
        window.destroyFrom(window.display());
        host.dispatch(effEditClose);
        return !serverGone;
    }
    // With the X server gone the editor closes without a window, so it asks nothing more.
    if (serverGone) {
        host.dispatch(effEditClose);
        return false;
    }
    // Closing, the editor may still ask ("save ?"): a stop then ends that question too.
    const WindowCloser closer(window, signals);
    host.dispatch(effEditClose);
    return !serverGone;
}

}  // namespace vsthost
