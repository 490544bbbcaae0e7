// The world matrices of a display object's model parts: a walk of the part hierarchy
// in part order on MODL's matrix stack, popping back to each part's parent level.
#include "game/front_end/utility_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace utility_part_matrices_cpp {

using namespace game::front_end::utility;
namespace kit = game::kit;
namespace info_key = game::engine::models::info_key;

constexpr uint32_t matrix_bytes = 64;

TRELIC_FUNC void misc_collectPartMatrices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t object = args.word(1);
    const int32_t first = args.signed_word(2);
    const int32_t most = args.signed_word(3);
    kit::GuestStackFrame frame(ctx, matrix_bytes + 8);
    const uint32_t local = frame.reserve(matrix_bytes);
    const uint32_t count_word = frame.reserve(4);
    const uint32_t level_word = frame.reserve(4);
    const uint32_t model = neighbour(rdram, ctx, neighbours::display_objects, dobj_slot::get_model, {object}).v0;
    neighbour(rdram, ctx, neighbours::models, modl_slot::get_info, {model, info_key::part_count, count_word, 0});
    neighbour(rdram, ctx, neighbours::models, modl_slot::stack_reset);
    const int32_t count = kit::guest_s32(rdram, count_word);
    int32_t previous = -1;
    int32_t written = 0;
    for (int32_t part = 0; part < count; ++part) {
        neighbour(rdram, ctx, neighbours::models, modl_slot::get_info,
                  {model, info_key::part_depth, static_cast<uint32_t>(part), level_word, 0});
        const int32_t level = kit::guest_s32(rdram, level_word);
        // A part no deeper than the one before is a sibling or an ancestor's sibling: back to its parent.
        if (level <= previous) {
            for (int32_t pop = previous - level + 1; pop > 0; --pop) {
                neighbour(rdram, ctx, neighbours::models, modl_slot::stack_pop);
            }
        }
        previous = level;
        neighbour(rdram, ctx, neighbours::display_objects, dobj_slot::get_joint_matrix,
                  {object, static_cast<uint32_t>(part), local});
        neighbour(rdram, ctx, neighbours::models, modl_slot::stack_push, {local});
        if (part >= first) {
            if (written == most) {
                break;
            }
            const uint32_t top = neighbour(rdram, ctx, neighbours::models, modl_slot::stack_top).v0;
            neighbour(rdram, ctx, neighbours::float_matrices, fmtx_slot::copy,
                      {out + matrix_bytes * static_cast<uint32_t>(written), top});
            ++written;
        }
    }
    kit::return_signed(ctx, written);
}

} // namespace utility_part_matrices_cpp
