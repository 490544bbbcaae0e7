/*
 * Searches the window tree of the named X server over a connection of its own, then posts the
 * close request only if the window found lists WM_DELETE_WINDOW among its protocols.
 */
#include "window_manager_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window_manager_close {

namespace {

// Depth first, a window before its children: the first exact title match wins, and 0 means none.
Window find_titled(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool match = title == name;
        XFree(name);
        if (match) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) found = find_titled(display, children[i], title);
        if (children != nullptr) XFree(children);
    }
    return found;
}

bool takes_delete_window(Display* display, Window window, Atom delete_window) {
    Atom* protocols = nullptr;
    int count = 0;
    bool takes = false;
    // A zero status means the window has no protocol list, so the answer stays false.
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) takes = takes || protocols[i] == delete_window;
        XFree(protocols);
    }
    return takes;
}

} // namespace

bool close_window(const std::string& display_name, const std::string& title) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    const Window window = find_titled(display, DefaultRootWindow(display), title);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // The && order matters: without a window no property is queried, and without the protocol
    // nothing is sent.
    const bool sent = window != 0 && takes_delete_window(display, window, delete_window) && [&] {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(delete_window);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        return XSendEvent(display, window, False, NoEventMask, &event) != 0;
    }();
    // XSendEvent only queues the request; this waits until the server has processed it, not until
    // the program has answered.
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

} // namespace window_manager_close
