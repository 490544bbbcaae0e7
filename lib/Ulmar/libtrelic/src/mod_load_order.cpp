// Moving a mod in the load order among the mods of one game; mods of other games keep
// their places.
#include <algorithm>
#include <mutex>

#include "trelic/mods/mod_context.h"

namespace trelic::mods {

void ModContext::set_mod_order_index(const std::string& mod_game_id, const std::string& mod_id, size_t index) {
    std::lock_guard lock(opened_mods_mutex);
    const size_t game_index = find_mod_game_index(mod_game_id).value_or(no_index);
    const std::optional<size_t> moved = find_mod_index(mod_id);
    if (!moved) {
        return;
    }
    mod_order.erase(std::find(mod_order.begin(), mod_order.end(), *moved));
    // Insert before the game's mod that now holds position `index` among the game's mods.
    auto insert_at = mod_order.end();
    size_t seen = 0;
    for (auto it = mod_order.begin(); it != mod_order.end(); ++it) {
        if (!mod_belongs_to_game(opened_mods[*it], game_index, mod_game_id.empty())) {
            continue;
        }
        if (seen == index) {
            insert_at = it;
            break;
        }
        seen++;
    }
    mod_order.insert(insert_at, *moved);
    update_mod_order_positions();
    for (const ModContentTypeId id : opened_mods[*moved].content_types) {
        if (content_types[id].on_reorder != nullptr) {
            content_types[id].on_reorder(*this);
        }
    }
    push_config_save_command(ModConfigQueueSave{});
}

void set_mod_order_index(const std::string& mod_game_id, const std::string& mod_id, size_t index) {
    std::lock_guard lock(mod_context_mutex());
    mod_context().set_mod_order_index(mod_game_id, mod_id, index);
}

} // namespace trelic::mods
