// Energy and knock-outs: a player's record made ready for a battle, the damage of car
// contacts, the energy table (clamping, damage levels, protection, charged attackers,
// immune cars) and the knock-out table (who scores, what the knocked-out player loses,
// where the car comes back).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "battle_world.h"
#include "game/car/car.h"
#include "game/car/rumble.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion.h"

namespace battle_energy_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace vatr_slot = game::engine::vertex_attributes::slot;
namespace rumb_slot = game::car::rumble::slot;
namespace cara_slot = game::car::car::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace vehicle = game::vehicle::car_motion::car;
namespace body_contact = game::vehicle::car_motion::body_contact;
namespace history_entry = game::vehicle::car_motion::history_entry;
namespace energy_data = game::battle::battle::energy_data;

// Each fixture address is a base plus its spacing times the player number, so player 1's motion
// record is at 0x80602000. The gaps between the bases keep the two players' blocks apart.
constexpr uint32_t vehicles = 0x80600000u;    // one motion record per player, 0x2000 apart
constexpr uint32_t objects = 0x80640000u;     // player objects, 0x100 apart
constexpr uint32_t appearances = 0x80650000u; // car appearances, 0x100 apart
constexpr uint32_t letters = 0x80660000u;     // letter records, 0x40 apart
constexpr uint32_t box = 0x80670000u;

/// The calls that reached the sibling routines standing at their offsets.
std::vector<uint32_t> awarded, respawned, freed;
// The arguments of one logged energy change. Damage arrives as a negative amount, and attacker is
// 0 when there is none.
struct EnergyCall {
    uint32_t victim, attacker;
    float amount;
    uint32_t shot;
};
std::vector<EnergyCall> energy_calls;

void award_letter(uint8_t* rdram, trelic_context* ctx) {
    awarded.push_back(kit::Arguments(rdram, ctx).word(0));
}
void queue_respawn(uint8_t* rdram, trelic_context* ctx) {
    respawned.push_back(kit::Arguments(rdram, ctx).word(0));
}
void free_box(uint8_t* rdram, trelic_context* ctx) {
    freed.push_back(kit::Arguments(rdram, ctx).word(0));
}
// Takes the place of the energy routine when a test wants only the requests. The amount comes as
// raw float bits in an integer argument, and the result 0 is the one the energy table lists for a
// refill or a blocked hit, so the caller sees no knock-out.
void log_energy(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments a(rdram, ctx);
    energy_calls.push_back({a.word(0), a.word(1), std::bit_cast<float>(a.word(2)), a.word(3)});
    kit::return_signed(ctx, 0);
}

class BattleEnergy : public BattleWorld {
protected:
    explicit BattleEnergy(bool log_energy_changes = false) {
        const uint32_t tag = batl::module.tag();
        module_stand_ins_ = {{tag, batl::batl_awardLetter_offset, award_letter},
                             {tag, batl::batl_queueLetterRespawn_offset, queue_respawn},
                             {tag, batl::batl_freeBox_offset, free_box}};
        if (log_energy_changes) {
            module_stand_ins_.push_back({tag, batl::batl_changeEnergy_offset, log_energy});
        }
    }

    // Builds a two-player battle by hand: the logs are emptied, the module is loaded, and then the
    // state the routines read is written. The spy log is cleared at the end so that tests count
    // only their own calls.
    void SetUp() override {
        awarded.clear();
        respawned.clear();
        freed.clear();
        energy_calls.clear();
        BattleWorld::SetUp();
        load();
        // What the entry leaves: the neighbours' handles and the tuning words.
        ram.write_u32(cell(batl_state::car_module), acquire(four_cc("cara")));
        ram.write_u32(cell(batl_state::motion_module), acquire(four_cc("motn")));
        ram.write_u32(cell(batl_state::attributes_module), acquire(four_cc("VATR")));
        ram.write_u32(battle(battle_state::player_count), 2);
        // Copies three neighbouring floats from the module's data into the battle: the bump
        // factor, the least damage and the most damage, the same words that factor(), least() and
        // most() read.
        for (uint32_t i = 0; i < 3; ++i) {
            ram.write_u32(battle(battle_state::bump_damage_factor + 4 * i),
                          data_word(batl_state::damage_tuning + 4 * i));
        }
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t object = objects + 0x100 * i;
            ram.write_u32(player(i, battle_player::object), object);
            // Links each player to its own motion record, appearance, number and display object.
            // Display objects are numbered 40 + i, which is why tests on player 1 expect 41.
            ram.write_u32(object + batl::player_object::motion, vehicles + 0x2000 * i);
            ram.write_u32(object + batl::player_object::appearance, appearances + 0x100 * i);
            ram.write_u32(object + batl::player_object::number, i);
            ram.write_u32(object + batl::player_object::display_object, 40 + i);
            // Energy, protection and charge are consecutive floats, so one write gives a full,
            // unprotected, uncharged player.
            put_floats(player(i, battle_player::energy), {1.0f, 0.0f, 0.0f});
        }
        spy_calls().clear();
    }

    // The limits are read from the loaded data rather than written out here, so the expected
    // damages follow the tuning when it changes.
    float factor() { return data_float(batl_state::damage_tuning); }
    float least() { return data_float(batl_state::damage_tuning + 4); }
    float most() { return data_float(batl_state::damage_tuning + 8); }
    uint32_t vehicle_of(uint32_t i) const { return vehicles + 0x2000 * i; }

    // Passes the float amount as its bits, in the integer argument the routine takes it from, and
    // reads the result as signed because knock-outs are reported as -1 and -2.
    int32_t change_energy(uint32_t victim, uint32_t attacker, float amount, uint32_t shot = 0) {
        return static_cast<int32_t>(run(batl::batl_changeEnergy_offset, {victim, attacker, bits(amount), shot}).v0);
    }
    // Each request becomes three floats: the controller number, converted so it fits the array,
    // and the two values after it. The fourth argument is checked to be zero here, so no caller
    // has to repeat that.
    std::vector<std::array<float, 3>> rumbles() const {
        std::vector<std::array<float, 3>> out;
        for (const SpyCall& call : calls_to(four_cc("rumb"), rumb_slot::request)) {
            out.push_back({static_cast<float>(call.word(0)), call.single_word(1), call.single_word(2)});
            EXPECT_EQ(call.single_word(3), 0.0f);
        }
        return out;
    }
};

TEST_F(BattleEnergy, ResetReadiesTheRecordAndKeepsTheStartingPlace) {
    const uint32_t p = player(1);
    // Fills the record with a pattern that is nonzero both as an integer and as a float, so a zero
    // found later proves the reset wrote it. The words below 0x08 and the marker keep what they
    // had.
    for (uint32_t offset = 0x08; offset < battle_player::bytes; offset += 4) {
        if (offset != battle_player::marker) {
            ram.write_u32(p + offset, 0x7F7F7F7Fu);
        }
    }
    put_floats(vehicle_of(1) + vehicle::position, {12.5f, -40.25f, 3.75f});
    put_floats(vehicle_of(1) + vehicle::heading, {1.125f});
    put_floats(vehicle_of(1) + vehicle::speed, {17.0f});
    // Heights are whole hundredths: 250 must end up as 2.5, -75 as -0.75 and 1 as 0.01. The
    // negative one shows that the halfword is read as signed.
    const std::vector<int16_t> heights = {250, -75, 1};
    // Writes one made-up handle per height, from 0x9000 up, into the list the routine supplied,
    // and returns how many there are.
    spy_behaviours()[{four_cc("VATR"), vatr_slot::find_vertices}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t out = kit::Arguments(rdram, ctx).word(1);
        for (uint32_t i = 0; i < heights.size(); ++i) {
            kit::guest_word(rdram, out + 4 * i) = 0x9000u + i;
        }
        kit::return_unsigned(ctx, static_cast<uint32_t>(heights.size()));
    };
    spy_behaviours()[{four_cc("VATR"), vatr_slot::get_vertex}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const kit::Arguments a(rdram, ctx);
        // Turns the handle back into an index, so 0x9001 yields -75. The checked at() throws if
        // the routine asks for a handle that was never given out.
        kit::guest_put_u16(rdram, a.word(2), static_cast<uint16_t>(heights.at(a.word(0) - 0x9000u)));
    };
    spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_model}] = [](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, 777);
    };

    run(batl::batl_resetPlayer_offset, {p});

    for (const uint32_t zero :
         {battle_player::times_knocked_out, battle_player::knock_outs, battle_player::score, battle_player::held_box,
          battle_player::box_uses_left, battle_player::cleared_098, battle_player::cleared_09c,
          battle_player::zoom_active, battle_player::flip_active, battle_player::hit_flash, battle_player::damage_taken,
          battle_player::damage_dealt, battle_player::charge, battle_player::gauge_blink, battle_player::marker_blink,
          battle_player::whiteout, battle_player::zoom_time, battle_player::flip_time}) {
        EXPECT_EQ(ram.read_u32(p + zero), 0u) << std::hex << zero;
    }
    // All thirty letter slots must be empty, not just the first few.
    for (uint32_t slot = 0; slot < 30; ++slot) {
        EXPECT_EQ(ram.read_u32(p + battle_player::letters + 4 * slot), 0u);
    }
    EXPECT_EQ(float_at(p + battle_player::energy), 1.0f);
    EXPECT_EQ(float_at(p + battle_player::protection), 0.75f);
    // The saved order is heading, speed, then position, which differs from the order the values
    // were set up in. They are all distinct, so a swap would show.
    EXPECT_EQ(floats_at(p + battle_player::saved_car_values, 5),
              (std::vector<float>{1.125f, 17.0f, 12.5f, -40.25f, 3.75f}));
    EXPECT_EQ(ram.read_u32(p + battle_player::car_model_id), 777u);
    ASSERT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_model).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::get_model)[0].word(0), 41u);

    // The attribute search: model 46's entries with z above the radius, as a double.
    const auto finds = calls_to(four_cc("VATR"), vatr_slot::find_vertices);
    ASSERT_EQ(finds.size(), 1u);
    // The second argument is where the handles go: the search fills the player's own attribute
    // list directly.
    EXPECT_EQ(finds[0].registers(), (std::array<uint32_t, 4>{150, p + battle_player::attributes, 8, 46}));
    EXPECT_EQ(finds[0].word(4), 4u);
    EXPECT_EQ(finds[0].word(5), 4u);
    // The double takes two words of the argument list, the upper half first, so word 6 is shifted
    // up before word 7 is joined to it.
    const double radius = std::bit_cast<double>((static_cast<uint64_t>(finds[0].word(6)) << 32) | finds[0].word(7));
    // Were this word zero, the comparison below would also pass for a routine that never loaded
    // it.
    EXPECT_NE(data_float(energy_data::attribute_search_radius), 0.0f); // the fixture carries one
    EXPECT_EQ(radius, static_cast<double>(data_float(energy_data::attribute_search_radius)));
    EXPECT_EQ(finds[0].word(8), 0u);
    EXPECT_EQ(ram.read_u32(p + battle_player::attribute_count), 3u);
    const auto reads = calls_to(four_cc("VATR"), vatr_slot::get_vertex);
    // One read per handle found, so the number of reads follows the search's return value.
    ASSERT_EQ(reads.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reads[i].word(0), 0x9000u + i);
        EXPECT_EQ(reads[i].word(1), 4u);
        EXPECT_EQ(reads[i].word(3), 0u);
    }
    EXPECT_EQ(floats_at(p + battle_player::attribute_values, 3), (std::vector<float>{2.5f, -0.75f, 0.01f}));

    // Both sound handles emptied, the charge handle once more after the search.
    std::vector<uint32_t> handles;
    for (const SpyCall& call : calls_to(four_cc("sndm"), sndm_slot::init_handle)) {
        handles.push_back(call.word(0));
    }
    EXPECT_EQ(handles, (std::vector<uint32_t>{p + battle_player::weapon_sound, p + battle_player::charge_sound,
                                              p + battle_player::charge_sound}));
}

/// One row of the energy table. The amount and the damage are given as a kind of amount
/// (a refill, or a hit below, within or above the tuning's range) and the factor the
/// damage level applies.
enum class Amount { refill_quarter, refill_most, zero, below_least, within, above_most };
// With none, the routine is passed a null attacker. A plain attacker has a charge of 0 and a
// charged one 3.0.
enum class Attacker { none, plain, charged };
// The defaults describe a full, unprotected victim hit by a plain attacker at damage level 0, so a
// row names only what differs. The expected code is 1 for a hit survived, 0 for a refill or a
// blocked hit, -1 for a knock-out by damage and -2 for one by a charged attacker's contact.
struct EnergyCase {
    const char* name;
    Amount amount;
    Attacker attacker = Attacker::plain;
    uint32_t shot = 0;
    float energy = 1.0f, protection = 0.0f, charge = 0.0f;
    uint8_t blink = 0;
    uint16_t motion_state = 0;
    int32_t level = 0;
    // Expected:
    int32_t code = 1;
    float level_factor = 1.0f; // the damage is the clamped amount times this
    bool whole_energy = false; // the damage is the victim's energy
};

class EnergyTable : public BattleEnergy {
protected:
    // Refills are positive; hits are zero or negative. The hit sizes are built from the tuning:
    // half the least, the midpoint of least and most, and four times the most.
    float amount_of(Amount a) {
        switch (a) {
        case Amount::refill_quarter: return 0.25f;
        case Amount::refill_most: return 0.75f;
        case Amount::zero: return 0.0f;
        case Amount::below_least: return -least() * 0.5f;
        case Amount::within: return -(least() + most()) * 0.5f;
        case Amount::above_most: return -most() * 4.0f;
        }
        return 0.0f;
    }
    // The damage expected before the damage level applies. A zero amount comes out as the least
    // damage, because zero counts as a hit.
    float clamped(Amount a) {
        const float damage = -amount_of(a);
        return damage < least() ? least() : (damage > most() ? most() : damage);
    }
};

TEST_F(EnergyTable, EveryHitAndRefillFollowsTheTable) {
    // The hit sizes follow the tuning but the starting energies are fixed. The lethal rows need
    // the most damage to reach 0.25 and the midpoint to reach 0.0625, while the level 3 row needs
    // three times the midpoint to stay below a full energy of 1. A large tuning change can
    // therefore call for new energies here.
    const EnergyCase cases[] = {
        {.name = "refill", .amount = Amount::refill_quarter, .energy = 0.5f, .protection = 0.3f, .code = 0},
        {.name = "refill stops at full", .amount = Amount::refill_most, .energy = 0.5f, .code = 0},
        {.name = "hit within the range", .amount = Amount::within},
        {.name = "hit without attacker", .amount = Amount::within, .attacker = Attacker::none},
        {.name = "zero is a hit of the least damage", .amount = Amount::zero, .attacker = Attacker::none},
        {.name = "raised to the least", .amount = Amount::below_least},
        {.name = "lowered to the most", .amount = Amount::above_most},
        {.name = "level 1 halves", .amount = Amount::within, .level = 1, .level_factor = 0.5f},
        {.name = "level 2 doubles", .amount = Amount::within, .level = 2, .level_factor = 2.0f},
        {.name = "level 3 triples past the most", .amount = Amount::within, .level = 3, .level_factor = 3.0f},
        {.name = "other levels leave it", .amount = Amount::within, .level = 4},
        {.name = "protected", .amount = Amount::within, .protection = 0.3f, .code = 0},
        {.name = "victim charged", .amount = Amount::within, .charge = 2.0f, .code = 0},
        {.name = "blinking car", .amount = Amount::within, .blink = 1, .code = 0},
        {.name = "being wrecked", .amount = Amount::within, .motion_state = 7, .code = 0},
        {.name = "motion state 5", .amount = Amount::within, .motion_state = 5, .code = 0},
        {.name = "motion state 6 takes hits", .amount = Amount::within, .motion_state = 6},
        {.name = "charged attacker takes all",
         .amount = Amount::within,
         .attacker = Attacker::charged,
         .energy = 0.625f,
         .code = -2,
         .whole_energy = true},
        {.name = "charged attacker ignores protection",
         .amount = Amount::within,
         .attacker = Attacker::charged,
         .energy = 0.625f,
         .protection = 0.3f,
         .code = -2,
         .whole_energy = true},
        {.name = "charged attacker still stopped by a blinking car",
         .amount = Amount::within,
         .attacker = Attacker::charged,
         .blink = 1,
         .code = 0},
        {.name = "two charged cars block",
         .amount = Amount::within,
         .attacker = Attacker::charged,
         .charge = 1.0f,
         .code = 0},
        {.name = "charged attacker's shot is a normal hit",
         .amount = Amount::within,
         .attacker = Attacker::charged,
         .shot = 1},
        {.name = "lethal hit", .amount = Amount::above_most, .energy = 0.25f, .code = -1},
        {.name = "lethal hit without attacker",
         .amount = Amount::within,
         .attacker = Attacker::none,
         .energy = 0.0625f,
         .code = -1},
    };
    // Every row reuses the same two records, so the loop rewrites all the inputs and clears the
    // counters and logs before each run. A field left out here would carry over from the row
    // before.
    for (const EnergyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t victim = player(0), attacker_record = player(1);
        put_floats(victim + battle_player::energy, {c.energy, c.protection, c.charge});
        for (const uint32_t zero : {battle_player::damage_taken, battle_player::damage_dealt, battle_player::hit_flash,
                                    battle_player::times_knocked_out}) {
            ram.write_u32(victim + zero, 0);
            ram.write_u32(attacker_record + zero, 0);
        }
        put_floats(attacker_record + battle_player::charge, {c.attacker == Attacker::charged ? 3.0f : 0.0f});
        ram.write_u8(vehicle_of(0) + vehicle::blink_state, c.blink);
        ram.write_u16(vehicle_of(0) + vehicle::state, c.motion_state);
        ram.write_u32(batl_globals::options + batl::options::damage_level, static_cast<uint32_t>(c.level));
        spy_calls().clear();
        awarded.clear();
        // The attacker's record is still checked when none is passed: its damage dealt must then
        // stay 0.
        const uint32_t attacker = c.attacker == Attacker::none ? 0 : attacker_record;

        const int32_t code = change_energy(victim, attacker, amount_of(c.amount), c.shot);

        EXPECT_EQ(code, c.code);
        const float amount = amount_of(c.amount);
        // A refill is capped at 1: 0.5 + 0.75 gives 1.25, so the energy ends at 1. Protection is
        // left alone, and the hit checks below do not apply.
        if (amount > 0.0f) {
            EXPECT_EQ(float_at(victim + battle_player::energy), std::min(1.0f, c.energy + amount));
            EXPECT_EQ(float_at(victim + battle_player::protection), c.protection);
            EXPECT_TRUE(rumbles().empty());
            continue;
        }
        // A blocked hit costs no energy, yet protection is set to 0.75 all the same: the protected
        // row goes in with 0.3 and comes out with 0.75.
        if (c.code == 0) {
            EXPECT_EQ(float_at(victim + battle_player::energy), c.energy);
            EXPECT_EQ(float_at(victim + battle_player::protection), 0.75f);
            EXPECT_EQ(float_at(victim + battle_player::damage_taken), 0.0f);
            EXPECT_TRUE(rumbles().empty());
            continue;
        }
        // The level factor is applied after the clamp, so level 3 may exceed the most damage and
        // level 1 may fall below the least. A charged attacker's contact skips both and takes
        // exactly the energy left, 0.625 in those rows.
        const float damage = c.whole_energy ? c.energy : clamped(c.amount) * c.level_factor;
        EXPECT_EQ(float_at(victim + battle_player::damage_taken), damage);
        // The attacker is credited with the same figure the victim is charged, even when it
        // exceeds the energy the victim had left.
        EXPECT_EQ(float_at(attacker_record + battle_player::damage_dealt), attacker != 0 ? damage : 0.0f);
        const bool knocked_out = code < 0;
        EXPECT_EQ(calls_to(four_cc("motn"), motn_slot::wreck_car).size(), knocked_out ? 1u : 0u);
        std::vector<std::array<float, 3>> expected_rumbles;
        // A charged attacker's contact sends no hit rumble, so a knock-out from it has at most the
        // knock-out's own request.
        if (!c.whole_energy) {
            expected_rumbles.push_back({0.0f, 0.5f, 0.4f}); // the hit's, on the victim's controller
        }
        if (!knocked_out) {
            EXPECT_EQ(float_at(victim + battle_player::energy), c.energy - damage);
            EXPECT_EQ(float_at(victim + battle_player::protection), 0.75f);
            // The flash is a whole number cut from twelve times the damage: a damage of 0.3 would
            // give 3.6 and so 3.
            EXPECT_EQ(ram.read_u32(victim + battle_player::hit_flash), static_cast<uint32_t>(damage * 12.0f));
        } else if (c.protection > 0.0f) {
            // Knocked out during protection: wrecked, but no penalty, and the energy stays 0.
            EXPECT_EQ(float_at(victim + battle_player::energy), 0.0f);
            EXPECT_EQ(float_at(victim + battle_player::protection), c.protection);
            EXPECT_EQ(ram.read_u32(victim + battle_player::times_knocked_out), 0u);
            EXPECT_TRUE(awarded.empty());
        } else {
            // The penalty has already run inside the same call, so the victim reads as refilled
            // with 4.0 of protection, not as empty.
            EXPECT_EQ(float_at(victim + battle_player::energy), 1.0f);
            EXPECT_EQ(float_at(victim + battle_player::protection), 4.0f);
            EXPECT_EQ(ram.read_u32(victim + battle_player::hit_flash), 0u);
            EXPECT_EQ(ram.read_u32(victim + battle_player::times_knocked_out), 1u);
            EXPECT_EQ(awarded, attacker != 0 ? std::vector<uint32_t>{attacker} : std::vector<uint32_t>{});
            // The knock-out's rumble follows the hit's, and the lists are compared in order, so a
            // lethal hit must send both in this sequence.
            expected_rumbles.push_back({0.0f, 1.0f, 0.7f});
        }
        EXPECT_EQ(rumbles(), expected_rumbles);
    }
}

/// One row of the knock-out table.
struct KnockOutCase {
    const char* name;
    bool attacker;
    // How many letter slots are filled from the front; it is also written as the victim's score.
    uint32_t letters_held;
    bool weapon;
    float protection = 0.0f;
};

TEST_F(BattleEnergy, TheKnockOutTable) {
    const KnockOutCase cases[] = {
        {"by another player, holding letters and a weapon", true, 3, true},
        {"by another player, holding one letter", true, 1, false},
        {"by another player, holding nothing", true, 0, false},
        {"without attacker, holding letters and a weapon", false, 2, true},
        {"without attacker, holding nothing", false, 0, false},
        {"during protection nothing is lost", true, 3, true, 0.5f},
    };
    // The roles are the reverse of the energy table's: the victim is player 1, so its rumble must
    // go to controller 1 and its look to the second appearance.
    const uint32_t victim = player(1), attacker_record = player(0);
    for (const KnockOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The penalty is called directly, so the test sets the energy to 0 itself. The charge of
        // 2.5 is there to be either cleared or, in the protected row, kept.
        put_floats(victim + battle_player::energy, {0.0f, c.protection, 2.5f});
        // The starting values 9, 4 and 6 are nonzero on purpose: clearing must show as 0 and
        // counting as 4 to 5 or 6 to 7, not as a value that was there anyway.
        ram.write_u32(victim + battle_player::hit_flash, 9);
        ram.write_u32(victim + battle_player::times_knocked_out, 4);
        ram.write_u32(attacker_record + battle_player::knock_outs, 6);
        for (uint32_t i = 0; i < 30; ++i) {
            // Slots beyond the held letters are zeroed again, since an earlier row may have filled
            // them.
            ram.write_u32(victim + battle_player::letters + 4 * i, i < c.letters_held ? letters + 0x40 * i : 0);
        }
        ram.write_u32(victim + battle_player::score, c.letters_held);
        ram.write_u32(victim + battle_player::held_box, c.weapon ? box : 0);
        ram.write_u32(victim + battle_player::box_uses_left, c.weapon ? 2 : 0);
        spy_calls().clear();
        awarded.clear();
        respawned.clear();
        freed.clear();

        run(batl::batl_penalizeKnockOut_offset, {victim, c.attacker ? attacker_record : 0});

        // Protection turns the whole penalty off: energy stays at 0, charge and counters keep
        // their values, and no sound, rumble, letter or box call is made.
        if (c.protection > 0.0f) {
            EXPECT_EQ(float_at(victim + battle_player::energy), 0.0f);
            EXPECT_EQ(float_at(victim + battle_player::charge), 2.5f);
            EXPECT_EQ(ram.read_u32(victim + battle_player::times_knocked_out), 4u);
            EXPECT_EQ(ram.read_u32(victim + battle_player::score), c.letters_held);
            EXPECT_TRUE(spy_calls().empty() && awarded.empty() && respawned.empty() && freed.empty());
            continue;
        }
        EXPECT_EQ(float_at(victim + battle_player::energy), 1.0f);
        EXPECT_EQ(float_at(victim + battle_player::protection), 4.0f);
        EXPECT_EQ(float_at(victim + battle_player::charge), 0.0f);
        EXPECT_EQ(ram.read_u32(victim + battle_player::hit_flash), 0u);
        EXPECT_EQ(ram.read_u32(victim + battle_player::times_knocked_out), 5u);
        EXPECT_EQ(rumbles(), (std::vector<std::array<float, 3>>{{1.0f, 1.0f, 0.7f}}));
        const auto looks = calls_to(four_cc("cara"), cara_slot::set);
        ASSERT_EQ(looks.size(), 1u);
        // The first argument is player 1's appearance, reached through its object at 0x100 past
        // the base.
        EXPECT_EQ(looks[0].registers(), (std::array<uint32_t, 4>{appearances + 0x100, 9, 12, 0}));
        const auto stops = calls_to(four_cc("sndm"), sndm_slot::stop_handle);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].word(0), victim + battle_player::charge_sound);

        // The attacker scores and gets a letter.
        EXPECT_EQ(ram.read_u32(attacker_record + battle_player::knock_outs), c.attacker ? 7u : 6u);
        EXPECT_EQ(awarded, c.attacker ? std::vector<uint32_t>{attacker_record} : std::vector<uint32_t>{});
        // Only the letter picked up last goes back.
        const uint32_t kept = c.letters_held > 0 ? c.letters_held - 1 : 0;
        EXPECT_EQ(ram.read_u32(victim + battle_player::score), kept);
        EXPECT_EQ(respawned,
                  c.letters_held > 0 ? std::vector<uint32_t>{letters + 0x40 * kept} : std::vector<uint32_t>{});
        for (uint32_t i = 0; i < 30; ++i) {
            EXPECT_EQ(ram.read_u32(victim + battle_player::letters + 4 * i), i < kept ? letters + 0x40 * i : 0u);
        }
        // The weapon is freed once here, but the record keeps pointing at it: the player's
        // next update frees it again.
        EXPECT_EQ(freed, c.weapon ? std::vector<uint32_t>{box} : std::vector<uint32_t>{});
        EXPECT_EQ(ram.read_u32(victim + battle_player::held_box), c.weapon ? box : 0u);
        EXPECT_EQ(ram.read_u32(victim + battle_player::box_uses_left), 0u);
    }
}

TEST_F(BattleEnergy, KnockOutWrecksTheCarWhereItStandsAndPutsItBackAtItsStart) {
    const uint32_t victim = player(1);
    const uint32_t car = vehicle_of(1);
    // Saved as heading 0.5, speed 9, then position 100, 200, 3, the order the reset test checks.
    put_floats(victim + battle_player::saved_car_values, {0.5f, 9.0f, 100.0f, 200.0f, 3.0f});
    // A nonzero index shows that the knock-out rewinds the history to entry 0 and writes the
    // starting place there, not at entry 7.
    ram.write_u32(car + vehicle::history_index, 7);
    ram.write_u32(energy_data::car_reset_word, bits(61.5f));
    spy_behaviours()[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t out = kit::Arguments(rdram, ctx).word(2);
        // Element i holds i + 0.5, so a value read back tells which element it came from.
        for (uint32_t i = 0; i < 16; ++i) {
            kit::guest_put_f32(rdram, out + 4 * i, static_cast<float>(i) + 0.5f);
        }
    };
    // The position is copied while the call is in progress, so nothing the routine writes
    // afterwards can change what the test compares.
    std::vector<float> wreck_position;
    spy_behaviours()[{four_cc("motn"), motn_slot::wreck_car}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t at = kit::Arguments(rdram, ctx).word(1);
        for (uint32_t i = 0; i < 3; ++i) {
            wreck_position.push_back(kit::guest_f32(rdram, at + 4 * i));
        }
    };

    run(batl::batl_knockOut_offset, {victim, player(0)});

    EXPECT_EQ(ram.read_u32(car + vehicle::history_index), 0u);
    // The entry puts position first, then heading and speed, so the saved values change order on
    // the way. The clock is the sixth float, at byte 0x14, and takes the 61.5 from the reset word.
    EXPECT_EQ(floats_at(car + vehicle::history, 6), (std::vector<float>{100.0f, 200.0f, 3.0f, 0.5f, 9.0f, 61.5f}));
    static_assert(history_entry::position == 0 && history_entry::clock == 0x14);
    const auto matrices = calls_to(four_cc("DOBJ"), dobj_slot::get_joint_matrix);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0].word(0), 41u);
    EXPECT_EQ(matrices[0].word(1), 0u);
    const auto wrecks = calls_to(four_cc("motn"), motn_slot::wreck_car);
    ASSERT_EQ(wrecks.size(), 1u);
    EXPECT_EQ(wrecks[0].word(0), car);
    // The position passed is a pointer into the joint matrix itself: 48 bytes is twelve floats, so
    // elements 12 to 14 are read as 12.5, 13.5 and 14.5.
    EXPECT_EQ(wrecks[0].word(1), matrices[0].word(2) + 48);
    EXPECT_EQ(wrecks[0].word(2), 0u);
    EXPECT_EQ(wreck_position, (std::vector<float>{12.5f, 13.5f, 14.5f}));
    // Then the penalty: the attacker scores.
    EXPECT_EQ(ram.read_u32(victim + battle_player::times_knocked_out), 1u);
    EXPECT_EQ(awarded, std::vector<uint32_t>{player(0)});
}

class BumpTable : public BattleEnergy {
protected:
    BumpTable() : BattleEnergy(true) {}
    // Fills contact entry c of player i's car with the kind of contact and the number of the other
    // car. The caller sets the contact count itself.
    void touch(uint32_t i, uint32_t c, uint16_t kind, int16_t other) {
        const uint32_t entry = vehicle_of(i) + vehicle::body_contacts + c * body_contact::size;
        ram.write_u16(entry + body_contact::car_class, kind);
        ram.write_u16(entry + body_contact::car_index, static_cast<uint16_t>(other));
    }
};

// One contact between the two cars. The speeds and charges are per player, kind is the contact
// class, and dealt says whether damage is requested at all.
struct BumpCase {
    const char* name;
    float a, b; // the two cars' speeds
    float p_charge = 0.0f, q_charge = 0.0f;
    uint16_t kind = 1;
    bool dealt = true;
};

TEST_F(BumpTable, ContactDamageSharesTheSpeedsAcrossBothCars) {
    // Kinds 1 and 2 deal damage and kind 3 does not. The speeds must sum to more than zero: 0 and
    // 0 would divide by zero, and -6 and 2 sum to -4, so neither row deals anything.
    const BumpCase cases[] = {
        {"both moving", 12.0f, 4.0f},
        {"one at rest", 9.0f, 0.0f},
        {"computer-driven car", 3.0f, 5.0f, 0.0f, 0.0f, 2},
        {"other contact kinds are skipped", 3.0f, 5.0f, 0.0f, 0.0f, 3, false},
        {"both at rest", 0.0f, 0.0f, 0.0f, 0.0f, 1, false},
        {"speeds summing below zero", -6.0f, 2.0f, 0.0f, 0.0f, 1, false},
        {"a charged car deals all", 2.0f, 8.0f, 1.5f},
        {"two charged cars", 2.0f, 8.0f, 1.5f, 0.5f},
    };
    for (const BumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        energy_calls.clear();
        ram.write_u16(vehicle_of(0) + vehicle::body_contact_count, 2);
        touch(0, 0, 4, 1); // a kind the bumps do not count, first
        touch(0, 1, c.kind, 1);
        // The second car lists no contact, so both logged calls must come from the first car's
        // single counted entry.
        ram.write_u16(vehicle_of(1) + vehicle::body_contact_count, 0);
        put_floats(player(0, battle_player::speed), {c.a});
        put_floats(player(1, battle_player::speed), {c.b});
        put_floats(player(0, battle_player::charge), {c.p_charge});
        put_floats(player(1, battle_player::charge), {c.q_charge});

        run(batl::batl_applyBumps_offset);

        if (!c.dealt) {
            EXPECT_TRUE(energy_calls.empty());
            continue;
        }
        ASSERT_EQ(energy_calls.size(), 2u);
        // Each car is hurt in proportion to the other's speed. With speeds 12 and 4, k is the
        // factor times the root of 160; the first car takes 4/16 of it and the second 12/16.
        // Against a charged car the share is replaced by 1, a full energy.
        const float k = factor() * std::sqrt(c.a * c.a + c.b * c.b);
        const float to_p = c.q_charge > 0.0f ? 1.0f : k * c.b / (c.a + c.b);
        const float to_q = c.p_charge > 0.0f ? 1.0f : k * c.a / (c.a + c.b);
        EXPECT_EQ(energy_calls[0].victim, player(0));
        EXPECT_EQ(energy_calls[0].attacker, player(1));
        // Compared with a tolerance, since the routine may multiply and divide in another order
        // than the line above and round differently.
        EXPECT_FLOAT_EQ(energy_calls[0].amount, -to_p);
        EXPECT_EQ(energy_calls[1].victim, player(1));
        EXPECT_EQ(energy_calls[1].attacker, player(0));
        EXPECT_FLOAT_EQ(energy_calls[1].amount, -to_q);
        EXPECT_EQ(energy_calls[0].shot, 0u);
        EXPECT_EQ(energy_calls[1].shot, 0u);
    }
}

// Here the real energy routine runs and both cars list the contact. A pair counted twice would
// meet the 0.75 protection left by the first hit, so each car's damage must equal a single hit's.
TEST_F(BattleEnergy, AContactBothCarsSeeDamagesEachOnce) {
    for (uint32_t i = 0; i < 2; ++i) {
        ram.write_u16(vehicle_of(i) + vehicle::body_contact_count, 1);
        const uint32_t entry = vehicle_of(i) + vehicle::body_contacts;
        ram.write_u16(entry + body_contact::car_class, 1);
        ram.write_u16(entry + body_contact::car_index, static_cast<uint16_t>(1 - i));
    }
    put_floats(player(0, battle_player::speed), {2.0f});
    put_floats(player(1, battle_player::speed), {1.0f});

    run(batl::batl_applyBumps_offset);

    // Speeds of 2 and 1 give the root of 5. Player 0 takes one third of k because the other car is
    // slower, and player 1 takes two thirds.
    const float k = factor() * std::sqrt(5.0f);
    // Unlike the bump table, the amounts pass through the energy routine, so the tuning's range
    // applies to each share.
    const auto clamp = [&](float d) { return d < least() ? least() : (d > most() ? most() : d); };
    EXPECT_FLOAT_EQ(float_at(player(0, battle_player::damage_taken)), clamp(k * 1.0f / 3.0f));
    EXPECT_FLOAT_EQ(float_at(player(1, battle_player::damage_taken)), clamp(k * 2.0f / 3.0f));
    EXPECT_EQ(float_at(player(0, battle_player::protection)), 0.75f);
    // One hit rumble per car: a further damaging hit on either would add a third.
    EXPECT_EQ(rumbles().size(), 2u);
}

} // namespace
} // namespace battle_energy_test
