/*
 * Resolves a module's tag to its overlay id and section index, and fills the module's export table
 * when its entry runs. The first base() call triggers the lookup; later ones read the cached
 * index.
 */
#include "game/kit/guest_module.h"

#include <optional>

#include "game/kit/engine_services.h"
#include "game/kit/module_exports.h"
#include "pallix/errors.h"
#include "qev/module_tags.h"

namespace game::kit {

uint32_t GuestModule::overlay_id() const {
    const std::optional<uint32_t> id = qev::find_module_id(tag_);
    if (!id) {
        PALLIX_FATAL("A translated module's name tag names no game module.");
    }
    return *id;
}

size_t GuestModule::find_section_index() const {
    const size_t index = qev::module_section_index(overlay_id());
    // Relaxed order is enough, as no other data is published along with the index.
    section_index_.store(index, std::memory_order_relaxed);
    return index;
}

void GuestModule::register_exports(uint8_t* rdram, trelic_context* ctx, uint32_t block) const {
    register_module(rdram, ctx, block);
    const uint32_t image = base();
    for (size_t slot = 0; slot < exports_.size(); ++slot) {
        // An empty slot must skip the addition: image + 0xFFFFFFFF would wrap to image - 1, not 0.
        const uint32_t address = exports_[slot] == empty_export_slot ? 0 : image + exports_[slot];
        GuestRecord(rdram, block).set_u32(4 * static_cast<uint32_t>(slot), address);
    }
}

} // namespace game::kit
