#include "trelicui/mod_menu_refresh.h"

#include <mutex>
#include <utility>

namespace trelicui {

namespace {

struct RefreshHandler {
    std::mutex lock;
    std::function<void(bool)> handler;
    bool pending_rescan = false;
};

RefreshHandler& refresh_handler() {
    static RefreshHandler state;
    return state;
}

} // namespace

void set_mod_menu_refresh_handler(std::function<void(bool refresh)> handler) {
    std::lock_guard lock(refresh_handler().lock);
    refresh_handler().handler = std::move(handler);
}

void request_mod_menu_refresh(bool refresh) {
    std::function<void(bool)> handler;
    {
        std::lock_guard lock(refresh_handler().lock);
        handler = refresh_handler().handler;
        // MENDED: a rescan asked for before the menu exists is not lost: mods installed
        // by a drop that opened the mods tab for the first time are listed at once.
        if (!handler)
            refresh_handler().pending_rescan = refresh_handler().pending_rescan || refresh;
    }
    if (handler) handler(refresh); // outside the lock: the menu takes its own
}

bool take_pending_mod_menu_rescan() {
    std::lock_guard lock(refresh_handler().lock);
    return std::exchange(refresh_handler().pending_rescan, false);
}

} // namespace trelicui
