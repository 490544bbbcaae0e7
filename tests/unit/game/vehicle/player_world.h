#pragma once
// A world for the player module: the engine world with plyr loaded from the synthetic
// image (its odd formats, constants, texture ids and HUD tables in its data), the real
// STRG formatting its texts, and every other module it calls as a spy: motn, cara and
// resu, which its entry acquires, and the rest in their words of the main data's module
// slot table. The spies answer as the neighbours would where the module reads their
// answers: a car motion record with its body and handling block, a camera on channel 1,
// a car object, a tracker, car audio, a scene record with its start table, a track
// cursor that a path places, ground below the car. The texture acquisitions and the
// profiling sections stand in at their main-segment addresses.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/profiling.h"
#include "game/vehicle/player_calls.h"

namespace vehicle_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace plyr = game::vehicle::player;
namespace plyr_state = game::vehicle::player::state;
namespace plyr_record = game::vehicle::player::record;
namespace plyr_globals = game::vehicle::player::globals;
namespace plyr_words = game::vehicle::player::module_words;
namespace motion = game::vehicle::car_motion::car;

/// What the main-segment stand-ins saw and answer.
struct PlayerMainSegment {
    // In the order of the requests, repeated ones included.
    std::vector<std::pair<uint32_t, uint32_t>> acquired_assets; // (type, id)
    std::vector<std::string> profile_names;
    std::vector<std::pair<char, int32_t>> profile_events; // ('+' start or '-' stop, slot)
    uint32_t sizing_texture = 0;                           // answered for the one-player sizing texture
};

inline PlayerMainSegment& player_main_segment() {
    static PlayerMainSegment calls;
    return calls;
}

// Notes each request, then answers 0 for all but texture 251, which gets whatever the test has put
// in sizing_texture.
inline void player_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    player_main_segment().acquired_assets.emplace_back(args.word(0), args.word(1));
    const bool sizing = args.word(0) == four_cc("QZTX") && args.word(1) == 251;
    game::kit::return_unsigned(ctx, sizing ? player_main_segment().sizing_texture : 0);
}
// Copies the zero-ended name out of guest memory and answers a slot number counted after the name
// is added: 21 for the first section, 22 for the second. Starts and stops can so be matched to
// names by their order.
inline void player_profile_add(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t name = game::kit::Arguments(rdram, ctx).word(0);
    std::string text;
    for (uint32_t at = name; game::kit::guest_u8(rdram, at) != 0; ++at) {
        text += static_cast<char>(game::kit::guest_u8(rdram, at));
    }
    player_main_segment().profile_names.push_back(text);
    game::kit::return_signed(ctx, 20 + static_cast<int32_t>(player_main_segment().profile_names.size()));
}
// Start and stop append to the same list, so a test can check their nesting and not just their
// number.
inline void player_profile_start(uint8_t* rdram, trelic_context* ctx) {
    player_main_segment().profile_events.emplace_back('+', game::kit::Arguments(rdram, ctx).signed_word(0));
}
inline void player_profile_stop(uint8_t* rdram, trelic_context* ctx) {
    player_main_segment().profile_events.emplace_back('-', game::kit::Arguments(rdram, ctx).signed_word(0));
}

class PlayerWorld : public engine_test::EngineWorld {
protected:
    // An opaque value; what matters is that the module passes the same one on.
    static constexpr uint32_t display_object = 0x77;
    static constexpr int16_t camera_channel = 1;
    static constexpr uint32_t car_count = 6;
    // Makes widths easy to work out: a text of five characters is 35 wide.
    static constexpr uint32_t glyph_width = 7;

    /// The modules found through the main data's slot words, with their words.
    static constexpr std::pair<uint32_t, uint32_t> published[] = {
        {four_cc("CHAN"), plyr_words::view_channels},  {four_cc("CBCK"), plyr_words::callback_lists},
        {four_cc("DOBJ"), plyr_words::display_objects}, {four_cc("FMTX"), plyr_words::float_matrices},
        {four_cc("FONT"), plyr_words::font},            {four_cc("FVEC"), plyr_words::vectors},
        {four_cc("GMGR"), plyr_words::graphics},        {four_cc("STRG"), plyr_words::strings},
        {four_cc("STAT"), plyr_words::render_state},    {four_cc("udyn"), plyr_words::dynamics},
        {four_cc("isct"), plyr_words::collision},       {four_cc("sndm"), plyr_words::sound_manager},
        {four_cc("camm"), plyr_words::camera},          {four_cc("misc"), plyr_words::utility},
        {four_cc("scen"), plyr_words::scene},           {four_cc("caud"), plyr_words::car_audio},
        {four_cc("esnd"), plyr_words::environment_sound}};

    /// Every neighbour a spy; a world that draws takes FONT and CBCK out.
    static std::set<uint32_t> all_neighbours() {
        // aimd and tdta are spied but missing from the published list, so their words stay unset
        // by this class. A test that wants them writes the acquired handle itself.
        return {four_cc("motn"), four_cc("cara"), four_cc("resu"), four_cc("camm"), four_cc("caud"),
                four_cc("esnd"), four_cc("aimd"), four_cc("scen"), four_cc("tdta"), four_cc("DOBJ"),
                four_cc("CHAN"), four_cc("CBCK"), four_cc("isct"), four_cc("udyn"), four_cc("FVEC"),
                four_cc("misc"), four_cc("sndm"), four_cc("FONT"), four_cc("STAT"), four_cc("GMGR")};
    }

    explicit PlayerWorld(std::set<uint32_t> spied = all_neighbours()) : EngineWorld(std::move(spied)) {
        main_segment_stand_ins_ = {
            {game::main_segment::qzAssetAcquire_address, player_asset_acquire, true},
            {game::main_segment::qzProfAdd_address, player_profile_add, true},
            {game::main_segment::qzProfStart_address, player_profile_start, true},
            {game::main_segment::qzProfStop_address, player_profile_stop, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        // Clears the records before the first acquisition, so nothing of an earlier test is
        // counted.
        player_main_segment() = {};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            // The module finds a neighbour by reading this word, so it must hold the handle before
            // any code of the module runs.
            ram.write_u32(word, handle);
        }
        // A default of one player; load() writes the word again with its own count.
        ram.write_u32(plyr_globals::players, 1);

        scene_ = alloc(0x40);
        start_table_ = alloc(0x40);
        ram.write_u8(scene_ + 0x08, 5);   // terrain set
        ram.write_u32(scene_ + 0x0C, static_cast<uint32_t>(-1));
        ram.write_u8(scene_ + 0x13, 3);   // laps
        // The start table hangs off the scene record by address, so put_start_slot() can fill it
        // later without touching the record.
        ram.write_u32(scene_ + 0x24, start_table_);
        // scen's slot 11 is a data export: the scene record's address.
        ram.write_u32(ram.read_u32(plyr_words::scene) + 4 * plyr::scen_slot::scene_record, scene_);

        car_ = alloc(motion::size);
        params_ = alloc(0x1B0);
        // Links the handling block to the car record; a test changes a handling value through
        // params_ and the module meets it by way of the car.
        ram.write_u32(car_ + motion::params, params_);
        // This and the collision object are mere marks to recognise in spy arguments; they are not
        // addresses to read from.
        ram.write_u32(car_ + motion::dynamics_body, 0xB0D1);
        ram.write_u32(car_ + motion::collision_object, 0xC011);
        put_floats(car_ + motion::bound_radius, {2.625f});
        camera_ = alloc(0x150);
        ram.fill(camera_, 0x150, 0);
        // The channel is the halfword at the start of the camera record, so it must follow the
        // fill, which would erase it.
        ram.write_u16(camera_, static_cast<uint16_t>(camera_channel));
        car_object_ = alloc(0x420);
        tracker_ = alloc(0x1C);
        car_audio_ = alloc(0x20);
        audio_flag_ = alloc(8);
        callback_list_ = alloc(0x20);
        // An exported data slot holds an address instead of a routine. The table is found through
        // the published word, so this has to come after the loop above.
        ram.write_u32(ram.read_u32(plyr_words::car_audio) + 4 * plyr::caud_slot::view_changed_flag, audio_flag_);

        auto& behave = spy_behaviours();
        // For answers that stay the same: the value is copied when the spy is set up. Giving
        // camera_ or car_ a new address later does not change what is answered, unlike the lambdas
        // that capture the fixture.
        const auto answer = [&behave](uint32_t tag, uint32_t slot, uint32_t value) {
            behave[{tag, slot}] = [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value); };
        };
        answer(four_cc("DOBJ"), plyr::dobj_slot::alloc, display_object);
        answer(four_cc("camm"), plyr::camm_slot::create, camera_);
        answer(four_cc("motn"), plyr::motn_slot::create_car, car_);
        answer(four_cc("cara"), plyr::cara_slot::create_car, car_object_);
        answer(four_cc("cara"), plyr::cara_slot::car_count, car_count);
        answer(four_cc("aimd"), plyr::aimd_slot::add_racer, tracker_);
        answer(four_cc("caud"), plyr::caud_slot::create, car_audio_);
        // Reads position_ at each call, so a test can move the player up or down between frames.
        behave[{four_cc("aimd"), plyr::aimd_slot::race_position}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, position_);
        };
        // The result goes through the pointer in the third argument, not the return register.
        behave[{four_cc("CHAN"), plyr::chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(2)) = callback_list_;
        };
        // Words 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix, the indices divisible by 5.
        behave[{four_cc("FMTX"), plyr::fmtx_slot::identity}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(0);
            for (uint32_t k = 0; k < 16; ++k) {
                ram.write_u32(m + 4 * k, bits(k % 5 == 0 ? 1.0f : 0.0f));
            }
        };
        // Multiplies a row vector by the upper 3 by 3 part: component j is the sum of in[i] *
        // m[i][j], with rows 16 bytes apart. The vector {1, 0, 0} so yields the first row, and the
        // fourth row, the translation, plays no part. Each component is written before the next is
        // summed, so in and out must be separate vectors.
        behave[{four_cc("FMTX"), plyr::fmtx_slot::transform_vector}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t m = args.word(0), out = args.word(1), in = args.word(2);
            for (uint32_t j = 0; j < 3; ++j) {
                float sum = 0.0f;
                for (uint32_t i = 0; i < 3; ++i) {
                    sum += float_at(in + 4 * i) * float_at(m + 16 * i + 4 * j);
                }
                ram.write_u32(out + 4 * j, bits(sum));
            }
        };
        // Writes the length, the angle in the xy plane and the elevation above that plane, not the
        // angle from the pole. For (3, 4, 0) these are 5, about 0.927 and 0; for (0, 0, 1) they
        // are 1, 0 and a quarter turn.
        behave[{four_cc("misc"), plyr::misc_slot::cartesian_to_spherical}] = [this](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The calling convention passes the first two floats in float registers and the third
            // as raw bits in an integer register, hence the cast for z.
            const float x = args.single(0), y = args.single(1), z = std::bit_cast<float>(args.word(2));
            ram.write_u32(args.word(3), bits(std::sqrt(x * x + y * y + z * z)));
            ram.write_u32(args.word(4), bits(std::atan2(y, x)));
            ram.write_u32(args.word(5), bits(std::atan2(z, std::sqrt(x * x + y * y))));
        };
        behave[{four_cc("tdta"), plyr::track_slot::update_pos}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            ram.write_u32(args.word(0) + 4, args.word(1)); // the cursor stands at the distance it was sent to
        };
        // Copies all of track_frame_, 16 floats or 64 bytes, whatever distance the cursor stands
        // at.
        behave[{four_cc("tdta"), plyr::track_slot::track_frame}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            put_all(args.word(1), track_frame_);
        };
        // Without ground it answers 0 and leaves both outputs as they were, so the caller's own
        // values show through. With ground the normal is tilted but of length 1, as 0.36 + 0.64 =
        // 1.
        behave[{four_cc("isct"), plyr::isct_slot::terrain_height}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (ground_found_) {
                ram.write_u32(args.word(1), bits(ground_height_));
                put_floats(args.word(2), {0.0f, 0.6f, 0.8f});
            }
            game::kit::return_unsigned(ctx, ground_found_ ? 1 : 0);
        };
        // Selector 17 asks for the velocity; any other selector gets the spin.
        behave[{four_cc("udyn"), plyr::udyn_slot::get_body_vector}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            put_all(args.word(2), args.word(1) == 17 ? body_velocity_ : body_spin_);
        };
        behave[{four_cc("FVEC"), plyr::fvec_slot::length}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t v = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_single(ctx, std::sqrt(float_at(v) * float_at(v) + float_at(v + 4) * float_at(v + 4) +
                                                    float_at(v + 8) * float_at(v + 8)));
        };
        // Moves raw words, so each bit pattern arrives unchanged.
        behave[{four_cc("FVEC"), plyr::fvec_slot::copy}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < 3; ++k) {
                ram.write_u32(args.word(0) + 4 * k, ram.read_u32(args.word(1) + 4 * k));
            }
        };
        // The font keeps what it was asked to draw; a text is as wide as its characters.
        behave[{four_cc("FONT"), plyr::font_slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            drawn_.push_back({args.signed_word(0), args.signed_word(1), ram.read_string(args.word(2))});
        };
        // An empty text is 0 wide. Needs FONT to be a spy; a world that draws with the real font
        // gets real widths.
        behave[{four_cc("FONT"), plyr::font_slot::get_text_width}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, glyph_width * static_cast<uint32_t>(ram.read_string(text).size()));
        };
    }

    /// Loads the player module with `players` human players.
    void load(int32_t players = 1) {
        // The count goes in before the module is acquired, so it is there already when the
        // module's entry runs.
        ram.write_u32(plyr_globals::players, static_cast<uint32_t>(players));
        block_ = acquire(plyr::module.tag());
        ASSERT_NE(block_, 0u);
    }
    /// Unloads the module and loads it afresh (its data as the file has it) with `players`.
    void reload(int32_t players) {
        // The old copy has to go first, or the acquisition would not bring fresh data. Clearing
        // the records in between leaves those of the new load alone, with profile slots counted
        // from 21 again; it also sets sizing_texture back to 0.
        release(plyr::module.tag());
        player_main_segment() = {};
        load(players);
    }
    // Turns the handle from load() into the address the module's offsets count from. The address
    // may differ after reload(), so ask for it anew instead of keeping it.
    uint32_t image() const { return image_of(plyr::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    // Goes through the slot table, as another module would; block_ must be set by load() first.
    game::kit::CallResult plyr_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    // Bypasses the slot table and calls the code at an image offset, which reaches the module's
    // inner routines too.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    // Each player has 16 bytes, so player 2 starts at +32. The table's 0x40 bytes hold players 0
    // to 3.
    void put_start_slot(int32_t player, float a, float b, float c, float d) {
        put_floats(start_table_ + 16 * static_cast<uint32_t>(player), {a, b, c, d});
    }
    /// A record as the creation leaves it, for the follow-up and the panels.
    uint32_t create(int32_t player = 0) { return plyr_call(plyr::slot::create_player, {static_cast<uint32_t>(player)}).v0; }
    // Writes the floats one after another, 4 bytes apart. The target needs room for the whole
    // vector; an empty one writes nothing.
    void put_all(uint32_t address, const std::vector<float>& values) {
        for (const float value : values) {
            ram.write_u32(address, bits(value));
            address += 4;
        }
    }
    double f64_at(uint32_t address) { return game::kit::guest_f64(rdram(), address); }

    // One printed text with its position. The defaulted comparison lets a test compare drawn_ with
    // a whole expected list, order included.
    struct Drawn {
        int32_t x;
        int32_t y;
        std::string text;
        bool operator==(const Drawn&) const = default;
    };

    uint32_t block_ = 0;
    uint32_t scene_ = 0, start_table_ = 0;
    // Guest addresses, valid once SetUp has allocated them; tests write into these records
    // directly.
    uint32_t car_ = 0, params_ = 0, camera_ = 0, car_object_ = 0, tracker_ = 0, car_audio_ = 0, audio_flag_ = 0;
    uint32_t callback_list_ = 0;
    uint32_t position_ = 0;
    // Set to false, the ground query fails and ground_height_ is not used.
    bool ground_found_ = true;
    float ground_height_ = 0.0f;
    // Keep three values here and in body_spin_: the spy writes as many as the vector holds.
    std::vector<float> body_velocity_ = {0.0f, 0.0f, 0.0f};
    std::vector<float> body_spin_ = {0.0f, 0.0f, 0.0f};
    // All zeros, not an identity frame; a test that needs a direction or a place on the track
    // fills it in.
    std::vector<float> track_frame_ = std::vector<float>(16, 0.0f);
    // Grows with each print of the spied font and is not cleared between frames, so a test that
    // looks at one frame empties it first.
    std::vector<Drawn> drawn_;
};

} // namespace vehicle_test
