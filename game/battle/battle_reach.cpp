// Which letter or weapon box on the field a car touches, for the pickup check, and the
// debris bursts of a picked-up box or an exploding mine: the model's debris record sets
// its pieces flying with the car's motion, and the player's controller rumbles.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/battle/battle.h"
#include "game/car/rumble.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace battle_reach_cpp {

using namespace game::battle::battle;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace dobj_key = game::engine::display_objects::get_key;
namespace math_slot = game::engine::scalar_math::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace piec_slot = game::world::debris::slot;
namespace vehicle = game::vehicle::car_motion::car;

static_assert(dobj_slot::get == 8 && dobj_slot::get_model == 6 && math_slot::sqrt == 1);
static_assert(fvec_slot::length == 3 && fvec_slot::scale == 14 && rumb_slot::request == 1);
static_assert(piec_slot::shatter_object == 2 && piec_slot::set_params == 3);

static_assert(letter_state::on_field == box_state::on_ground && letter::state == weapon_box::state &&
              letter::spawn_point == weapon_box::point);

constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr float rumble_strength = 0.5f;
constexpr float box_rumble_time = 0.3f;
constexpr float shot_rumble_time = 0.5f;
// The burst's settings besides its life: keys 1, 5 and 2 with 0, 3 and 0.
constexpr uint32_t life_key = 3;
constexpr uint32_t fall_key = 1, mode_key = 5, floor_key = 2;
constexpr uint32_t burst_mode = 3;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                     std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

struct Records {
    uint32_t first;      // guest address of record 0
    uint32_t bytes;      // per record
    int32_t in_use;      // records managed
    uint32_t object;     // display object field
    uint32_t spawn_list; // guest address of its spawn list
};

/// The highest index among the records on the field whose object's radius and `radius`
/// reach from its spawn point to `position`; -1 when none does.
int32_t find_in_reach(uint8_t* rdram, trelic_context* ctx, const Records& records, uint32_t position, float radius) {
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t radius_out = frame.reserve(4);
    const float px = kit::guest_f32(rdram, position), py = kit::guest_f32(rdram, position + 4);
    const float pz = kit::guest_f32(rdram, position + 8);
    int32_t found = -1;
    for (int32_t i = 0; i < records.in_use; ++i) {
        const kit::GuestRecord r(rdram, records.first + static_cast<uint32_t>(i) * records.bytes);
        // The same state word and point word in letters and boxes.
        if (r.s32(weapon_box::state) != box_state::on_ground) {
            continue;
        }
        kit::guest_put_f32(rdram, radius_out, 0.0f);
        call(rdram, ctx, slot_words::display_objects, dobj_slot::get,
             {r.u32(records.object), dobj_key::radius, radius_out, dobj_key::end});
        const float own_radius = kit::guest_f32(rdram, radius_out);
        const uint32_t q = records.spawn_list + 12 * r.u32(weapon_box::point);
        const float dx = px - kit::guest_f32(rdram, q), dy = py - kit::guest_f32(rdram, q + 4);
        const float dz = pz - kit::guest_f32(rdram, q + 8);
        const float d = kit::GuestCall(rdram, ctx)
                            .single(dx * dx + dy * dy + dz * dz)
                            .call_export(kit::guest_word(rdram, slot_words::scalar_math), math_slot::sqrt)
                            .f0;
        // Half the sum of the two radii: two objects of radius 1 one unit apart do not touch.
        if ((own_radius + radius) / 2.0f > d) {
            found = i;
        }
    }
    return found;
}

/// Breaks `object`, whose model is `model`, into the debris its model's record describes,
/// moving with `player`'s car, and rumbles the player's controller; nothing at all for a
/// model that is not loaded or has no debris record.
void burst(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t model, uint32_t player, float rumble_time) {
    const uint32_t asset = kit::engine_asset_get(rdram, ctx, model_type, model);
    if (asset == 0) {
        return;
    }
    const uint32_t record = kit::guest_word(rdram, asset + model_debris::record);
    if (record == 0) {
        return;
    }
    const kit::GuestRecord debris(rdram, record);
    const uint32_t player_object = kit::guest_word(rdram, player + player::object);
    const uint32_t velocity =
        kit::guest_word(rdram, player_object + player_object::motion) + vehicle::world_velocity;
    const float speed = call(rdram, ctx, slot_words::vectors, fvec_slot::length, {velocity}).f0;
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t base = frame.reserve(12);
    call(rdram, ctx, slot_words::vectors, fvec_slot::scale, {base, velocity, bits(debris.f32(model_debris::velocity_factor))});
    kit::guest_put_f32(rdram, base + 8, kit::guest_f32(rdram, base + 8) + debris.f32(model_debris::lift));
    call(rdram, ctx, slot_words::rumble, rumb_slot::request,
         {kit::guest_word(rdram, player_object + player_object::number), bits(rumble_strength), bits(rumble_time),
          bits(0.0f)});
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(0)
        .word(life_key)
        .double_precision(static_cast<double>(debris.f32(model_debris::life)))
        .word(fall_key)
        .word(0)
        .word(mode_key)
        .word(burst_mode)
        .word(floor_key)
        .word(0)
        .word(0)
        .call_export(kit::guest_word(rdram, slot_words::debris), piec_slot::set_params);
    const float first = debris.f32(model_debris::first) + debris.f32(model_debris::first_per_speed) * speed;
    const float second = debris.f32(model_debris::second) + debris.f32(model_debris::second_per_speed) * speed;
    call(rdram, ctx, slot_words::debris, piec_slot::shatter_object,
         {object, debris.u32(model_debris::piece_model), base, bits(first), bits(second),
          debris.u32(model_debris::after_model)});
}

/// (position: address of three f32, radius: f32 bits) -> letter index, -1 none.
TRELIC_FUNC void batl_findLetterAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord letters = module.record(rdram, state::battle + battle_state::letters);
    const Records records{letters.field_address(letter_set::records), letter::bytes, letters.s32(letter_set::in_use),
                          letter::display_object,
                          module.address_of(state::battle + battle_state::letter_spawns)};
    kit::return_signed(ctx, find_in_reach(rdram, ctx, records, args.word(0), std::bit_cast<float>(args.word(1))));
}

/// (position: address of three f32, radius: f32 bits) -> box index, -1 none.
TRELIC_FUNC void batl_findBoxAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord boxes = module.record(rdram, state::battle + battle_state::boxes);
    const Records records{boxes.field_address(box_set::boxes), weapon_box::bytes, boxes.s32(box_set::in_use),
                          weapon_box::object, module.address_of(state::battle + battle_state::box_spawns)};
    kit::return_signed(ctx, find_in_reach(rdram, ctx, records, args.word(0), std::bit_cast<float>(args.word(1))));
}

TRELIC_FUNC void batl_burstBoxDebris(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t object = kit::guest_word(rdram, args.word(0) + weapon_box::object);
    const uint32_t model = call(rdram, ctx, slot_words::display_objects, dobj_slot::get_model, {object}).v0;
    burst(rdram, ctx, object, model, args.word(1), box_rumble_time);
}

TRELIC_FUNC void batl_burstShotDebris(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord shot_record(rdram, args.word(0));
    const uint32_t model = module.cells(rdram).u32(box_data::shot_models + 4 * shot_record.u32(shot::kind));
    burst(rdram, ctx, shot_record.u32(shot::object), model, args.word(1), shot_rumble_time);
}

} // namespace battle_reach_cpp
