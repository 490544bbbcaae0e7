#pragma once
// Events across mods: global event indices (the base events, then each loaded code mod's
// events in load order), the table of callbacks per event and the trigger that translated
// code calls. The table is written while mods load and read without locks afterwards.
#include <cstddef>
#include <cstdint>

#include "trelic/abi.h"
#include "trelic/mods/mod_code.h"

namespace trelic::mods {

class ModContext;

void resize_event_table(size_t event_count);
void add_event_callback(size_t event_index, size_t owner_mod_index, FunctionRef callback);
/// Callbacks run in load order.
void sort_event_callbacks(const ModContext& context);
void clear_event_table();
size_t event_count();

} // namespace trelic::mods

/// Runs the event's callbacks, each from the triggering code's registers, which come back as
/// they were. An index past the table ends the process.
void trelic_trigger_event(uint8_t* rdram, trelic_context* ctx, uint32_t event_index);
