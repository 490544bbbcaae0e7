// The edit colour and its targets: the GUI's four colour sliders edit one colour that is
// read from and written to the chosen target, a colour key of the environment, the vertex
// colours of the environment's models, or one of the copies' three light colours (RGBA8888
// words, kept two of them in a ratio); in car mode keys 8 and 9 also light the car.
#include <bit>
#include <cstdint>

#include "game/car/car.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/front_end/material_editor.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace material_editor_edit_colour_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace uenv = game::engine::environment;
namespace vatr = game::engine::vertex_attributes;
namespace dobj_slot = game::engine::display_objects::slot;
namespace lght = game::world::scene_lights;
namespace scen = game::world::scene;
namespace car_record = game::car::car::car_record;
using game::engine::truncate_to_word;

constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr float byte_scale = 255.0f;
/// The environment's models: one byte gives their count, so no list is longer.
/// MENDED: the game's list had room for eight ids, and an environment listing more wrote past it.
constexpr uint32_t most_models = 255;

/// A channel as an unsigned integer, as the console converts a float to one: toward zero,
/// the upper half through the top bit.
uint32_t unsigned_channel(float value) {
    if (value < 0.0f) {
        return ~0u; // a negative channel becomes all ones
    }
    constexpr float top_bit = 2147483648.0f;
    if (!(value < top_bit)) {
        return static_cast<uint32_t>(truncate_to_word(value - top_bit)) ^ 0x80000000u;
    }
    return static_cast<uint32_t>(truncate_to_word(value));
}

/// The search bounds as the vertex search compares them, whole numbers.
struct Bounds {
    int32_t lower, upper;
};
Bounds search_bounds(const kit::GuestRecord& s) {
    return {truncate_to_word(s.f32(state::search_low)), truncate_to_word(s.f32(state::search_high))};
}

/// The environment's models into `list` (their count into `count_word`): nothing is
/// written when the environment is not loaded, so the count stays 0.
void read_model_list(uint8_t* rdram, trelic_context* ctx, int32_t environment, uint32_t count_word, uint32_t list) {
    kit::guest_word(rdram, count_word) = 0;
    kit::call_module_slot(rdram, ctx, slot_words::environment, uenv::slot::get,
                          {static_cast<uint32_t>(environment), uenv::get_key::models, count_word, list, 0});
}

/// The vertices of a model whose z lies in the search bounds, at most 128: the model is
/// loaded first when it is not (and kept).
uint32_t find_model_vertices(uint8_t* rdram, trelic_context* ctx, uint32_t model, uint32_t entries,
                             const Bounds& bounds) {
    if (kit::engine_asset_get(rdram, ctx, model_type, model) == 0) {
        kit::engine_asset_acquire(rdram, ctx, model_type, model);
    }
    return neighbours
        .call(rdram, ctx, state::vertex_attributes, vatr::slot::find_vertices,
              {vertex_search::most_entries, entries, vatr::search::one_model, model, vatr::field::z, vatr::mode::below,
               static_cast<uint32_t>(bounds.upper), vatr::field::z, vatr::mode::equal | vatr::mode::above,
               static_cast<uint32_t>(bounds.lower), 0})
        .v0;
}

/// Visits the environment's listed models that have vertices in the search bounds, each
/// with its entries and their number, until `visit` answers false.
template <typename Visit>
void visit_models_with_vertices(uint8_t* rdram, trelic_context* ctx, int32_t environment, const Bounds& bounds,
                                Visit visit) {
    kit::GuestStackFrame frame(ctx, 4 + 4 * most_models + 4 * vertex_search::most_entries);
    const uint32_t count_word = frame.reserve(4);
    const uint32_t list = frame.reserve(4 * most_models);
    const uint32_t entries = frame.reserve(4 * vertex_search::most_entries);
    read_model_list(rdram, ctx, environment, count_word, list);
    const uint32_t count = kit::guest_word(rdram, count_word);
    for (uint32_t m = 0; m < count && m < most_models; ++m) {
        const uint32_t found = find_model_vertices(rdram, ctx, kit::guest_word(rdram, list + 4 * m), entries, bounds);
        if (found != 0 && !visit(entries, found)) {
            return;
        }
    }
}

TRELIC_FUNC void medt_setEditColorFromRgba(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t rgba = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord colour = module.record(rdram, state::edit_colour);
    for (uint32_t c = 0; c < edit_colour::channels; ++c) {
        const uint32_t byte = (rgba >> (24 - 8 * c)) & 0xFFu;
        colour.set_f32(4 * c, static_cast<float>(byte) / byte_scale);
    }
}

TRELIC_FUNC void medt_packEditColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const float scale = std::bit_cast<float>(args.word(1));
    const kit::GuestRecord colour = module.record(rdram, state::edit_colour);
    uint32_t rgba = 0;
    for (uint32_t c = 0; c < edit_colour::channels; ++c) {
        // QUIRK: only the low 8 bits are kept, so a channel above 255 wraps.
        rgba = (rgba << 8) | (unsigned_channel(colour.f32(4 * c) * byte_scale * scale) & 0xFFu);
    }
    kit::guest_word(rdram, destination) = rgba;
}

TRELIC_FUNC void medt_loadEditColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const Bounds bounds = search_bounds(s);
    const int32_t target = s.s32(state::colour_target);
    const int32_t environment = s.s32(state::environment);
    if (target == colour_target::none || environment == -1) {
        return;
    }
    const uint32_t colour = module.address_of(state::edit_colour);
    if (target >= 0) {
        // Alpha is not the environment's: it stays.
        kit::call_module_slot(rdram, ctx, slot_words::environment, uenv::slot::get,
                              {static_cast<uint32_t>(environment), static_cast<uint32_t>(target),
                               colour + edit_colour::red, colour + edit_colour::green, colour + edit_colour::blue, 0});
        return;
    }
    if (target == colour_target::vertex_colours) {
        // The first vertex of the first model that has one gives the colour.
        visit_models_with_vertices(rdram, ctx, environment, bounds, [&](uint32_t entries, uint32_t) {
            kit::GuestStackFrame frame(ctx, 4);
            const uint32_t bytes = frame.reserve(4);
            neighbours.call(rdram, ctx, state::vertex_attributes, vatr::slot::get_vertex,
                            {kit::guest_word(rdram, entries), vertex_search::colour_fields, bytes, bytes + 1, bytes + 2,
                             bytes + 3});
            for (uint32_t c = 0; c < edit_colour::channels; ++c) {
                kit::guest_put_f32(rdram, colour + 4 * c,
                                   static_cast<float>(kit::guest_u8(rdram, bytes + c)) / byte_scale);
            }
            return false;
        });
        return;
    }
    uint32_t light = 0;
    switch (target) {
    case colour_target::light_c: light = state::light_colour_c; break;
    case colour_target::light_a: light = state::light_colour_a; break;
    case colour_target::light_b: light = state::light_colour_b; break;
    default: return; // any other negative target has no colour
    }
    module.call(rdram, ctx, medt_setEditColorFromRgba_offset, {s.u32(light)});
}

TRELIC_FUNC void medt_applyEditColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const Bounds bounds = search_bounds(s);
    const int32_t target = s.s32(state::colour_target);
    if (target == colour_target::none) {
        return;
    }
    const kit::GuestRecord colour = module.record(rdram, state::edit_colour);
    const float r = colour.f32(edit_colour::red), g = colour.f32(edit_colour::green), b = colour.f32(edit_colour::blue);

    const uint32_t car = s.u32(state::car);
    if (car != 0 && (target == colour_target::car_light_ambient || target == colour_target::car_light_colour)) {
        const uint32_t scene =
            kit::export_slot(rdram, kit::guest_word(rdram, slot_words::scene), scen::slot::scene_record);
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(scene + scen::scene_record::light_data).word(kit::guest_word(rdram, car + car_record::light));
        if (target == colour_target::car_light_ambient) {
            call.word(lght::key::ambient).double_precision(r).double_precision(g).double_precision(b);
        } else {
            call.word(lght::key::colour).double_precision(r).double_precision(g).double_precision(b);
            call.word(lght::key::strength).double_precision(1.0);
        }
        call.word(lght::key::end)
            .call_export(kit::guest_word(rdram, slot_words::scene_lights), lght::slot::set_light);
    }

    const int32_t environment = s.s32(state::environment);
    if (target >= 0) {
        if (environment != -1) {
            kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
            call.signed_word(environment)
                .signed_word(target)
                .double_precision(r)
                .double_precision(g)
                .double_precision(b);
            call.word(0).call_export(kit::guest_word(rdram, slot_words::environment), uenv::slot::set);
        }
        return;
    }

    const float ratio = s.f32(state::light_ratio);
    const auto pack = [&](uint32_t light, float scale) {
        module.call(kit::GuestCall(rdram, ctx).word(module.address_of(light)).single(scale), medt_packEditColor_offset);
    };
    switch (target) {
    case colour_target::light_c: pack(state::light_colour_c, 1.0f); break;
    case colour_target::light_a:
        pack(state::light_colour_a, 1.0f);
        if (ratio > 0.0f) {
            pack(state::light_colour_b, 1.0f / ratio);
        }
        break;
    case colour_target::light_b:
        pack(state::light_colour_b, 1.0f);
        if (ratio > 0.0f) {
            pack(state::light_colour_a, ratio);
        }
        break;
    default: break;
    }
    if (target <= colour_target::light_b) {
        // The count is read again after each call: the copies are the shown ones now.
        for (int32_t i = 0; i < s.s32(state::copies_shown) && i < static_cast<int32_t>(state::copy_count); ++i) {
            const uint32_t object = s.u32(state::copy_objects + 4 * static_cast<uint32_t>(i));
            if (object == no_object) {
                continue;
            }
            kit::call_module_slot(
                rdram, ctx, slot_words::display_objects, dobj_slot::set_light_colours,
                {object, s.u32(state::light_colour_b), s.u32(state::light_colour_a), s.u32(state::light_colour_c)});
        }
        return;
    }

    if (target == colour_target::vertex_colours && environment != -1) {
        visit_models_with_vertices(rdram, ctx, environment, bounds, [&](uint32_t entries, uint32_t found) {
            uint32_t channel[edit_colour::channels];
            for (uint32_t c = 0; c < edit_colour::channels; ++c) {
                channel[c] = unsigned_channel(colour.f32(4 * c) * byte_scale);
            }
            for (uint32_t e = 0; e < found && e < vertex_search::most_entries; ++e) {
                neighbours.call(rdram, ctx, state::vertex_attributes, vatr::slot::set_vertex,
                                {kit::guest_word(rdram, entries + 4 * e), vertex_search::colour_fields, channel[0],
                                 channel[1], channel[2], channel[3], 0});
            }
            return true;
        });
    }
}

} // namespace material_editor_edit_colour_cpp
