/*
 * Keeps messages until a display list reaches a given stage, then sends those whose address and
 * stage both match and removes them. One mutex covers adding and firing, so each entry is sent
 * once.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "pallix/external_messages.h"
#include "pallix/gfx.h"

namespace pallix {

namespace {

struct DisplayListMessage {
    uint32_t mq;
    uint32_t msg;
    uint32_t address;
    uint32_t stage;
};

std::mutex display_list_messages_mutex;
std::vector<DisplayListMessage> display_list_messages;

} // namespace

void add_display_list_message(uint32_t mq, uint32_t msg, uint32_t address, uint32_t stage) {
    std::lock_guard lock(display_list_messages_mutex);
    display_list_messages.push_back({mq, msg, address, stage});
}

void fire_display_list_messages(uint32_t address, uint32_t stage) {
    std::lock_guard lock(display_list_messages_mutex);
    // Entries to keep move to the front and matches to the back, both in the order added, so
    // matching messages are also sent in that order.
    auto fired = std::stable_partition(display_list_messages.begin(), display_list_messages.end(),
                                       [&](const DisplayListMessage& m) { return m.address != address || m.stage != stage; });
    for (auto it = fired; it != display_list_messages.end(); ++it) {
        send_external_message(it->mq, it->msg, false, ExternalMessageKind::SP);
    }
    display_list_messages.erase(fired, display_list_messages.end());
}

} // namespace pallix
