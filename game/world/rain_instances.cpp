// A view's rain: made when the view is set up, with the channel's rectangle and its first
// drops, drawn by the channel's callback list; each update measures the view's motion and
// turn, lets the zones set the targets, eases the mix and intensity toward them and moves
// the drops.
#include <algorithm>
#include <bit>

#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/utility.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace rain_instances_cpp {

using namespace game::world::rain;
namespace kit = game::kit;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace chan_slot = game::engine::view_channels::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace misc_slot = game::front_end::utility::slot;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

// The callers pass the direction's second component first and its first component second, which
// gives the heading in that plane.
float angle_2d(uint8_t* rdram, trelic_context* ctx, float a, float b) {
    return kit::GuestCall(rdram, ctx).single(a).single(b).call_export(kit::guest_word(rdram, module_words::utility),
                                                                       misc_slot::atan2)
        .f0;
}

// Returns the eased value and stores nothing; rain_update hands the result to rain_setIntensity,
// which does. The target comes before the current value.
float approach(uint8_t* rdram, trelic_context* ctx, float target, float current) {
    return kit::GuestCall(rdram, ctx)
        .single(target)
        .single(current)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, module_words::utility), misc_slot::approach_by_speed)
        .f0;
}

// Returns the instance's address, or 0 when the heap is full. The order matters: the view's
// rectangle must be read before any drop is spawned, and the counts are stored after the spawning.
// The instance starts disabled, so it is neither drawn nor updated until rain_setEnabled turns it
// on.
TRELIC_FUNC void rain_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t channel = args.word();
    const float mix = args.single();
    const float intensity = args.single();
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, instance::bytes);
    // MENDED: the allocation was not tested, so a full heap had the instance written at 0.
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, address);
    r.set_s32(instance::live_count, 0);
    // The targets start at 0 while the given mix and intensity are stored at the end, so until a
    // zone fires, the updates ease the rain down from them.
    for (const uint32_t field : {instance::intensity, instance::mix, instance::intensity_target, instance::mix_target}) {
        r.set_f32(field, 0.0f);
    }
    r.set_u8(instance::enabled, 0);
    kit::engine_asset_acquire(rdram, ctx, texture_type, streak_texture);
    kit::engine_asset_acquire(rdram, ctx, texture_type, drift_texture);
    r.set_u32(instance::channel, channel);
    kit::GuestStackFrame frame(ctx, 36);
    // The channel query writes its results through guest addresses, so they need room on the guest
    // stack.
    const uint32_t list = frame.reserve(4);
    const uint32_t direction = frame.reserve(12);
    const uint32_t corners = frame.reserve(16);
    // Cleared first, so the word is 0 if the query leaves it unwritten.
    kit::guest_word(rdram, list) = 0;
    // The query takes keys, each followed by the address or addresses for its result, and the end
    // key closes the list.
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get,
                          {channel, channel_key::callback_list, list, channel_key::end});
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, list), module.address_of(rain_draw_offset), 0,
                           static_cast<uint32_t>(draw_order)});
    // MENDED: the table was indexed by the channel unchecked, so a channel past its end
    // had the instance written over the data after it; such an instance is not listed
    // and its channel draws no rain.
    if (channel < instance_channels) {
        // This entry is how rain_draw gets from a channel to its instance; rain_update is given
        // the address instead. A second instance on the same channel replaces the first here.
        module.cells(rdram).set_u32(state::instances + 4 * channel, address);
    }
    // One query fetches three things: the position, straight into the instance as the start of the
    // first update's motion, the direction, and the rectangle.
    kit::GuestCall view(rdram, ctx, kit::GuestCall::Prototype::variadic);
    view.word(channel)
        .word(channel_key::position)
        .word(r.field_address(instance::previous_position))
        .word(channel_key::direction)
        .word(direction)
        .word(channel_key::rectangle);
    // The rectangle key is followed by four addresses, one for each edge.
    for (uint32_t k = 0; k < 4; ++k) {
        view.word(corners + 4 * k);
    }
    view.word(channel_key::end).call_export(kit::guest_word(rdram, module_words::channels), chan_slot::get);
    r.set_f32(instance::previous_progress, 0.0f);
    // Stored so that the first update's turn is measured from the heading at creation.
    r.set_f32(instance::previous_heading,
              angle_2d(rdram, ctx, kit::guest_f32(rdram, direction + 4), kit::guest_f32(rdram, direction)));
    // The edges arrive as signed whole numbers, in the order low x, high x, low y, high y. Edges
    // 0, 320, 0, 240 give a width of 320, a height of 240 and a centre of 160, 120.
    float corner[4];
    for (uint32_t k = 0; k < 4; ++k) {
        corner[k] = static_cast<float>(static_cast<int32_t>(kit::guest_word(rdram, corners + 4 * k)));
        r.set_f32(instance::rectangle + 4 * k, corner[k]);
    }
    const float width = corner[1] - corner[0];
    const float height = corner[3] - corner[2];
    r.set_f32(instance::centre, corner[0] + 0.5f * width);
    r.set_f32(instance::centre + 4, corner[2] + 0.5f * height);
    r.set_f32(instance::width, width);
    r.set_f32(instance::height, height);
    // Same clamp and count as in rain_setIntensity: 0.5 makes 50 drops, and anything above 1 makes
    // 100.
    const float clamped = std::clamp(intensity, 0.0f, 1.0f);
    const int32_t count = game::engine::truncate_to_word(clamped * 100.0f);
    // The mix is still 0: these first drops all streak.
    for (int32_t i = 0; i < count; ++i) {
        module.call(rdram, ctx, rain_spawnDrop_offset, {address, address + static_cast<uint32_t>(i) * drop::bytes});
    }
    r.set_s32(instance::live_count, count);
    r.set_f32(instance::intensity, clamped);
    r.set_f32(instance::mix, mix);
    kit::return_unsigned(ctx, address);
}

// Only the flag's low byte is stored, and any value but 0 enables. Disabling stops both the
// drawing and the updates and leaves the drops where they are.
TRELIC_FUNC void rain_setEnabled(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::GuestRecord(rdram, args.word(0)).set_u8(instance::enabled, static_cast<uint8_t>(args.word(1)));
}

// One frame of the rain. The motion since the last update is measured first, the zones then choose
// the targets, the eased values set the number of drops, and the drops move last.
TRELIC_FUNC void rain_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t address = args.word();
    const float progress = args.single();
    const kit::GuestRecord r(rdram, address);
    const kit::GuestRecord s = module.cells(rdram);
    // Leaving here keeps the previous position, progress and heading, so the next active update
    // measures from them.
    if (s.u32(state::suspend) != 0 || r.u8(instance::enabled) == 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, channel_key::matrix_block_bytes + 12);
    const uint32_t block = frame.reserve(channel_key::matrix_block_bytes);
    const uint32_t delta = frame.reserve(12);
    // The view's matrix block holds both the forward direction and the position, so one query
    // serves all that follows.
    kit::call_module_slot(rdram, ctx, module_words::channels, chan_slot::get,
                          {r.u32(instance::channel), channel_key::matrix_block, block, channel_key::end});
    const uint32_t forward = block + channel_key::block_forward;
    const uint32_t position = block + channel_key::block_position;
    const auto fvec = [&](uint32_t slot, std::initializer_list<uint32_t> words) {
        return kit::call_module_slot(rdram, ctx, module_words::vectors, slot, words);
    };
    fvec(fvec_slot::sub, {delta, position, r.field_address(instance::previous_position)});
    // Motion against the view's forward direction counts as a speed of 0. Otherwise the whole
    // length counts, not just its forward part: a move of 0.5 since the last update gives 30.
    const float speed = fvec(fvec_slot::dot, {forward, delta}).f0 < 0.0f ? 0.0f
                                                                          : fvec(fvec_slot::length, {delta}).f0 * 60.0f;
    const float heading = angle_2d(rdram, ctx, kit::guest_f32(rdram, forward + 4), kit::guest_f32(rdram, forward));
    float turn = heading - r.f32(instance::previous_heading);
    if (turn > s.f32(state::turn_upper)) {
        turn = s.f32(state::turn_upper_from) - turn;
    } else if (turn < s.f32(state::turn_lower)) {
        turn = turn + s.f32(state::turn_lower_add);
    }
    // Must run before the easing, which reads the targets it sets, and before the previous
    // position and progress are replaced below, since the zones compare against them.
    module.call(kit::GuestCall(rdram, ctx).word(address).single(progress).word(position), rain_evaluateZones_offset);
    const float mix = approach(rdram, ctx, r.f32(instance::mix_target), r.f32(instance::mix));
    const float intensity = approach(rdram, ctx, r.f32(instance::intensity_target), r.f32(instance::intensity));
    // Going through rain_setIntensity keeps the live count in step with the eased intensity; drops
    // that become live here are also moved in this frame.
    module.call(kit::GuestCall(rdram, ctx).word(address).single(mix).single(intensity), rain_setIntensity_offset);
    // The sway depends on the heading itself, not on its change: it is 0 at a heading of 0 and
    // swings between -1 and 1 as the view turns round.
    const float sway = kit::GuestCall(rdram, ctx)
                           .single(heading)
                           .call_export(kit::guest_word(rdram, module_words::scalar_math), math_slot::sin)
                           .f0;
    module.call(kit::GuestCall(rdram, ctx).word(address).single(speed).single(turn * 30.0f).single(sway),
                rain_stepDrops_offset);
    // Stored last, once the zones and the turn have used the old values.
    fvec(fvec_slot::copy, {r.field_address(instance::previous_position), position});
    r.set_f32(instance::previous_progress, progress);
    r.set_f32(instance::previous_heading, heading);
}

} // namespace rain_instances_cpp
