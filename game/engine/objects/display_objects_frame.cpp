// The per-channel frame pass: every drawable object culled against the channel's clip
// planes, its level chosen from the squared eye distance (times the channel's factor
// squared), and one draw call queued on the terrain's pass of the channel, which sorts
// the calls and runs them later in the frame.
#include <bit>

#include "game/engine/objects/display_objects_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace display_objects_frame_cpp {

using namespace game::engine::display_objects;
namespace records = game::engine::model_records;
using game::kit::GuestRecord;

// Entered from a channel's callback list, where qzDobjAttachChannel puts it. While the suspend
// cell is nonzero no pass runs, so the drawn count also keeps its last value.
TRELIC_FUNC void qzDobjFrameCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    if (module.cells(rdram).s32(state::suspend) != 0) {
        return;
    }
    module.call(rdram, ctx, qzDobjFramePass_offset, {channel});
}

TRELIC_FUNC void qzDobjFramePass(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord s = module.cells(rdram);
    // Starts the drawn list afresh. The draws queued below fill it when they run, not this pass
    // itself.
    s.set_u16(state::drawn_count, 0);
    game::kit::GuestStackFrame frame(ctx, 16);
    const GuestRecord eye(rdram, frame.reserve(12));
    // The getter takes pairs of key and destination address up to the end key, and here writes
    // three floats into the 12 reserved bytes.
    neighbours.call(game::kit::GuestCall(rdram, ctx, game::kit::ArgumentLayout::Prototype::variadic)
                        .word(channel)
                        .word(chan_key::eye)
                        .word(eye.address())
                        .word(chan_key::end),
                    state::channel_module, chan_slot::get);
    const float eye_x = eye.f32(0);
    const float eye_y = eye.f32(4);
    const float eye_z = eye.f32(8);

    // The mark is read again after every object: a callback may allocate.
    for (int32_t index = 0; index < s.s32(state::high_water); ++index) {
        const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
        const uint8_t flags = object.u8(dobj::flags);
        // A freed record is passed over because qzDobjFree leaves it with no_model; the in-use
        // byte is not looked at. The matrices test has to come before the root is read, since a
        // zero array would make it an address near 0.
        if (object.u16(dobj::model) == no_model || (flags & flag::drawable) == 0 || (flags & flag::hidden) != 0 ||
            object.u32(dobj::matrices) == 0) {
            continue;
        }
        const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
        if (model_address == 0) {
            continue;
        }
        const GuestRecord model(rdram, model_address);
        const GuestRecord root(rdram, joint_matrix(object, 0));
        // Offsets 48, 52 and 56 are the translation row of a 4 by 4 float matrix, so the root
        // joint gives the object's position.
        const float root_x = root.f32(48);
        const float root_y = root.f32(52);
        const float dx = root_x - eye_x;
        const float dy = root_y - eye_y;
        const float dz = root.f32(56) - eye_z;
        // The sphere is tested by its offset from the eye, with the radius qzDobjSetModel copied
        // from the model. Objects flagged never_culled skip only this test and can still be
        // dropped for having no level.
        if ((flags & flag::never_culled) == 0) {
            const uint32_t visible = neighbours
                                         .call(game::kit::GuestCall(rdram, ctx)
                                                   .word(channel)
                                                   .single(dx)
                                                   .single(dy)
                                                   .single(dz)
                                                   .single(object.f32(dobj::radius)),
                                               state::channel_module, chan_slot::sphere_visible)
                                         .v0;
            if (visible == 0) {
                continue;
            }
        }
        const float distance2 = dx * dx + dy * dy + dz * dz;
        const uint32_t factors = s.u32(state::distance_factors);
        // Without a factor array each channel counts as 1.0.
        const float factor = factors != 0 ? game::kit::guest_f32(rdram, factors + 4 * channel) : 1.0f;
        // The distance is squared, so the factor goes in twice. With factor 0.5 a squared distance
        // of 400 becomes 100, and the level is chosen as if the object stood at 10 instead of 20.
        const float level_distance2 = factor != 1.0f ? distance2 * factor * factor : distance2;
        const uint32_t level = neighbours
                                   .call(rdram, ctx, state::model_module, modl_slot::select_level,
                                         {model_address, std::bit_cast<uint32_t>(level_distance2)})
                                   .v0 &
                               0xFF;
        // No level means nothing is queued, and the level and eye offsets of an earlier pass stay
        // in the record.
        if (level == no_level) {
            continue;
        }
        // The queued draw reads these three fields back later. A record has room for one set, so a
        // draw uses what the latest pass to get this far stored, whichever channel that was for.
        object.set_u8(dobj::level, static_cast<uint8_t>(level));
        object.set_f32(dobj::eye_dx, dx);
        object.set_f32(dobj::eye_dy, dy);
        // With near_levels 2, levels 0 and 1 count as near and level 2 does not, unless the
        // model's flag makes them all near.
        const bool near = (model.u8(records::model::flags) & always_near_model_flag) != 0 ||
                          level < model.u8(records::model::near_levels);
        const GuestRecord level_record(rdram, model.u32(records::model::levels) + records::level::bytes * level);
        const uint32_t draw =
            level_record.u8(records::level::facing) != 0 ? qzDobjDrawFacing_offset : qzDobjDraw_offset;
        // The call carries the object's address, not a copy, which is why the draws look up the
        // model and matrices again. It passes the true squared distance: the channel's factor
        // affects the choice of level, not this value.
        neighbours.call(game::kit::GuestCall(rdram, ctx)
                            .word(channel)
                            .word(near ? 1 : 0)
                            .single(root_x)
                            .single(root_y)
                            .word(module.address_of(draw))
                            .word(object.address())
                            .single(distance2),
                        state::terrain_module, terr_slot::defer_draw);
    }
}

} // namespace display_objects_frame_cpp
