// Models switched off for a scene: a model's display objects give it up and its placements
// on the scene's terrain are disabled; the rules hide the module's three listed models, or
// every loaded model that is flagged or marked in its data.
#include "game/engine/objects/display_objects.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace scene_model_hiding_cpp {

using namespace game::world::scene;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace terr_slot = game::engine::terrain::slot;

constexpr uint32_t model_type = kit::four_cc("QZMD");
/// qzTerrSetPlacementProps's key of a placement's part mask; all bits set disable every part.
constexpr uint32_t placement_mask_key = 1;
constexpr uint32_t every_part = 0xFFFFFFFFu;

/// scen_hideModel on every loaded model whose data `chosen` picks.
template <typename Chosen>
void hide_models_whose_data(uint8_t* rdram, trelic_context* ctx, Chosen chosen) {
    const uint32_t count = kit::engine_asset_count(rdram, ctx, model_type);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t data = kit::engine_asset_get(rdram, ctx, model_type, i);
        if (data != 0 && chosen(kit::GuestRecord(rdram, data))) {
            module.call(rdram, ctx, scen_hideModel_offset, {i});
        }
    }
}

TRELIC_FUNC void scen_hideModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t model = kit::Arguments(rdram, ctx).word(0);
    const uint32_t configuration = kit::engine_parameter_block(rdram, ctx, display_object_parameter);
    const kit::GuestRecord scene = module.record(rdram, state::scene_state);
    const int8_t terrain = scene.s8(scene_record::terrain_id);
    if (terrain == -1) {
        return;
    }
    // MENDED: without the display-object configuration the walk's bound was read from
    // address 0; no display object is walked then.
    const uint32_t objects = configuration != 0 ? kit::guest_word(rdram, configuration) : 0;
    for (uint32_t i = 0; i < objects; ++i) {
        if (kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_model, {i}).v0 == model) {
            kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::free, {i});
        }
    }
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t list_word = frame.reserve(4);
    kit::guest_word(rdram, list_word) = 0;
    const uint32_t found = kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::find_model_placements,
                                                 {static_cast<uint32_t>(terrain), model, list_word})
                               .v0;
    const uint32_t list = kit::guest_word(rdram, list_word);
    for (uint32_t k = 0; k < found; ++k) {
        kit::call_module_slot(rdram, ctx, module_words::terrain, terr_slot::set_placement_props,
                              {kit::guest_word(rdram, list + 4 * k), placement_mask_key, every_part, 0});
    }
}

TRELIC_FUNC void scen_hideListedModels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t k = 0; k < listed_model_count; ++k) {
        module.call(rdram, ctx, scen_hideModel_offset, {module.cells(rdram).u32(state::listed_models + 4 * k)});
    }
}

TRELIC_FUNC void scen_hideFlaggedModels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    hide_models_whose_data(rdram, ctx, [](const kit::GuestRecord& m) {
        return (m.u8(model_fields::flag_byte) & model_fields::flagged_bits) != 0;
    });
}

TRELIC_FUNC void scen_hideMarkedModels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    hide_models_whose_data(rdram, ctx, [](const kit::GuestRecord& m) { return m.u32(model_fields::marked_word) != 0; });
}

} // namespace scene_model_hiding_cpp
