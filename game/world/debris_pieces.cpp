// A group's pieces: each part of the debris model becomes a piece placed by the model's
// part hierarchy, flying out from the root along its offset (with a random jitter) at
// the shatter's speed, with a random spin. A group is taken free, or the oldest is ended
// for it; a piece that leaves takes every sibling sharing its display object with it.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace debris_pieces_cpp {

using namespace game::world::debris;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace modl_slot = game::engine::models::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace math_slot = game::engine::scalar_math::slot;
using Prototype = kit::ArgumentLayout::Prototype;

constexpr uint32_t translation = 48;

// Word lists carry a float as its raw bit pattern, so 1.0f goes out as 0x3F800000; a plain
// conversion would send 1.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t word, uint32_t slot,
                          std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, word, slot, words);
}

/// (2r - 1) x scale, one random draw.
float signed_random(uint8_t* rdram, trelic_context* ctx, float scale) {
    // A draw of 0.75 with a scale of 2 gives (1.5 - 1) x 2 = 1, and a draw of 0.5 gives 0.
    const float r = slot_call(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
    return (2.0f * r - 1.0f) * scale;
}

kit::GuestRecord group_record(uint8_t* rdram, uint32_t g) {
    return module.record(rdram, state::groups + g * group::bytes);
}

// Queries the model, takes a group, then walks the parts in index order with the models' matrix
// stack. Drag, floor, fall switch and mode are copied into the group and life into each piece, so
// a later piec_setParams leaves them alone in groups already flying. Gravity is not copied:
// piec_stepGroup reads the module's cell each frame.
TRELIC_FUNC void piec_spawnPieces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t obj = args.word(0);
    const uint32_t model = args.word(1);
    const uint32_t start_velocity = args.word(2);
    const float speed = std::bit_cast<float>(args.word(3));
    const float spin = std::bit_cast<float>(args.word(4));
    const float fall_reference = std::bit_cast<float>(args.word(5));
    const kit::GuestRecord s = module.cells(rdram);
    kit::GuestStackFrame frame(ctx, 64 + 4 * 12 + 8);
    const uint32_t m = frame.reserve(64);
    const uint32_t v = frame.reserve(12);
    const uint32_t root = frame.reserve(12);
    const uint32_t offset = frame.reserve(12);
    const uint32_t dir = frame.reserve(12);
    const uint32_t count_word = frame.reserve(4);
    const uint32_t scale_word = frame.reserve(4);
    // Both words start at 0, so a query that writes no count ends at the test for no parts below.
    kit::guest_word(rdram, count_word) = 0;
    kit::guest_word(rdram, scale_word) = 0;
    kit::GuestCall(rdram, ctx, Prototype::variadic)
        .word(model)
        .word(model_key::part_count)
        .word(count_word)
        .word(model_key::scale)
        .word(scale_word)
        .word(model_key::end)
        .call_export(kit::guest_word(rdram, module_words::models), modl_slot::get_info);
    int32_t n = kit::guest_s32(rdram, count_word);
    // MENDED: the live count is one byte, so a model of more than 255 parts wrapped it and
    // its group ended early (or counted free while flying); only the first 255 parts fly.
    if (n > most_pieces) {
        n = most_pieces;
    }
    // MENDED: a model of no parts took a group that counted free at once, its piece array lost.
    if (n <= 0) {
        return;
    }
    const float k = kit::guest_f32(rdram, scale_word);
    const float inv = 1.0f / k;
    // This may end the oldest flying group. It returns a group address even when the heap is full,
    // so the piece array has to be checked before use.
    const uint32_t g_address = module.call(rdram, ctx, piec_allocGroup_offset, {static_cast<uint32_t>(n)}).v0;
    const kit::GuestRecord g(rdram, g_address);
    const uint32_t pieces = g.u32(group::pieces);
    // The heap had no room: the group stays free.
    if (pieces == 0) {
        return;
    }
    // The object is changed only once the pieces have their memory; an early return above leaves
    // its flags as they were.
    slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_flags, {obj, flying_active});
    kit::GuestCall(rdram, ctx, Prototype::variadic)
        .word(obj)
        .word(object_key::set_flag_bit)
        .word(0)
        .word(object_key::end)
        .call_export(kit::guest_word(rdram, module_words::display_objects), dobj_slot::set);
    // v is the velocity common to all the pieces; an address of 0 means the object was at rest.
    if (start_velocity != 0) {
        slot_call(rdram, ctx, module_words::vectors, fvec_slot::copy, {v, start_velocity});
    } else {
        kit::engine_fill_memory(rdram, ctx, v, 0, 12);
    }
    slot_call(rdram, ctx, module_words::models, modl_slot::stack_reset);
    // Starting at -1 makes a root of depth 0 count as deeper than what came before, so nothing is
    // popped from the freshly reset stack.
    int32_t previous_depth = -1;
    kit::engine_fill_memory(rdram, ctx, root, 0, 12);
    float root_height = 0.0f;
    const float jitter = s.f32(state::direction_jitter);
    for (int32_t i = 0; i < n; ++i) {
        const kit::GuestRecord p(rdram, pieces + static_cast<uint32_t>(i) * piece::bytes);
        const auto part = static_cast<uint32_t>(i);
        p.set_u32(piece::object, obj);
        kit::guest_word(rdram, count_word) = 0;
        kit::GuestCall(rdram, ctx, Prototype::variadic)
            .word(model)
            .word(model_key::part_depth)
            .word(part)
            .word(count_word)
            .word(model_key::end)
            .call_export(kit::guest_word(rdram, module_words::models), modl_slot::get_info);
        const int32_t depth = kit::guest_s32(rdram, count_word);
        // Pops back to the new part's parent. After depth 3, a part of depth 1 takes 3 - 1 + 1 = 3
        // pops, which leaves only the depth 0 matrix; a sibling of equal depth takes one pop.
        if (depth <= previous_depth) {
            for (int32_t pops = previous_depth - depth + 1; pops > 0; --pops) {
                slot_call(rdram, ctx, module_words::models, modl_slot::stack_pop);
            }
        }
        previous_depth = depth;
        slot_call(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix, {obj, part, m});
        // Taken before the root's matrix is changed; it becomes the group's floor when parameter 2
        // is set.
        if (i == 0) {
            root_height = kit::guest_f32(rdram, m + translation + 8);
        }
        slot_call(rdram, ctx, module_words::models, modl_slot::stack_push, {m});
        // m is refilled from the top of the stack, so the steps below work on the part's placement
        // in the hierarchy and not on its joint matrix alone.
        const uint32_t top = slot_call(rdram, ctx, module_words::models, modl_slot::stack_top).v0;
        slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::copy, {m, top});
        // Parts other than the root are stored with their translation divided by the model's
        // scale: at k = 2 a part at x = 10 is kept at 5. piec_stepGroup relies on this, dividing
        // their moves by the scale and multiplying z back for the floor test. The root is stored
        // before the scaling below, so it keeps its undivided matrix.
        if (i > 0) {
            for (uint32_t c = 0; c < 3; ++c) {
                kit::guest_put_f32(rdram, m + translation + 4 * c,
                                   kit::guest_f32(rdram, m + translation + 4 * c) * inv);
            }
        } else {
            slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {obj, 0, m});
        }
        slot_call(rdram, ctx, module_words::float_matrices, fmtx_slot::scale, {m, bits(inv), bits(inv), bits(inv)});
        if (i > 0) {
            slot_call(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {obj, part, m});
        }
        // The root's position is divided by the scale too, so that the offsets of later parts
        // subtract like from like. The root has to come first, as every other part reads it.
        if (i == 0) {
            slot_call(rdram, ctx, module_words::vectors, fvec_slot::scale, {root, m + translation, bits(inv)});
            kit::engine_fill_memory(rdram, ctx, offset, 0, 12);
        } else {
            for (uint32_t c = 0; c < 3; ++c) {
                kit::guest_put_f32(rdram, offset + 4 * c,
                                   kit::guest_f32(rdram, m + translation + 4 * c) -
                                       kit::guest_f32(rdram, root + 4 * c));
            }
        }
        // A root or a part at the root keeps no direction but the jitter.
        kit::engine_fill_memory(rdram, ctx, dir, 0, 12);
        // Normalizing drops the distance, so near and far parts get the same speed from the
        // shatter. The jitter is added afterwards and the result is not normalized again.
        slot_call(rdram, ctx, module_words::vectors, fvec_slot::normalize, {dir, offset});
        for (uint32_t c = 0; c < 3; ++c) {
            kit::guest_put_f32(rdram, dir + 4 * c,
                               kit::guest_f32(rdram, dir + 4 * c) + signed_random(rdram, ctx, jitter));
        }
        // A direction of 0.9 at speed 10 on top of a start velocity of 2 gives 11 on that axis.
        for (uint32_t c = 0; c < 3; ++c) {
            p.set_f32(piece::velocity + 4 * c,
                      kit::guest_f32(rdram, v + 4 * c) + kit::guest_f32(rdram, dir + 4 * c) * speed);
        }
        // The length includes the start velocity. In growing mode piec_stepGroup turns the fastest
        // one into growth of the object, and halves it when that piece bounces.
        const float moving =
            slot_call(rdram, ctx, module_words::vectors, fvec_slot::length, {p.field_address(piece::velocity)}).f0;
        // QUIRK: the fastest speed is not reset when a group is taken again, so a slower
        // group keeps the fastest piece of an earlier one.
        if (moving > g.f32(group::fastest_speed)) {
            g.set_f32(group::fastest_speed, moving);
            g.set_u8(group::fastest_index, static_cast<uint8_t>(i));
        }
        for (uint32_t c = 0; c < 3; ++c) {
            p.set_f32(piece::spin + 4 * c, signed_random(rdram, ctx, spin));
        }
        p.set_s32(piece::part, i);
        // With 0 here, and one display object shared by all the pieces, the first piece to leave
        // takes the whole group with it.
        p.set_u8(piece::ownership, 0);
        p.set_f32(piece::scale, k);
        p.set_f32(piece::travel, 0.0f);
        p.set_f32(piece::life, s.f32(state::life));
        // Travel sums the vertical movement and goes negative in a fall, hence the minus: a
        // reference of 30 gives a limit of -30, and the piece leaves once its travel is below
        // that.
        p.set_f32(piece::fall_limit,
                  s.s32(state::fall_switch) != 0 ? -fall_reference : s.f32(state::default_fall_limit));
    }
    g.set_f32(group::floor, s.s32(state::floor_from_root) != 0 ? root_height : s.f32(state::default_floor));
    g.set_f32(group::drag, s.f32(state::drag));
    // Only the low byte of the parameter word is kept.
    g.set_u8(group::fall_switch, static_cast<uint8_t>(s.u32(state::fall_switch)));
    g.set_s32(group::update_counter, 0);
    g.set_u8(group::mode, static_cast<uint8_t>(s.u32(state::group_mode)));
}

// Returns the group's address in every case; a piece array of 0 tells the caller that the heap was
// full. The pieces come back unfilled, and piec_spawnPieces has to write them before the group is
// stepped.
TRELIC_FUNC void piec_allocGroup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t n = kit::Arguments(rdram, ctx).signed_word(0);
    uint32_t taken = group_count;
    for (uint32_t g = 0; g < group_count; ++g) {
        if (group_record(rdram, g).u8(group::live) == 0) {
            taken = g;
            break;
        }
    }
    if (taken == group_count) {
        // All five fly: the oldest ends at once (the first of equals).
        taken = 0;
        for (uint32_t g = 1; g < group_count; ++g) {
            if (group_record(rdram, g).f32(group::birth_time) < group_record(rdram, taken).f32(group::birth_time)) {
                taken = g;
            }
        }
        // For a group made by piec_spawnPieces, removing piece 0 frees the object, marks all the
        // siblings and gives back the array. It has to come before the new array's address
        // overwrites the old one.
        module.call(rdram, ctx, piec_removePiece_offset, {group_record(rdram, taken).address(), 0});
    }
    const kit::GuestRecord g = group_record(rdram, taken);
    // This time decides which group is the oldest when a later shatter finds none free.
    g.set_f32(group::birth_time, kit::guest_f32(rdram, game_clock));
    const uint32_t pieces = kit::engine_heap_allocate_aligned(rdram, ctx, static_cast<uint32_t>(n) * piece::bytes, 4);
    // MENDED: an exhausted heap left a live group over a piece array at address 0; the
    // group now stays free and holds no pieces.
    g.set_u32(group::pieces, pieces);
    g.set_s32(group::count, pieces != 0 ? n : 0);
    // A live count above 0 is what makes piec_update step the group. It fits the byte because the
    // caller has capped n at 255.
    g.set_u8(group::live, pieces != 0 ? static_cast<uint8_t>(n) : 0);
    kit::return_unsigned(ctx, g.address());
}

// Takes one piece out and gives back the array with the last. Callers must test the live count
// afterwards, as piec_stepGroup does: at 0 the array is already freed, though the group still
// holds its address.
TRELIC_FUNC void piec_removePiece(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord g(rdram, args.word(0));
    const int32_t i = args.signed_word(1);
    const uint32_t pieces = g.u32(group::pieces);
    const auto piece_at = [&](int32_t k) {
        return kit::GuestRecord(rdram, pieces + static_cast<uint32_t>(k) * piece::bytes);
    };
    const kit::GuestRecord p = piece_at(i);
    const uint32_t obj = p.u32(piece::object);
    const uint8_t ownership = p.u8(piece::ownership);
    // Ownership 0 frees the object with whichever piece leaves; ownership 1 frees it only with
    // part 2. For other values the piece goes and the object stays.
    if (obj != no_object && (ownership == 0 || (ownership == 1 && p.s32(piece::part) == 2))) {
        slot_call(rdram, ctx, module_words::display_objects, dobj_slot::free, {obj});
        // Siblings lose their object here because it has just been freed. Piece i is left out, as
        // it is counted off at the end. In a group of 4 sharing one object, three siblings bring
        // the count from 4 to 1, and the test below then ends the group.
        for (int32_t k = 0; k < g.s32(group::count); ++k) {
            const kit::GuestRecord sibling = piece_at(k);
            if (k != i && sibling.u32(piece::object) == obj) {
                sibling.set_u32(piece::object, no_object);
                sibling.set_u32(piece::removed_mark, no_object);
                g.set_u8(group::live, static_cast<uint8_t>(g.u8(group::live) - 1));
            }
        }
    }
    // The mark makes piec_stepGroup skip the piece. It is written before the array can be freed,
    // since the piece lies inside it.
    p.set_u32(piece::object, no_object);
    p.set_u32(piece::removed_mark, no_object);
    // A count of 1 means that this was the last piece.
    if (g.u8(group::live) == 1) {
        g.set_u8(group::live, 0);
        kit::engine_heap_free(rdram, ctx, pieces);
    } else {
        g.set_u8(group::live, static_cast<uint8_t>(g.u8(group::live) - 1));
    }
}

} // namespace debris_pieces_cpp
