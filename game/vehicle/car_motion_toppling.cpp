// Toppling terrain objects: each node a car knocked over turns further about its own x axis
// every frame, faster the further it leans from upright, until it has turned through the
// final angle; it then lands exactly there, its object is flagged, and it leaves the list
// (the later entries move down, in order).
#include <cmath>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_toppling_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t third_axis_z = 0x28; // M(2, 2)
constexpr uint32_t set_flag_bit = 3;    // TERR's placement operation that sets a flag bit
constexpr uint32_t fallen_flag_bit = 0;

} // namespace

TRELIC_FUNC void motn_stepToppledObjects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int16_t count = s.s16(state::topple_count);
    if (count <= 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes, 8);
    const float dt = frame_step(rdram);
    const float final_angle = constant(rdram, state::topple_final_angle);
    // MENDED: a count above eight ran the three arrays past their eight entries.
    const int32_t listed = count > static_cast<int16_t>(state::topple_capacity) ? static_cast<int32_t>(state::topple_capacity) : count;
    int32_t removed = 0;
    for (int32_t i = 0; i < listed; ++i) {
        const auto entry = [&](uint32_t array, int32_t at) { return array + 4 * static_cast<uint32_t>(at); };
        const uint32_t key = s.u32(entry(state::topple_keys, i));
        const uint32_t id = key & 0xFFFFFFu;
        const uint32_t node = key >> 24;
        kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::get_part_matrix, {id, node, m});

        const float w = s.f32(entry(state::topple_speeds, i));
        const float h = s.f32(entry(state::topple_angles, i));
        const float up = kit::guest_f32(rdram, m + third_axis_z);
        const float lean = math_of(rdram, ctx, math_slot::sqrt, 1.0f - up * up);
        const float next_w = w + 2.0f * sign_of(w) * dt * lean;
        float step = (w + next_w) * 0.5f * dt;
        const float next_h = h + std::fabs(step);
        if (next_h >= final_angle) {
            step = (final_angle - h) * sign_of(next_w);
            ++removed;
            kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::set_placement_props,
                                  {id, set_flag_bit, fallen_flag_bit, 0});
        } else {
            const int32_t to = i - removed;
            s.set_u32(entry(state::topple_keys, to), key);
            s.set_f32(entry(state::topple_speeds, to), next_w);
            s.set_f32(entry(state::topple_angles, to), next_h);
        }
        kit::GuestCall turn(rdram, ctx);
        turn.word(m).single(step).word(game::engine::float_matrices::axis::x);
        turn.call_export(kit::guest_word(rdram, neighbours::float_matrices), fmtx_slot::rotate);
        kit::call_module_slot(rdram, ctx, neighbours::terrain, terr_slot::set_part_matrix, {id, node, m});
    }
    s.set_u16(state::topple_count, static_cast<uint16_t>(listed - removed));
}

} // namespace car_motion_toppling_cpp
