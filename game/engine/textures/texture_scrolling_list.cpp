// TANM's scroll list: the scroll records of every texture in use when it is collected,
// in id order, the own tiles' record before the second texture's. The list points into
// texture records, so it is cleared before textures go and collected after new ones come.
#include "game/engine/textures/texture_scrolling_calls.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace texture_scrolling_list_cpp {

using namespace game::engine::texture_scrolling;
namespace kit = game::kit;

constexpr uint32_t texture_type = kit::four_cc("QZTX");

/// Visits the scroll records of every texture in use, in list order.
template <typename Visit>
void for_each_scroll(uint8_t* rdram, trelic_context* ctx, uint32_t textures, Visit visit) {
    for (uint32_t id = 0; id < textures; ++id) {
        if (kit::engine_asset_ref_count(rdram, ctx, texture_type, id) == 0) {
            continue;
        }
        const uint32_t record = kit::engine_asset_get(rdram, ctx, texture_type, id);
        if (record == 0) {
            continue;
        }
        for (const uint32_t field : {texture::scroll_a, texture::scroll_b}) {
            const uint32_t scroll = kit::GuestRecord(rdram, record).u32(field);
            if (scroll != 0) {
                visit(scroll);
            }
        }
    }
}

TRELIC_FUNC void qzTexAnimCollect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::list) != 0) {
        return;
    }
    const uint32_t textures = kit::engine_asset_count(rdram, ctx, texture_type);
    s.set_s32(state::length, 0);
    uint32_t count = 0;
    for_each_scroll(rdram, ctx, textures, [&count](uint32_t) { ++count; });
    if (count == 0) {
        return;
    }
    const uint32_t list = kit::engine_heap_allocate(rdram, ctx, 4 * count);
    if (list == 0) {
        return; // MENDED: no room: the textures stand still rather than scroll through address 0
    }
    uint32_t at = list;
    for_each_scroll(rdram, ctx, textures, [rdram, &at](uint32_t scroll) {
        kit::guest_word(rdram, at) = scroll;
        at += 4;
    });
    s.set_u32(state::list, list);
    s.set_s32(state::length, static_cast<int32_t>(count));
    s.set_u8(state::paused, 0);
}

TRELIC_FUNC void qzTexAnimClear(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::list) != 0) {
        kit::engine_heap_free(rdram, ctx, s.u32(state::list));
    }
    s.set_u32(state::list, 0);
    s.set_s32(state::length, 0);
}

} // namespace texture_scrolling_list_cpp
