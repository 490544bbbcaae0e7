// The assignment of controllers to ports on plain records: defaults, saved
// identities coming back, and placing newcomers on free ports.
#include <algorithm>

#include "qev/input/player_layout.h"

namespace qev::layout {

PlayerLayout default_player_layout(const std::vector<std::string>& keys, bool from_auto_configure) {
    PlayerLayout layout;
    for (size_t port = 0; port < 4 && port < keys.size(); ++port) {
        layout[port].key = keys[port];
    }
    if (keys.empty()) {
        // On a first start the keyboard player still takes the first controller to
        // arrive; after Auto-configure that controller gets a port of its own.
        layout[0].keyboard = true;
        layout[0].shares_keyboard = !from_auto_configure;
    }
    return layout;
}

void match_saved_controllers(PlayerLayout& layout, const std::array<SavedController, 4>& saved,
                             const std::vector<ConnectedController>& connected) {
    std::vector<bool> claimed(connected.size(), false);
    for (size_t port = 0; port < 4; ++port) {
        if (saved[port].guid.empty()) {
            continue;
        }
        layout[port].key.clear();
        for (size_t i = 0; i < connected.size(); ++i) {
            const ConnectedController& controller = connected[i];
            if (!claimed[i] && controller.guid == saved[port].guid &&
                (saved[port].uid.empty() || controller.uid == saved[port].uid)) {
                layout[port].key = controller.key;
                claimed[i] = true;
                break;
            }
        }
    }
    // A controller claimed by a saved identity never sits on a second port.
    for (size_t port = 0; port < 4; ++port) {
        if (!saved[port].guid.empty() || layout[port].key.empty()) {
            continue;
        }
        for (size_t i = 0; i < connected.size(); ++i) {
            if (claimed[i] && connected[i].key == layout[port].key) {
                layout[port].key.clear();
                break;
            }
        }
    }
}

PlayerLayout resolve_player_layout(PlayerLayout& layout, const std::vector<std::string>& keys) {
    PlayerLayout result = layout;
    for (size_t port = 0; port < 4; ++port) {
        const std::string& key = result[port].key;
        if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) {
            continue;
        }
        result[port].key.clear();
        if (!layout[port].pinned) {
            layout[port].key.clear(); // an unpinned port forgets a controller that left
        }
    }
    for (const std::string& key : keys) {
        const bool placed = std::any_of(result.ports.begin(), result.ports.end(),
                                        [&](const PortLayout& port) { return port.key == key; });
        if (placed) {
            continue;
        }
        for (size_t port = 0; port < 4; ++port) {
            const bool keyboard_alone = result[port].keyboard && !layout[port].shares_keyboard;
            if (!layout[port].pinned && result[port].key.empty() && !keyboard_alone) {
                layout[port].key = key;
                result[port].key = key;
                break;
            }
        }
    }
    return result;
}

} // namespace qev::layout
