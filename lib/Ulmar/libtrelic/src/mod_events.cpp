#include "trelic/mods/mod_events.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "pallix/errors.h"
#include "platform/log.h"
#include "trelic/mods/mod_context.h"

namespace trelic::mods {
namespace {

struct EventCallback {
    size_t owner_mod_index;
    FunctionRef callback;
};

std::vector<std::vector<EventCallback>>& event_table() {
    static std::vector<std::vector<EventCallback>> table;
    return table;
}

} // namespace

void resize_event_table(size_t event_count) {
    event_table().resize(event_count);
}

void add_event_callback(size_t event_index, size_t owner_mod_index, FunctionRef callback) {
    event_table()[event_index].push_back(EventCallback{owner_mod_index, callback});
}

void sort_event_callbacks(const ModContext& context) {
    for (std::vector<EventCallback>& callbacks : event_table()) {
        std::sort(callbacks.begin(), callbacks.end(), [&](const EventCallback& a, const EventCallback& b) {
            return context.get_mod_order(a.owner_mod_index) < context.get_mod_order(b.owner_mod_index);
        });
    }
}

void clear_event_table() {
    event_table().clear();
}

size_t event_count() {
    return event_table().size();
}

} // namespace trelic::mods

void trelic_trigger_event(uint8_t* rdram, trelic_context* ctx, uint32_t event_index) {
    const auto& table = trelic::mods::event_table();
    if (event_index >= table.size()) {
        platform::log_line(platform::LogChannel::runtime_stdout,
                           "Event %u triggered, but only %zu events have been registered!", event_index, table.size());
        pallix::show_error("Encountered an error with loaded mods: event index out of bounds");
        pallix::fatal_exit("lib/Ulmar/libtrelic/src/mod_events", 30, "trelic_trigger_event", 1);
    }
    // On this thread's stack, so nested triggers and other threads keep their own copies.
    const trelic_context saved = *ctx;
    for (const trelic::mods::EventCallback& callback : table[event_index]) {
        std::get<trelic_func_t*>(callback.callback)(rdram, ctx);
        *ctx = saved;
    }
}
