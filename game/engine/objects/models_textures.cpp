// Editing and searching the texture ids of a model's materials in place, every level,
// part and material in order, through the render-state module's material tests.
// Texture references are not touched: unload releases the ids it finds then.
#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace models_textures_cpp {

using namespace game::engine::models;
using namespace game::engine::model_records;
using game::kit::GuestRecord;

/// Calls `visit` with the address of every material of the model, in order.
template <typename Visit>
void for_each_material(uint8_t* rdram, uint32_t model_address, Visit visit) {
    const GuestRecord model_record(rdram, model_address);
    for (uint32_t l = 0; l < model_record.u8(model::level_count); ++l) {
        const GuestRecord level_record(rdram, model_record.u32(model::levels) + level::bytes * l);
        for (uint32_t p = 0; p < level_record.u8(level::part_count); ++p) {
            const GuestRecord part_record(rdram, level_record.u32(level::parts) + part::bytes * p);
            for (uint32_t m = 0; m < part_record.u8(part::material_count); ++m) {
                visit(part_record.u32(part::materials) + material::bytes * m);
            }
        }
    }
}

TRELIC_FUNC void qzModelReplaceTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t old_id = args.word(1);
    const uint32_t new_id = args.word(2);
    for_each_material(rdram, args.word(0), [&](uint32_t material_address) {
        neighbours.call(rdram, ctx, state::render_state_module, stat_slot::rec_replace_texture_index,
                        {material_address, old_id, new_id});
    });
}

TRELIC_FUNC void qzModelFindTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(1);
    const uint32_t id = args.word(2);
    int32_t found = 0;
    for_each_material(rdram, args.word(0), [&](uint32_t material_address) {
        const uint32_t has =
            neighbours
                .call(rdram, ctx, state::render_state_module, stat_slot::rec_has_texture_index, {material_address, id})
                .v0;
        if (has == 1) {
            game::kit::guest_word(rdram, out + 4 * static_cast<uint32_t>(found)) = material_address;
            ++found;
        }
    });
    game::kit::return_signed(ctx, found);
}

} // namespace models_textures_cpp
