#include "xdnd_drop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <thread>

namespace xdnd_drop {

namespace {

constexpr long xdnd_version = 5;

void send_client_message(Display* display, Window target, Atom type, const long (&data)[5]) {
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; i++)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

std::string file_uri(const std::filesystem::path& file) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 15]);
        }
    }
    return uri + "\r\n";
}

} // namespace

uint64_t x11_window_of(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return static_cast<uint64_t>(info.info.x11.window);
}

bool drop_file(uint64_t window, int x, int y, const std::filesystem::path& file, std::chrono::seconds limit,
               std::string& why) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        why = "no X display";
        return false;
    }
    const Window target = static_cast<Window>(window);
    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom selection = atom("XdndSelection");
    const Atom enter = atom("XdndEnter");
    const Atom position = atom("XdndPosition");
    const Atom status = atom("XdndStatus");
    const Atom drop = atom("XdndDrop");
    const Atom finished = atom("XdndFinished");
    const Atom leave = atom("XdndLeave");
    const Atom copy = atom("XdndActionCopy");
    const Atom uri_list = atom("text/uri-list");
    XSetSelectionOwner(display, selection, source, CurrentTime);

    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, root, x, y, &root_x, &root_y, &child);
    const long source_id = static_cast<long>(source);
    send_client_message(display, target, enter, {source_id, xdnd_version << 24, static_cast<long>(uri_list), 0, 0});
    send_client_message(
        display, target, position,
        {source_id, 0, (static_cast<long>(root_x) << 16) | root_y, CurrentTime, static_cast<long>(copy)});

    const std::string uris = file_uri(file);
    bool dropped = false;
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (XPending(display) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            if ((event.xclient.data.l[1] & 1) == 0) {
                why = "the window refused the drop";
                break;
            }
            dropped = true;
            send_client_message(display, target, drop, {source_id, 0, CurrentTime, 0, 0});
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply;
            std::memset(&reply, 0, sizeof(reply));
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.target == uri_list) {
                XChangeProperty(display, request.requestor, request.property, uri_list, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            done = true;
        }
    }
    if (!done) {
        if (why.empty())
            why = dropped ? "the window never finished the drop" : "the window never answered";
        send_client_message(display, target, leave, {source_id, 0, 0, 0, 0});
    }
    XDestroyWindow(display, source);
    XCloseDisplay(display);
    return done;
}

} // namespace xdnd_drop
