// Energy and knock-outs: a player's record made ready for a battle, the damage car-to-car
// contacts deal, the energy change every hit and refill goes through (with its protection
// rules), and the knock-out that wrecks a car, puts it back where it started and takes a
// letter and the held weapon from its player.
#include <bit>

#include "game/battle/battle.h"
#include "game/car/car.h"
#include "game/car/rumble.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace battle_energy_cpp {

using namespace game::battle::battle;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::kit::GuestStackFrame;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace vatr = game::engine::vertex_attributes;
namespace vatr_slot = game::engine::vertex_attributes::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace vehicle = game::vehicle::car_motion::car;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace history_entry = game::vehicle::car_motion::history_entry;

// These assertions pin the slot numbers this code calls by. A slot renumbered in its header stops
// the build here instead of sending a call to another routine at run time.
static_assert(sndm_slot::init_handle == 51 && sndm_slot::stop_handle == 28);
static_assert(math_slot::sqrt == 1);
static_assert(dobj_slot::get_model == 6 && dobj_slot::get_joint_matrix == 10);
static_assert(vatr_slot::find_vertices == 3 && vatr_slot::get_vertex == 1);
static_assert(rumb_slot::request == 1 && cara_slot::set == 5 && motn_slot::wreck_car == 15);
static_assert(cara_tag::type == 9);

// Both the starting value and the ceiling: refills stop at 1.0 and hits stop at 0, so stored
// energy stays within that range.
constexpr float full_energy = 1.0f;
constexpr float hit_protection = 0.75f;      // after a blocked or survived hit, and at the start
constexpr float knock_out_protection = 4.0f; // after a knock-out penalty
// The product is truncated to whole frames: damage 0.5 gives 6, and damage below one twelfth gives
// 0, so no flash.
constexpr float flash_frames_per_damage = 12.0f;

// The car attribute entries looked for at the start: up to 150 vertices of model 46 whose
// z is above the search radius.
constexpr uint32_t most_attribute_entries = 150;
constexpr uint32_t attribute_model = 46;
constexpr uint32_t attribute_field = vatr::field::z;
constexpr uint32_t attribute_comparison = vatr::mode::above;
// Divisor for the stored halfword: a raw 250 is kept as 2.5.
constexpr float attribute_scale = 100.0f;

// Car contact kinds the bumps count: another player's car or a computer-driven one.
constexpr uint16_t contact_player_car = 1;
constexpr uint16_t contact_driven_car = 2;
// Motion states in which a car takes no hit (7: being wrecked).
constexpr uint16_t immune_state = 5;
constexpr uint16_t wrecking_state = 7;

// The car look the charge ends in.
constexpr uint32_t uncharged_car_type = 12;

// Result codes of batl_changeEnergy; a hit that knocks out answers the negated code.
constexpr int32_t no_hit = 0;
// The plain answer 1 means the victim survived an ordinary hit.
constexpr int32_t hit = 1;
// A charged hit takes exactly the energy that is left, so it always ends on the knock-out path and
// callers receive it as -2.
constexpr int32_t charged_hit = 2;

/// Player record `index` of the BattleState.
uint32_t player_record(uint32_t index) {
    // The index is not range-checked here, so the caller must pass one that lies within the player
    // array.
    return module.address_of(state::battle + battle_state::players + index * player::bytes);
}
// The object pointer is read from the record on every call, and the three helpers below go through
// it. They can only be used once the record's object pointer has been set.
uint32_t player_object_of(uint8_t* rdram, uint32_t player_address) {
    return game::kit::guest_word(rdram, player_address + player::object);
}
uint32_t vehicle_of(uint8_t* rdram, uint32_t player_address) {
    return game::kit::guest_word(rdram, player_object_of(rdram, player_address) + player_object::motion);
}
uint32_t display_object_of(uint8_t* rdram, uint32_t player_address) {
    return game::kit::guest_word(rdram, player_object_of(rdram, player_address) + player_object::display_object);
}
int32_t controller_of(uint8_t* rdram, uint32_t player_address) {
    return game::kit::guest_s32(rdram, player_object_of(rdram, player_address) + player_object::number);
}

// Built with GuestCall because strength and seconds travel as single-precision arguments, which a
// plain list of words would not express.
void rumble(uint8_t* rdram, trelic_context* ctx, int32_t controller, float strength, float seconds) {
    GuestCall(rdram, ctx)
        .signed_word(controller)
        .single(strength)
        .single(seconds)
        .single(0.0f)
        .call_export(game::kit::guest_word(rdram, slot_words::rumble), rumb_slot::request);
}

// The closing 0 says the hit is not a shot, which lets a charged attacker empty the victim's
// energy. The amount crosses as raw float bits because batl_changeEnergy reads it as a word and
// casts it back.
int32_t change_energy(uint8_t* rdram, trelic_context* ctx, uint32_t victim, uint32_t attacker, float amount) {
    return static_cast<int32_t>(
        module.call(rdram, ctx, batl_changeEnergy_offset, {victim, attacker, std::bit_cast<uint32_t>(amount), 0}).v0);
}

// Clears the battle totals, then saves the car's present heading, speed and position, so it has to
// run while the car stands at its starting place. The player's object, with its motion and display
// object, must already be in place because the routine reads through them.
TRELIC_FUNC void batl_resetPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord p(rdram, address);
    p.set_s32(player::times_knocked_out, 0);
    p.set_s32(player::knock_outs, 0);
    p.set_s32(player::score, 0);
    p.set_f32(player::damage_taken, 0.0f);
    p.set_f32(player::damage_dealt, 0.0f);
    p.set_f32(player::charge, 0.0f);
    p.set_f32(player::energy, full_energy);
    p.set_f32(player::protection, hit_protection);

    // Where the car starts the battle, to put it back there after a knock-out.
    const GuestRecord car(rdram, vehicle_of(rdram, address));
    // The order is a contract with batl_knockOut, which reads heading at offset 0, speed at 4 and
    // position at 8, 12 and 16. Change both places together.
    constexpr uint32_t saved_fields[5] = {vehicle::heading, vehicle::speed, vehicle::position, vehicle::position + 4,
                                          vehicle::position + 8};
    for (uint32_t i = 0; i < 5; ++i) {
        // Copied as raw words, so the values come back bit for bit with no float conversion.
        p.set_u32(player::saved_car_values + 4 * i, car.u32(saved_fields[i]));
    }

    // Zero in the held box word means no box; batl_penalizeKnockOut tests it that way before
    // freeing anything.
    for (const uint32_t word : {player::held_box, player::box_uses_left, player::cleared_098, player::cleared_09c,
                                player::zoom_active, player::flip_active, player::hit_flash}) {
        p.set_u32(word, 0);
    }
    for (const uint32_t value :
         {player::gauge_blink, player::marker_blink, player::whiteout, player::zoom_time, player::flip_time}) {
        p.set_f32(value, 0.0f);
    }
    game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                                {address + player::weapon_sound});
    // batl_penalizeKnockOut stops this handle without checking whether a charge was running, so it
    // is initialised even for a player who never gets one.
    game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                                {address + player::charge_sound});
    // Cleared together with the score, because the score doubles as the number of filled slots:
    // with a score of n, slots 0 to n-1 are in use and the last one is given up first.
    for (uint32_t slot = 0; slot < letter_set::record_count; ++slot) {
        p.set_u32(player::letters + 4 * slot, 0);
    }
    module.call(rdram, ctx, batl_findCarVatrEntries_offset, {address});
    p.set_u32(player::car_model_id,
              game::kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::get_model,
                                          {display_object_of(rdram, address)})
                  .v0);
}

// Works in two passes: the search writes the matching entries into the player's attribute list and
// answers their number, then each entry's z is fetched, scaled and stored at the same index in a
// parallel list of floats.
TRELIC_FUNC void batl_findCarVatrEntries(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord p(rdram, address);
    // The prototype is variadic, and C passes a float to such a function as a double, which is why
    // the radius is widened below.
    GuestCall search(rdram, ctx, GuestCall::Prototype::variadic);
    // This limit is what bounds the write into the player's record: the entry list and the value
    // list must each have room for 150 four-byte items.
    search.word(most_attribute_entries)
        .word(address + player::attributes)
        .word(vatr::search::one_model)
        .word(attribute_model)
        .word(attribute_field)
        .word(attribute_comparison)
        .double_precision(static_cast<double>(module.cells(rdram).f32(energy_data::attribute_search_radius)))
        .word(0);
    const int32_t found =
        static_cast<int32_t>(neighbours.call(search, state::attributes_module, vatr_slot::find_vertices).v0);
    // The count is kept signed, so an answer of zero or less simply skips the loop below.
    p.set_s32(player::attribute_count, found);
    GuestStackFrame frame(ctx, 8);
    // The toolkit routine writes its result through a guest address, so the halfword needs a place
    // on the guest stack; a host variable would not do. The same two bytes are reused for each
    // entry and must be read before the next call.
    const uint32_t value = frame.reserve(2, 2);
    for (int32_t i = 0; i < found; ++i) {
        neighbours.call(rdram, ctx, state::attributes_module, vatr_slot::get_vertex,
                        {p.u32(player::attributes + 4 * static_cast<uint32_t>(i)), attribute_field, value, 0});
        p.set_f32(player::attribute_values + 4 * static_cast<uint32_t>(i),
                  static_cast<float>(game::kit::guest_s16(rdram, value)) / attribute_scale);
    }
    game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                                {address + player::charge_sound});
}

// Walks each player's body contacts and turns every contact with another car into two hits, one on
// each car, both sent through batl_changeEnergy so that protection, limits and damage level apply.
TRELIC_FUNC void batl_applyBumps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord battle = module.record(rdram, state::battle);
    for (int32_t i = 0; i < battle.s32(battle_state::player_count); ++i) {
        const uint32_t p_address = player_record(static_cast<uint32_t>(i));
        const GuestRecord p(rdram, p_address);
        const GuestRecord car(rdram, vehicle_of(rdram, p_address));
        // The count is read from the car's record at each test, so a change made while a hit is
        // being dealt takes effect on the next turn.
        for (int32_t c = 0; c < car.s16(vehicle::body_contact_count); ++c) {
            const uint32_t contact = vehicle::body_contacts + static_cast<uint32_t>(c) * body_contact::size;
            const uint16_t kind = car.u16(contact + body_contact::car_class);
            if (kind != contact_player_car && kind != contact_driven_car) {
                continue;
            }
            // QUIRK: the other player's index is used as it stands; the battle has only
            // players' cars, so the motion module hands a player number here.
            const uint32_t q_address = player_record(static_cast<uint32_t>(car.s16(contact + body_contact::car_index)));
            const GuestRecord q(rdram, q_address);
            const float a = p.f32(player::speed);
            const float b = q.f32(player::speed);
            GuestCall root(rdram, ctx);
            root.single(a * a + b * b);
            // The base damage grows with the combined speed and is then shared in proportion to
            // the other car's speed. With speeds a = 30 and b = 40 and a factor of 0.01, k is 0.01
            // * 50 = 0.5; p takes 0.5 * 40 / 70, about 0.29, and q about 0.21, so the faster car
            // deals more.
            const float k = battle.f32(battle_state::bump_damage_factor) *
                            root.call_export(game::kit::guest_word(rdram, slot_words::scalar_math), math_slot::sqrt).f0;
            // Two cars at rest would make the shares below divide by zero, so such a contact deals
            // nothing.
            if (a + b <= 0.0f) {
                continue;
            }
            // A charged car asks for a whole energy bar whatever the speeds. If only one of the
            // two is charged, the hit on it is blocked in batl_changeEnergy while the other car
            // loses all its energy, unless its motion state shields it.
            const float to_p = q.f32(player::charge) > 0.0f ? 1.0f : k * b / (a + b);
            const float to_q = p.f32(player::charge) > 0.0f ? 1.0f : k * a / (a + b);
            // A contact both cars see is dealt from each side; the first hit's protection
            // blocks the second.
            change_energy(rdram, ctx, p_address, q_address, -to_p);
            change_energy(rdram, ctx, q_address, p_address, -to_q);
        }
    }
}

// Takes victim, attacker, amount and a shot flag. A positive amount refills; anything else is a
// hit that passes the blocking tests, the limits and the damage level before it is taken off. The
// attacker may be 0, in which case nobody is credited.
TRELIC_FUNC void batl_changeEnergy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments arguments(rdram, ctx);
    const uint32_t victim_address = arguments.word(0);
    const uint32_t attacker_address = arguments.word(1);
    const float amount = std::bit_cast<float>(arguments.word(2));
    const bool shot = arguments.word(3) != 0;
    const GuestRecord victim(rdram, victim_address);

    // Refills ignore protection and are capped: 0.75 plus 0.5 stores 1.0. An amount of exactly 0
    // is not a refill; it goes on as a hit and is raised to the least damage.
    if (amount > 0.0f) {
        const float energy = victim.f32(player::energy) + amount;
        victim.set_f32(player::energy, energy > full_energy ? full_energy : energy);
        game::kit::return_signed(ctx, no_hit);
        return;
    }

    // The null test must come first, since the charge is read through the attacker's address.
    const bool charged_attacker =
        attacker_address != 0 && GuestRecord(rdram, attacker_address).f32(player::charge) > 0.0f;
    // A charged attacker breaks through protection, and only a charge on the victim holds it off.
    // Against an ordinary attacker either one is enough.
    bool blocked = charged_attacker ? victim.f32(player::charge) > 0.0f
                                    : victim.f32(player::protection) > 0.0f || victim.f32(player::charge) > 0.0f;
    if (!blocked) {
        const GuestRecord car(rdram, vehicle_of(rdram, victim_address));
        const uint16_t motion_state = car.u16(vehicle::state);
        // These conditions shield the victim from charged attackers too, as they are tested
        // whenever the first check let the hit through.
        blocked = car.u8(vehicle::blink_state) != 0 || motion_state == wrecking_state || motion_state == immune_state;
    }
    if (blocked) {
        // A blocked hit restarts the protection, so steady contact keeps renewing it. The value is
        // written outright, not added: 0.2 left becomes 0.75, and so does 4.0.
        victim.set_f32(player::protection, hit_protection);
        game::kit::return_signed(ctx, no_hit);
        return;
    }

    const GuestRecord battle = module.record(rdram, state::battle);
    // From here damage is a positive number. The lower limit is applied before the upper one, so
    // if the two are ever set crosswise the upper one decides.
    float damage = -amount;
    if (damage < battle.f32(battle_state::least_damage)) {
        damage = battle.f32(battle_state::least_damage);
    }
    if (damage > battle.f32(battle_state::most_damage)) {
        damage = battle.f32(battle_state::most_damage);
    }
    // The level scales the clamped damage, so a tripled hit can pass the largest.
    switch (game::kit::guest_s32(rdram, globals::options + options::damage_level)) {
    // A clamped 0.4 becomes 0.2, 0.8 or 1.2 at levels 1, 2 and 3; any other level leaves it at
    // 0.4.
    case 1: damage *= 0.5f; break;
    case 2: damage *= 2.0f; break;
    case 3: damage *= 3.0f; break;
    default: break;
    }
    int32_t code = hit;
    // This comes after the limits and the level so that neither can reduce it. A shot from a
    // charged player keeps its ordinary damage, although it has already passed the victim's
    // protection above.
    if (charged_attacker && !shot) {
        damage = victim.f32(player::energy);
        code = charged_hit;
    }
    if (damage > 0.0f) {
        victim.set_s32(player::hit_flash, trelic::truncate_to_word(damage * flash_frames_per_damage));
    }
    // The totals count the full damage, even beyond what the victim had left: 0.5 dealt to an
    // energy of 0.2 adds 0.5 to both players' figures.
    victim.set_f32(player::damage_taken, victim.f32(player::damage_taken) + damage);
    if (attacker_address != 0) {
        const GuestRecord attacker(rdram, attacker_address);
        attacker.set_f32(player::damage_dealt, attacker.f32(player::damage_dealt) + damage);
    }
    // A charged hit skips this rumble because it leads to a knock-out, whose penalty has a
    // stronger one of its own.
    if (code != charged_hit) {
        rumble(rdram, ctx, controller_of(rdram, victim_address), 0.5f, 0.4f);
        code = hit;
    }
    const float energy = victim.f32(player::energy) - damage;
    victim.set_f32(player::energy, energy < 0.0f ? 0.0f : energy);
    // Protection is set only on survival. Setting it before the knock-out would make
    // batl_penalizeKnockOut return at its first test and skip the whole penalty.
    if (victim.f32(player::energy) > 0.0f) {
        victim.set_f32(player::protection, hit_protection);
        game::kit::return_signed(ctx, code);
        return;
    }
    // The reduced energy has to be stored before this call, because the penalty refills it to full
    // and a later write would undo that.
    module.call(rdram, ctx, batl_knockOut_offset, {victim_address, attacker_address});
    game::kit::return_signed(ctx, -code);
}

// Rewrites the car's history, wrecks the car, then applies the penalty. The history must be in
// place before the wreck call, which relies on it for the place to return to.
TRELIC_FUNC void batl_knockOut(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments arguments(rdram, ctx);
    const uint32_t victim_address = arguments.word(0);
    const uint32_t attacker_address = arguments.word(1);
    const GuestRecord victim(rdram, victim_address);
    const uint32_t vehicle_address = vehicle_of(rdram, victim_address);
    const GuestRecord car(rdram, vehicle_address);

    // The newest history entry becomes the battle's starting place, so the wreck puts
    // the car back there.
    car.set_u32(vehicle::history_index, 0);
    // Index 0 and this offset refer to the same entry, the first of the history, so the two must
    // stay in step.
    const uint32_t entry = vehicle::history;
    // The saved block starts with heading and speed, so the position begins 8 bytes in.
    car.set_u32(entry + history_entry::position + 0, victim.u32(player::saved_car_values + 8));
    car.set_u32(entry + history_entry::position + 4, victim.u32(player::saved_car_values + 12));
    car.set_u32(entry + history_entry::position + 8, victim.u32(player::saved_car_values + 16));
    car.set_u32(entry + history_entry::heading, victim.u32(player::saved_car_values + 0));
    car.set_u32(entry + history_entry::speed, victim.u32(player::saved_car_values + 4));
    car.set_u32(entry + history_entry::clock, game::kit::guest_word(rdram, energy_data::car_reset_word));

    {
        GuestStackFrame frame(ctx, 64);
        // Room for a 64-byte matrix, which the next call fills. The frame must outlive the wreck
        // call, as that receives a pointer into it.
        const uint32_t matrix = frame.reserve(64, 8);
        game::kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
                                    {display_object_of(rdram, victim_address), 0, matrix});
        // The pointer passed is to the last 16 bytes of the matrix, so the matrix has to be
        // fetched first.
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::wreck_car, {vehicle_address, matrix + 48, 0});
    }
    module.call(rdram, ctx, batl_penalizeKnockOut_offset, {victim_address, attacker_address});
}

// Restores the victim for another go, then settles the score: the attacker is credited and given a
// letter first, and after that the victim gives up a letter and its box. Only a victim without
// protection is penalised.
TRELIC_FUNC void batl_penalizeKnockOut(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments arguments(rdram, ctx);
    const uint32_t victim_address = arguments.word(0);
    const uint32_t attacker_address = arguments.word(1);
    const GuestRecord victim(rdram, victim_address);
    // QUIRK: protection also spares the penalty of a charged hit that emptied the energy;
    // the energy then stays 0 until a later hit knocks the car out again.
    if (victim.f32(player::protection) > 0.0f) {
        return;
    }
    victim.set_f32(player::charge, 0.0f);
    victim.set_s32(player::hit_flash, 0);
    // The car returns with a full bar, and the longer protection set next keeps ordinary hits off
    // it for a while.
    victim.set_f32(player::energy, full_energy);
    victim.set_f32(player::protection, knock_out_protection);
    rumble(rdram, ctx, controller_of(rdram, victim_address), 1.0f, 0.7f);
    // The charge look and its sound end.
    game::kit::call_module_slot(
        rdram, ctx, module.address_of(state::car_module), cara_slot::set,
        {game::kit::guest_word(rdram, player_object_of(rdram, victim_address) + player_object::appearance),
         static_cast<uint32_t>(cara_tag::type), uncharged_car_type, 0});
    game::kit::call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                                {victim_address + player::charge_sound});

    // Counted even when there is no attacker; the credit and the letter award below need one.
    victim.set_s32(player::times_knocked_out, victim.s32(player::times_knocked_out) + 1);
    if (attacker_address != 0) {
        const GuestRecord attacker(rdram, attacker_address);
        attacker.set_s32(player::knock_outs, attacker.s32(player::knock_outs) + 1);
        module.call(rdram, ctx, batl_awardLetter_offset, {attacker_address});
    }
    // Only the letter picked up last goes back to the field.
    const int32_t held = victim.s32(player::score);
    // A score of 3 means slots 0 to 2 are filled, so the slot at offset 8 is given up and the
    // score drops to 2. With a score of 0 there is nothing to take, and the test also keeps the
    // index from going negative.
    if (held > 0) {
        const uint32_t slot = player::letters + 4 * static_cast<uint32_t>(held - 1);
        // The letter is queued before its slot is cleared, because the slot holds the only value
        // passed on.
        module.call(rdram, ctx, batl_queueLetterRespawn_offset, {victim.u32(slot)});
        victim.set_u32(slot, 0);
        victim.set_s32(player::score, held - 1);
    }
    const uint32_t box = victim.u32(player::held_box);
    if (box != 0) {
        victim.set_s32(player::box_uses_left, 0);
        // QUIRK: the held pointer stays set, so the next player update frees the box again
        // and clears it; the second free only counts the box free twice (a count never read).
        module.call(rdram, ctx, batl_freeBox_offset, {box});
    }
}

} // namespace battle_energy_cpp
