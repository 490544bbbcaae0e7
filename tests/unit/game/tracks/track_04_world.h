/*
 * Runs track 4's module against scripted neighbours, so that a test can drive a whole frame or a
 * single routine and then look at guest memory and the call log. SetUp fills the module words,
 * then installs the answers; load comes after it, because the module's own set-up already uses
 * both. The answers read the fixture's members when they are called, so a test steers them by
 * changing inside_, players_ or free_objects_ at any point. Each load needs one unload before the
 * world is torn down.
 */
#pragma once
// A world for track 4's module: the engine world with the program's tk04, loaded at a
// new address at each load, every neighbour a spy in its qzModuleSlots word (tdta, trig
// and volt as the set-up acquires them), the asset acquisitions logged among the spies'
// calls as calls to their type with the id as slot. The spies answer as the neighbours
// do where tk04 reads an answer: volt a tracker per 'QZVL' id, DOBJ handles from 40 with
// each object's root matrix kept, UPFX instances from 100, the scene its record, the
// volume scale 0.5, trig its object, plyr the players' records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine_world.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "guest_map/main_segment/game_globals.h"

namespace engine_test {

namespace tk04 = game::tracks::track_04;
namespace tk04_state = game::tracks::track_04::state;

namespace track_04_world {

constexpr uint32_t tk04_tag = four_cc("tk04");
// FMTX is not in this list, so the program's own matrix module runs by default. The identity
// answer installed below takes effect when a derived world names FMTX among its spies.
constexpr uint32_t tags[] = {four_cc("tdta"), four_cc("trig"), four_cc("volt"), four_cc("DOBJ"), four_cc("JANM"),
                             four_cc("MODL"), four_cc("sndm"), four_cc("EMIT"), four_cc("UPFX"), four_cc("udyn"),
                             four_cc("misc"), four_cc("scen"), four_cc("lght"), four_cc("envm"), four_cc("caud"),
                             four_cc("esnd"), four_cc("rply"), four_cc("scrn"), four_cc("TERR"), four_cc("isct"),
                             four_cc("GMGR"), four_cc("plyr"), four_cc("race")};
/// The tracker volt answers for a 'QZVL' id.
constexpr uint32_t tracker(uint32_t id) {
    // Ids are spaced 0x20 apart, so tracker(7) is 0x807000E0 and tracker(33) is 0x80700420. Ids
    // below 0x800 stay clear of trigger_object.
    return 0x80700000u + 0x20 * id;
}
constexpr uint32_t trigger_object = 0x80710000u;

// Just the tag and the slot are filled in; the argument words stay zero. Because the entry sits in
// the common log, a check that a tag received no calls also covers asset acquisitions of that
// type.
inline void logged_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    test::spies::SpyCall call{};
    call.tag = args.word(0);
    call.slot = args.word(1);
    test::spies::spy_calls().push_back(call);
    game::kit::return_unsigned(ctx, 0);
}

} // namespace track_04_world

class Track04World : public EngineWorld {
protected:
    Track04World()
        : Track04World(std::set<uint32_t>(std::begin(track_04_world::tags), std::end(track_04_world::tags))) {}
    /// A world with only the given neighbours as spies (the program's module for the others).
    explicit Track04World(std::set<uint32_t> spied) : EngineWorld(std::move(spied)) {
        main_segment_stand_ins_ = {
            {game::main_segment::qzAssetAcquire_address, track_04_world::logged_asset_acquire, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        namespace w = tk04::module_words;
        // plyr and race are left out although they are spied: tests acquire them when they want
        // those modules present, and so can also try the module's behaviour without them.
        for (const auto& [tag, word] :
             {std::pair{four_cc("DOBJ"), w::display_objects}, {four_cc("EMIT"), w::emitters},
              {four_cc("FMTX"), w::float_matrices}, {four_cc("GMGR"), w::graphics_manager},
              {four_cc("MODL"), w::models}, {four_cc("TERR"), w::terrain}, {four_cc("JANM"), w::joint_animation},
              {four_cc("udyn"), w::dynamics}, {four_cc("isct"), w::collision_queries},
              {four_cc("UPFX"), w::particle_effects}, {four_cc("sndm"), w::sound_manager},
              {four_cc("misc"), w::utility}, {four_cc("scen"), w::scene}, {four_cc("scrn"), w::screen},
              {four_cc("lght"), w::scene_lights}, {four_cc("rply"), w::replay},
              {four_cc("envm"), w::environment_zones}, {four_cc("caud"), w::car_audio},
              {four_cc("esnd"), w::environment_sound}}) {
            ram.write_u32(word, acquire(tag));
        }
        // The record is zeroed, so a field that a test does not write reads as 0. Its address can
        // be stored in the scene's table just below because the loop above has already written
        // w::scene.
        scene_record_ = alloc(0x40);
        for (uint32_t k = 0; k < 0x40; k += 4) {
            ram.write_u32(scene_record_ + k, 0);
        }
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(w::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        behave_as_neighbours();
        set_global(game::main_segment::game_globals::current_game_state, 5);
        set_global(game::main_segment::game_globals::players, 1);
        set_frame_time(0.1f);
    }

    // Resetting both counters gives the same handles and instance numbers after each load. The log
    // is cleared first, so afterwards it holds what the set-up did. free_objects_ is deliberately
    // not touched and keeps the value a test gave it.
    void load() {
        spy_calls().clear();
        next_handle_ = 40;
        next_instance_ = 100;
        table_ = acquire(track_04_world::tk04_tag);
        ASSERT_NE(table_, 0u);
    }
    // tk04 goes first, then the three modules that its set-up acquired, which keeps acquisitions
    // and releases balanced over repeated loads.
    void unload() {
        release(track_04_world::tk04_tag);
        for (const uint32_t tag : {four_cc("tdta"), four_cc("trig"), four_cc("volt")}) {
            release(tag);
        }
    }
    void frame() { call_slot(table_, tk04::slot::update); }
    // Calls an internal routine by its offset in the image, with the address worked out anew
    // because the module moves between loads. Arguments are passed as words in order, so a float
    // has to be given as its bit pattern.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(tk04::module.address_of(offset));
    }

    void set_global(uint32_t field, int32_t value) {
        ram.write_u32(game::main_segment::game_globals::record + field, static_cast<uint32_t>(value));
    }
    void set_frame_time(float seconds) {
        ram.write_u32(game::main_segment::game_globals::record + game::main_segment::game_globals::frame_time,
                      bits(seconds));
    }
    uint32_t cell(uint32_t offset) { return word(tk04::module.address_of(offset)); }
    float cell_f32(uint32_t offset) { return float_at(tk04::module.address_of(offset)); }
    // The cast keeps the sign: a stored 0xFFFF reads as -1, the waiting state of the props.
    int16_t cell_s16(uint32_t offset) { return static_cast<int16_t>(ram.read_u16(tk04::module.address_of(offset))); }
    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(track_04_world::tk04_tag, offset)); }
    /// The translation of the root matrix DOBJ keeps for an object.
    std::array<float, 3> root_translation(uint32_t handle) {
        // The translation is in elements 12 to 14. An object whose root matrix was never set gets
        // a zero matrix here, not an identity.
        const auto& m = roots_[handle];
        return {m[12], m[13], m[14]};
    }

    uint32_t table_ = 0;
    uint32_t scene_record_ = 0;
    int free_objects_ = 100;
    uint32_t next_handle_ = 40;
    uint32_t next_instance_ = 100;
    std::map<uint32_t, std::array<float, 16>> roots_;
    std::vector<uint32_t> players_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> inside_; // (kind, index) -> the tracker holding it

private:
    void behave_as_neighbours() {
        namespace dobj_slot = game::engine::display_objects::slot;
        auto& b = spy_behaviours();
        b[{four_cc("volt"), game::tracks::volume_tests::slot::add_volume}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, track_04_world::tracker(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // The key is (kind, index) and the value is one tracker, so a viewer or car can be inside
        // one volume at a time. The fourth argument is ignored.
        b[{four_cc("volt"), game::tracks::volume_tests::slot::query}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto found = inside_.find({args.word(1), args.word(2)});
            game::kit::return_unsigned(ctx, found != inside_.end() && found->second == args.word(0) ? 1 : 0);
        };
        // The count drops on failed requests too and may go negative, but a handle number is used
        // up only on success.
        b[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, free_objects_-- > 0 ? next_handle_++ : game::engine::display_objects::no_object);
        };
        // Joint 0 is the root and the only one kept; matrices set for other joints are dropped.
        b[{four_cc("DOBJ"), dobj_slot::set_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (args.word(1) == 0) {
                for (uint32_t k = 0; k < 16; ++k) {
                    roots_[args.word(0)][k] = game::kit::guest_f32(rdram, args.word(2) + 4 * k);
                }
            }
        };
        // The joint argument is not looked at: a request for any joint gets the root matrix.
        b[{four_cc("DOBJ"), dobj_slot::get_joint_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto& m = roots_[args.word(0)];
            for (uint32_t k = 0; k < 16; ++k) {
                game::kit::guest_put_f32(rdram, args.word(2) + 4 * k, m[k]);
            }
        };
        b[{four_cc("FMTX"), game::engine::float_matrices::slot::identity}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(0);
            for (uint32_t k = 0; k < 16; ++k) {
                // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
                game::kit::guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
        };
        b[{four_cc("UPFX"), game::effects::particle_effects::slot::start}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_instance_++);
        };
        b[{four_cc("sndm"), game::engine::sound_manager::slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 0.5f);
        };
        b[{four_cc("trig"), game::tracks::triggers::slot::create_object}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, track_04_world::trigger_object);
        };
        // The position in players_ is the channel. Beyond the end the answer is 0, which is how a
        // test presents a player without a record.
        b[{four_cc("plyr"), game::vehicle::player::slot::player_of_channel}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t i = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, i < players_.size() ? players_[i] : 0);
        };
    }
};

} // namespace engine_test
