// The module-wide settings the tests consult and the collider's test mask: the pass-code
// list of textures the triangle tests ignore, the pass threshold of models the object
// tests let through, the touched list those tests leave, and the display objects the
// local display-object query skips. Lists only grow; an index is taken up to and
// including the count.
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_calls.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace module_settings_cpp {

using namespace game::engine::collision_queries;
using game::kit::GuestRecord;

TRELIC_FUNC void qzIsectColliderSetMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // One byte holds the mask, so bits above the low eight are dropped: 0x1FF is stored as 0xFF.
    GuestRecord(rdram, args.word(0)).set_u8(collider::test_mask, static_cast<uint8_t>(args.word(1)));
}

TRELIC_FUNC void qzIsectColliderGetMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, GuestRecord(rdram, game::kit::Arguments(rdram, ctx).word(0)).u8(collider::test_mask));
}

// Appends a code unless the list already has it, so a repeated call takes no second slot.
TRELIC_FUNC void qzIsectAddPassCode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t code = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::pass_code_count);
    for (int32_t k = 0; k < count; ++k) {
        if (s.s32(state::pass_codes + 4 * static_cast<uint32_t>(k)) == code) {
            return;
        }
    }
    // A full list leaves the new code out, and the caller gets no sign of it beyond an unchanged
    // count.
    if (count < 0 || static_cast<uint32_t>(count) >= pass_code_capacity) {
        return;
    }
    // The code is stored at the old count before the count moves: with 2 codes held, the third
    // lands at index 2 and the count becomes 3.
    s.set_s32(state::pass_codes + 4 * static_cast<uint32_t>(count), code);
    s.set_s32(state::pass_code_count, count + 1);
}

TRELIC_FUNC void qzIsectFindPassCode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t code = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::pass_code_count);
    // Counted from 1; an absent code answers the count.
    int32_t found = count;
    // With codes 5 and 9 stored, 5 answers 1. An empty list skips the loop and answers 0.
    for (int32_t k = 0; k < count; ++k) {
        if (s.s32(state::pass_codes + 4 * static_cast<uint32_t>(k)) == code) {
            found = k + 1;
            break;
        }
    }
    game::kit::return_signed(ctx, found);
}

// Indices count from 0 here, while qzIsectFindPassCode counts from 1, so its answer 1 belongs to
// index 0. A refused index answers 0, which a stored code may equal too.
TRELIC_FUNC void qzIsectGetPassCode(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = game::kit::Arguments(rdram, ctx).signed_word(0);
    const GuestRecord s = module.cells(rdram);
    const bool admitted = index >= 0 && index <= s.s32(state::pass_code_count);
    game::kit::return_signed(ctx, admitted ? s.s32(state::pass_codes + 4 * static_cast<uint32_t>(index)) : 0);
}

TRELIC_FUNC void qzIsectGetPassCodeCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, module.cells(rdram).s32(state::pass_code_count));
}

// Copies one touched entry, its id and its t, to the two out addresses and returns 1. A refused
// index returns 0 and leaves both words as they were.
TRELIC_FUNC void qzIsectGetTouched(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    // Only the low 16 bits are used, so 0x10002 asks for entry 2.
    const auto index = static_cast<uint16_t>(args.word(0));
    const GuestRecord s = module.cells(rdram);
    if (index > s.u16(state::touched_count)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    game::kit::guest_word(rdram, args.word(1)) = s.u32(state::touched_ids + 4u * index);
    game::kit::guest_word(rdram, args.word(2)) = s.u32(state::touched_t + 4u * index);
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzIsectGetTouchedCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, module.cells(rdram).u16(state::touched_count));
}

TRELIC_FUNC void qzIsectGetPassThreshold(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_single(ctx, module.cells(rdram).f32(state::pass_threshold));
}

TRELIC_FUNC void qzIsectSetPassThreshold(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_f32(state::pass_threshold, game::kit::Arguments(rdram, ctx).single(0));
}

TRELIC_FUNC void qzIsectSetDobjExclusions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord s = module.cells(rdram);
    // Cut to 16 bits, so 0x10003 becomes 3 and the stored count is never negative. A count of 0
    // switches the exclusions off.
    s.set_s32(state::exclusion_count, static_cast<int32_t>(args.word(0) & 0xFFFFu));
    // Later queries read the list through this address, so its memory has to stay valid until
    // another list is set, and changes made in it take effect without a new call.
    s.set_u32(state::exclusions, args.word(1)); // the caller's list, kept by reference
}

} // namespace module_settings_cpp
