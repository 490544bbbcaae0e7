// The texture-coordinate sets of an emitter: five sprite triangles' corners on the
// texture, each the same nearly equilateral triangle around the unit square's inscribed
// circle, turned by an angle (0, or at random); building them also refills the module's
// table of random directions that trails scatter their sprites along.
#include <bit>

#include "game/effects/particle_effects_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace particle_effects_tex_coords_cpp {

using namespace game::effects::particle_effects;
namespace kit = game::kit;
using game::engine::truncate_to_word;

float random_unit(uint8_t* rdram, trelic_context* ctx) {
    return neighbours.call(rdram, ctx, state::scalar_math, math_slot::random).f0;
}

TRELIC_FUNC void qzUpfxBuildTexCoords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t index = args.word(0);
    const bool randomize = args.word(1) != 0;
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < emitter::tex_coord_sets; ++k) {
        const float angle = randomize ? 2.0f * random_unit(rdram, ctx) * s.f32(state::random_angle_scale) : 0.0f;
        module.call(kit::GuestCall(rdram, ctx).word(k).single(angle).word(index), qzUpfxBuildTexCoordSet_offset);
    }
    for (uint32_t d = 0; d < state::direction_count; ++d) {
        for (uint32_t c = 0; c < 3; ++c) {
            s.set_f32(state::directions + 12 * d + 4 * c, (random_unit(rdram, ctx) - 0.5f) * 2.0f);
        }
    }
}

TRELIC_FUNC void qzUpfxBuildTexCoordSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t k = args.word(0);
    const float angle = std::bit_cast<float>(args.word(1));
    const int32_t index = args.signed_word(2);
    kit::GuestStackFrame frame(ctx, 64 + 12);
    const uint32_t m = frame.reserve(64);
    const uint32_t corner = frame.reserve(12);
    neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::identity, {m});
    neighbours.call(kit::GuestCall(rdram, ctx).word(m).single(angle).word('z'), state::float_matrices,
                    fmtx_slot::rotate);
    // f32 constants as the game has them: 0.866, not the exact half root of 3.
    constexpr float directions[3][2] = {{0.0f, 1.0f}, {-0.866f, -0.5f}, {0.866f, -0.5f}};
    const kit::GuestRecord emitter_record = records_of(rdram, index).emitter;
    const float width = static_cast<float>(emitter_record.s16(emitter::texture_width));
    const uint32_t set = emitter_record.field_address(emitter::tex_coord_set(k));
    for (uint32_t c = 0; c < 3; ++c) {
        kit::guest_put_f32(rdram, corner, directions[c][0]);
        kit::guest_put_f32(rdram, corner + 4, directions[c][1]);
        kit::guest_put_f32(rdram, corner + 8, 0.0f);
        neighbours.call(rdram, ctx, state::float_matrices, fmtx_slot::transform_vector, {m, corner, corner});
        // QUIRK: t scales by the width too, as the game has it (its textures are square).
        for (uint32_t axis = 0; axis < 2; ++axis) {
            const float at = kit::guest_f32(rdram, corner + 4 * axis) + 0.5f;
            const int32_t texel = truncate_to_word(at * width);
            kit::guest_put_u16(rdram, set + 4 * c + 2 * axis, static_cast<uint16_t>(texel * 32));
        }
    }
}

} // namespace particle_effects_tex_coords_cpp
