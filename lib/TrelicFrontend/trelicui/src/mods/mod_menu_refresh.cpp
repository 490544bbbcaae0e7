#include "trelicui/mod_menu_refresh.h"

#include <mutex>
#include <utility>

namespace trelicui {

namespace {

struct RefreshHandler {
    std::mutex lock;
    std::function<void(bool)> handler;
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
    }
    if (handler) handler(refresh); // outside the lock: the menu takes its own
}

} // namespace trelicui
