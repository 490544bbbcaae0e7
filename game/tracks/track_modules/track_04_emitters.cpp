// The 34 static particle emitters of effect 15 at fixed points of the track, and the
// draw callback that gives them, and the triggered effect, their warm colour.
#include <bit>

#include "game/effects/particle_effects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/tracks/track_modules/track_04_setup.h"
#include "qev/translated_function.h"

namespace game::tracks::track_04::setup {

namespace {

namespace upfx_slot = effects::particle_effects::slot;
namespace key = effects::particle_effects::key;

/// A coordinate: the single float at an image offset, or one of two special values.
constexpr uint32_t double_x = 0xFFFF0001u; // the double at state::emitter_double_x
// Like double_x, this marker lies far beyond the image's last offset, so it cannot be mistaken for
// the place of a real cell.
constexpr uint32_t fixed_z = 0xFFFF0002u;  // 45.0 at every load
constexpr double fixed_z_value = 45.0;

// Three doubles passed as they stand after the scale key.
struct Triple {
    double a, b, c;
};
constexpr Triple wide{5.0, 5.0, 10.0};
constexpr Triple tall{3.0, 3.0, 8.0};
constexpr Triple mid{3.0, 3.0, 6.0};
constexpr Triple small{1.0, 1.0, 1.5};

// One row of the table: x, y and z are image offsets or markers for coordinate() to resolve, not
// the coordinates themselves.
struct Emitter {
    uint32_t x, y, z;
    const Triple* triple;        // a 4099 triple before the callback, or none
    bool callback_before_triple; // emitter 22 names its callback before the triple too
};

// Rows are in placement order and must number emitter_count, since a missing row would be
// zero-filled and read its coordinates from offset 0. The offsets are not evenly spaced: the
// double of the second row fills 0x3920 to 0x3927, so its y is at 0x3928. Some rows share a cell:
// the 13th and 14th take z from 0x39AC, the last two from 0x3A98.
constexpr Emitter emitters[emitter_count] = {
    {0x3910, 0x3914, 0x3918, nullptr, false}, {double_x, 0x3928, 0x392C, nullptr, false},
    {0x3930, 0x3934, 0x3938, nullptr, false}, {0x393C, 0x3940, 0x3944, nullptr, false},
    {0x3948, 0x394C, 0x3950, nullptr, false}, {0x3954, 0x3958, 0x395C, &wide, false},
    {0x3960, 0x3964, 0x3968, nullptr, false}, {0x396C, 0x3970, 0x3974, nullptr, false},
    {0x3978, 0x397C, 0x3980, nullptr, false}, {0x3984, 0x3988, 0x398C, nullptr, false},
    {0x3990, 0x3994, fixed_z, nullptr, false}, {0x3998, 0x399C, 0x39A0, nullptr, false},
    {0x39A4, 0x39A8, 0x39AC, nullptr, false}, {0x39B0, 0x39B4, 0x39AC, nullptr, false},
    {0x39B8, 0x39BC, 0x39C0, nullptr, false}, {0x39C4, 0x39C8, 0x39CC, nullptr, false},
    {0x39D0, 0x39D4, 0x39D8, nullptr, false}, {0x39DC, 0x39E0, 0x39E4, nullptr, false},
    {0x39E8, 0x39EC, 0x39F0, nullptr, false}, {0x39F4, 0x39F8, 0x39FC, nullptr, false},
    {0x3A00, 0x3A04, 0x3A08, nullptr, false}, {0x3A0C, 0x3A10, 0x3A14, &tall, true},
    {0x3A18, 0x3A1C, 0x3A20, &mid, false},    {0x3A24, 0x3A28, 0x3A2C, &mid, false},
    {0x3A30, 0x3A34, 0x3A38, &mid, false},    {0x3A3C, 0x3A40, 0x3A44, &small, false},
    {0x3A48, 0x3A4C, 0x3A50, &small, false},  {0x3A54, 0x3A58, 0x3A5C, &small, false},
    {0x3A60, 0x3A64, 0x3A68, &small, false},  {0x3A6C, 0x3A70, 0x3A74, &small, false},
    {0x3A78, 0x3A7C, 0x3A80, &small, false},  {0x3A84, 0x3A88, 0x3A8C, &small, false},
    {0x3A90, 0x3A94, 0x3A98, &mid, false},    {0x3A9C, 0x3AA0, 0x3A98, &mid, false},
};

// Turns a table entry into the double that the variadic parameter call needs. The markers must be
// tested before the final read, which would otherwise use them as offsets.
double coordinate(uint8_t* rdram, uint32_t place) {
    const kit::GuestRecord cells = module.cells(rdram);
    if (place == double_x) {
        // The high word lies at the lower address, so the two words are joined in that order and
        // the bits reinterpreted, not converted. Words 0x40468000 and 0 would give 45.0.
        const uint64_t bits = (uint64_t{cells.u32(state::emitter_double_x)} << 32) | cells.u32(state::emitter_double_x + 4);
        return std::bit_cast<double>(bits);
    }
    if (place == fixed_z) {
        return fixed_z_value;
    }
    return static_cast<double>(cells.f32(place));
}

} // namespace

// Starts, describes and restarts one effect instance per table row, so the instance number from
// the start call ties the three steps together.
void place_static_emitters(uint8_t* rdram, trelic_context* ctx) {
    // The effect module gets the callback as a guest address, which is the same for all rows and
    // is therefore worked out once.
    const uint32_t colour = module.address_of(tk04_effectColour_offset);
    for (const Emitter& e : emitters) {
        const uint32_t instance =
            kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::start, {static_emitter_effect})
                .v0;
        // The argument list is built up piece by piece because its length differs per row: a key
        // comes first, then the values belonging to it.
        kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
        params.word(instance)
            .word(key::position)
            .double_precision(coordinate(rdram, e.x))
            .double_precision(coordinate(rdram, e.y))
            .double_precision(coordinate(rdram, e.z));
        // For the 22nd row the list runs position, hook, scale, hook, depth, end. The hook values
        // are the same both times.
        if (e.callback_before_triple) {
            params.word(key::draw_hook).word(colour).word(0);
        }
        if (e.triple != nullptr) {
            params.word(key::scale).double_precision(e.triple->a).double_precision(e.triple->b).double_precision(e.triple->c);
        }
        // The end key must stay last: a variadic callee cannot see how many arguments it was
        // given.
        params.word(key::draw_hook).word(colour).word(0).word(key::primitive_depth).word(1).word(key::end);
        params.call_export(kit::guest_word(rdram, module_words::particle_effects), upfx_slot::set_params);
        kit::call_module_slot(rdram, ctx, module_words::particle_effects, upfx_slot::restart, {instance});
    }
}

} // namespace game::tracks::track_04::setup

namespace track_04_emitters_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace gmgr_slot = game::engine::graphics_manager::slot;

// Sets the environment colour to full red and green with blue at 0.8. Only the alpha depends on
// the callback's argument.
TRELIC_FUNC void tk04_effectColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t argument = kit::Arguments(rdram, ctx).word(0);
    // A zero argument gives an opaque 1.0, any other value the alpha stored in the image.
    const float alpha = argument == 0 ? 1.0f : module.cells(rdram).f32(state::effect_alpha);
    kit::GuestCall(rdram, ctx)
        .single(1.0f)
        .single(1.0f)
        .single(0.8f)
        .single(alpha)
        .call_export(kit::guest_word(rdram, module_words::graphics_manager), gmgr_slot::set_env_color_f);
}

} // namespace track_04_emitters_cpp
