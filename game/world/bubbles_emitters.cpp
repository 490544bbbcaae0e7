// The emitters: set up with their side vectors and a pool of bubbles, each bubble's
// display object taken once; every update steps the emitters, then the live bubbles. An
// emitter whose time has come starts a bubble at a random point near its segment, where
// some view can see it, and waits a random share of its interval; a full pool or an
// unseen point has it try again on the next update.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/bubbles.h"
#include "qev/translated_function.h"

namespace bubbles_emitters_cpp {

using namespace game::world::bubbles;
namespace kit = game::kit;
namespace dobj = game::engine::display_objects;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace chan_key = game::engine::view_channels::key;
namespace scrn_slot = game::front_end::screen_layout::slot;

/// The largest pool whose size in bytes a word holds.
constexpr int32_t largest_pool = static_cast<int32_t>(0x7FFFFFFFu / bubble::bytes);

// The callers use the result as a fraction from 0 to 1.
float random(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, module_words::scalar_math, math_slot::random).f0;
}

float clock(uint8_t* rdram) {
    return kit::guest_f32(rdram, game_clock);
}

// Bubbles lie 40 bytes apart, so bubble 3 is at the pool's address plus 120. The index is not
// checked here; callers keep it from 0 up to below bubble_count.
kit::GuestRecord bubble_at(uint8_t* rdram, int32_t i) {
    return {rdram, module.cells(rdram).u32(state::pool) + static_cast<uint32_t>(i) * bubble::bytes};
}

// The emitter array is not copied: its address is kept and read on every update, so the caller's
// memory has to stay valid as long as the module is updated. Each emitter's side vector and next
// time are written into it here.
TRELIC_FUNC void bubl_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const int32_t emitters = args.signed_word(0);
    const uint32_t array = args.word(1);
    const int32_t bubbles = args.signed_word(2);
    const kit::GuestRecord s = module.cells(rdram);
    // MENDED: the pool's allocation was not tested (a full heap had the bubbles written at
    // 0), nor its size (a negative or huge count wrapped): such a set-up is refused, with
    // no emitters and no bubbles, so the update does nothing.
    const uint32_t pool =
        bubbles > 0 && bubbles <= largest_pool
            ? kit::engine_heap_allocate(rdram, ctx, static_cast<uint32_t>(bubbles) * bubble::bytes)
            : 0;
    // A count of zero is accepted although it has no pool: the emitters are still set up, and each
    // spawn then finds no free bubble.
    if (pool == 0 && bubbles != 0) {
        s.set_s32(state::bubble_count, 0);
        s.set_u32(state::pool, 0);
        s.set_s32(state::emitter_count, 0);
        s.set_u32(state::emitters, 0);
        return;
    }
    s.set_s32(state::bubble_count, bubbles);
    s.set_u32(state::pool, pool);
    s.set_s32(state::emitter_count, emitters);
    s.set_u32(state::emitters, array);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t along = frame.reserve(12);
    for (int32_t i = 0; i < emitters; ++i) {
        const uint32_t e = array + static_cast<uint32_t>(i) * emitter::bytes;
        // With a next time of 0.0 an emitter is due as soon as the clock is above zero.
        kit::GuestRecord(rdram, e).set_f32(emitter::next_time, 0.0f);
        const auto fvec = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
            kit::call_module_slot(rdram, ctx, module_words::vectors, slot, words);
        };
        // The order of the operands gives the direction from start to end. One scratch vector
        // serves all the emitters, as it is needed just until the cross product is taken.
        fvec(fvec_slot::sub, {along, e + emitter::end, e + emitter::start});
        fvec(fvec_slot::cross, {e + emitter::side, along, module.address_of(state::reference_axis)});
        // A segment along the axis leaves the zero cross product as it is.
        fvec(fvec_slot::normalize, {e + emitter::side, e + emitter::side});
    }
    for (int32_t i = 0; i < bubbles; ++i) {
        const kit::GuestRecord b = bubble_at(rdram, i);
        // QUIRK: a display object the table has no room for (0xFFFF) is kept and used as is.
        b.set_u32(bubble::object, kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj::slot::alloc).v0);
        // Spawning looks for a zero here to find a free bubble; a leftover word from the heap
        // could make an unused one look live.
        b.set_u32(bubble::live, 0);
    }
}

// The emitters go first, so a bubble started in this update also gets its first step in it. After
// a refused set-up both counts are 0 and neither loop runs.
TRELIC_FUNC void bubl_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (int32_t i = 0; i < s.s32(state::emitter_count); ++i) {
        module.call(rdram, ctx, bubl_stepEmitter_offset,
                    {s.u32(state::emitters) + static_cast<uint32_t>(i) * emitter::bytes});
    }
    for (int32_t i = 0; i < s.s32(state::bubble_count); ++i) {
        const kit::GuestRecord b = bubble_at(rdram, i);
        if (b.u32(bubble::live) != 0) {
            module.call(rdram, ctx, bubl_stepBubble_offset, {b.address()});
        }
    }
}

TRELIC_FUNC void bubl_stepEmitter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e(rdram, kit::Arguments(rdram, ctx).word(0));
    // The clock has to be past the time, not equal to it.
    if (!(clock(rdram) > e.f32(emitter::next_time))) {
        return;
    }
    // A new time is set on success alone. After a failure the old one stays in the past, which
    // makes the emitter due again on the next update.
    if (module.call(rdram, ctx, bubl_spawn_offset, {e.address()}).v0 != 0) {
        // At clock 12.0, with an interval of 4.0 and a random 0.25, the next bubble is due after
        // 13.0.
        e.set_f32(emitter::next_time, clock(rdram) + e.f32(emitter::interval) * random(rdram, ctx));
    }
}

// Returns the new bubble's address, or 0 when the pool is full or no view sees the point. The live
// word is set after both tests, so a failed attempt leaves the bubble free even though its
// position was overwritten.
TRELIC_FUNC void bubl_spawn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    int32_t free = 0;
    // Takes the first free bubble from the start of the pool; an index equal to the count means
    // that none is free.
    while (free < s.s32(state::bubble_count) && bubble_at(rdram, free).u32(bubble::live) != 0) {
        ++free;
    }
    if (free >= s.s32(state::bubble_count)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord b = bubble_at(rdram, free);
    kit::GuestStackFrame frame(ctx, 64);
    const uint32_t m = frame.reserve(64);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    const float r1 = random(rdram, ctx);
    const float r2 = random(rdram, ctx);
    // Centred on zero, the offset reaches half the spread to either side: a spread of 2.0 and an
    // r2 of 0.75 give 0.5.
    const float offset = e.f32(emitter::spread) * (r2 - 0.5f);
    // All three axes share r1, which keeps the base point on the segment. From 10.0 to 20.0 an r1
    // of 0.3 gives 13.0.
    for (uint32_t k = 0; k < 3; ++k) {
        const float a = e.f32(emitter::start + 4 * k);
        float point = a + (e.f32(emitter::end + 4 * k) - a) * r1;
        // The sideways offset stays in the first two axes.
        if (k < 2) {
            point = point + e.f32(emitter::side + 4 * k) * offset;
        }
        b.set_f32(bubble::position + 4 * k, point);
    }
    if (module.call(rdram, ctx, bubl_visible_offset, {b.field_address(bubble::position)}).v0 == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t object = b.u32(bubble::object);
    const auto dobj_call = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
        kit::call_module_slot(rdram, ctx, module_words::display_objects, slot, words);
    };
    // The object is reused from one bubble to the next and may still carry the late model, so the
    // growing one is set again each time.
    dobj_call(dobj::slot::set_model, {object, growing_model});
    dobj_call(dobj::slot::add_flags, {object, shown_flag});
    dobj_call(dobj::slot::clear_flags, {object, cleared_flag});
    // The variadic call takes a key followed by its values, and the end key closes the list. Here
    // the pre-draw key gets the colour callback's guest address and the bubble it is to work on.
    kit::GuestCall callback(rdram, ctx, kit::GuestCall::Prototype::variadic);
    callback.word(object)
        .signed_word(dobj::set_key::pre_draw)
        .word(module.address_of(bubl_setColour_offset))
        .word(b.address())
        .signed_word(dobj::set_key::end);
    callback.call_export(kit::guest_word(rdram, module_words::display_objects), dobj::slot::set);
    // The slot call passes plain words, so the float travels as its bit pattern; a numeric
    // conversion would change the value.
    const uint32_t scale = std::bit_cast<uint32_t>(s.f32(state::start_scale));
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::scale, {m, scale, scale, scale});
    // The matrix holds the starting scale and no translation; the position stays in the bubble's
    // record.
    dobj_call(dobj::slot::set_joint_matrix, {object, 0, m});
    b.set_u32(bubble::live, 1);
    b.set_f32(bubble::start_time, clock(rdram));
    // Lifetimes run from 0.5 to 2.5; a random 0.25 gives 1.0.
    b.set_f32(bubble::lifetime, random(rdram, ctx) * 2.0f + 0.5f);
    b.set_u32(bubble::emitter, e.address());
    b.set_f32(bubble::alpha, 1.0f);
    const float smallest = e.f32(emitter::smallest);
    // A range of 1.0 to 3.0 and a random 0.5 give a full scale of 2.0.
    b.set_f32(bubble::full_scale, smallest + random(rdram, ctx) * (e.f32(emitter::largest) - smallest));
    kit::return_unsigned(ctx, b.address());
}

// Answers 1 at the first view that sees the point and 0 when none does. With no views the answer
// is 0 too, so no bubble starts.
TRELIC_FUNC void bubl_visible(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t point = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, 4 * view_capacity + 12);
    const uint32_t views = frame.reserve(4 * view_capacity);
    const uint32_t eye = frame.reserve(12);
    const int32_t count =
        kit::call_module_slot(rdram, ctx, module_words::screen_layout, scrn_slot::get_cameras, {views}).v0;
    const uint32_t chan = kit::guest_word(rdram, module_words::channels);
    // The second bound keeps the loop inside the 16 words reserved for the views.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(view_capacity); ++i) {
        // The channel is the signed upper half of the word: 0x00030000 is channel 3, and an upper
        // half of 0xFFFF is -1.
        const auto channel = static_cast<int32_t>(static_cast<int16_t>(kit::guest_word(rdram, views + 4 * i) >> 16));
        kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get,
                              {static_cast<uint32_t>(channel), chan_key::eye, eye, 0});
        kit::GuestCall visible(rdram, ctx);
        visible.signed_word(channel);
        for (uint32_t k = 0; k < 3; ++k) {
            // The test takes the point relative to the view's eye: a point at 5.0 with the eye at
            // 1.0 is passed as 4.0 on that axis.
            visible.single(kit::guest_f32(rdram, point + 4 * k) - kit::guest_f32(rdram, eye + 4 * k));
        }
        // A radius of zero makes the sphere test a test of the point itself, so the bubble's size
        // plays no part.
        visible.single(0.0f);
        if (visible.call_export(chan, chan_slot::sphere_visible).v0 != 0) {
            kit::return_unsigned(ctx, 1);
            return;
        }
    }
    kit::return_unsigned(ctx, 0);
}

} // namespace bubbles_emitters_cpp
