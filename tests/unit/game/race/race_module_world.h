#pragma once
// A world for the race module: the engine world with race loaded from the synthetic image
// (its odd factors, texts and tables) and every module it calls standing in as a spy, in
// its word of the main data's module slot table or taken by the race itself; the string
// module is the program's own, so formatted texts are real. The player module's spy makes
// up to four players, each with a motion record, a car and a view whose viewport is its
// quarter of the screen (the whole screen for one player). The font's spy answers a line
// height of 8 and a width of 6 a character; the menu's text calls are kept with their
// texts as they stood when drawn. The profiler and the asset directory stand in at their
// main-segment addresses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/profiling.h"
#include "game/race/race.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"

namespace race_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace rc = game::race::race;
namespace rc_state = game::race::race::state;
namespace rc_globals = game::race::race::globals;
namespace rc_words = game::race::race::slot_words;

/// What the main-segment stand-ins saw.
struct RaceMainSegment {
    std::vector<std::string> profile_names;
    std::vector<std::pair<uint32_t, uint32_t>> acquired_assets;
    std::vector<std::pair<uint32_t, uint32_t>> released_assets;
    int32_t next_handle = 21;
};
inline RaceMainSegment& race_main_segment() {
    static RaceMainSegment seen;
    return seen;
}
inline std::string race_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (char c; (c = static_cast<char>(game::kit::guest_u8(rdram, address))) != 0; ++address) {
        text += c;
    }
    return text;
}
inline void race_prof_add(uint8_t* rdram, trelic_context* ctx) {
    race_main_segment().profile_names.push_back(race_text(rdram, game::kit::Arguments(rdram, ctx).word(0)));
    game::kit::return_signed(ctx, race_main_segment().next_handle++);
}
inline void race_nothing(uint8_t*, trelic_context*) {}
inline void race_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    race_main_segment().acquired_assets.emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}
inline void race_asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    race_main_segment().released_assets.emplace_back(args.word(0), args.word(1));
}

/// A text the menu module was asked to draw.
struct DrawnText {
    int32_t x, y;
    uint32_t font;
    std::vector<uint32_t> colour;
    std::string text;
    bool operator==(const DrawnText&) const = default;
};
inline void PrintTo(const DrawnText& d, std::ostream* out) {
    *out << "(" << d.x << ", " << d.y << ", font " << d.font << ", \"" << d.text << "\")";
}
inline std::vector<DrawnText>& drawn_texts() {
    static std::vector<DrawnText> texts;
    return texts;
}

/// The profiler and the asset directory standing in at their main-segment addresses.
inline std::vector<game::sections::PlacedFunction> race_main_segment_stand_ins() {
    namespace ms = game::main_segment;
    return {{ms::qzProfAdd_address, race_prof_add, true},
            {ms::qzProfStart_address, race_nothing, true},
            {ms::qzProfStop_address, race_nothing, true},
            {ms::qzAssetAcquire_address, race_asset_acquire, true},
            {ms::qzAssetRelease_address, race_asset_release, true}};
}

/// The modules the race finds in their words of the main data's module slot table.
inline std::vector<std::pair<uint32_t, uint32_t>> race_neighbour_words() {
    return {{four_cc("MIDI"), rc_words::music_player},  {four_cc("CONT"), rc_words::controller},
            {four_cc("EMIT"), rc_words::emitters},      {four_cc("FMTX"), rc_words::matrices},
            {four_cc("FONT"), rc_words::font},          {four_cc("GMGR"), rc_words::graphics},
            {four_cc("MODL"), rc_words::models},        {four_cc("SPRT"), rc_words::sprites},
            {four_cc("STRG"), rc_words::strings},       {four_cc("MATH"), rc_words::scalar_math},
            {four_cc("STAT"), rc_words::render_state},  {four_cc("udyn"), rc_words::dynamics},
            {four_cc("ugui"), rc_words::gui_toolkit},   {four_cc("ggui"), rc_words::developer_menu},
            {four_cc("sndm"), rc_words::sound_manager}, {four_cc("camm"), rc_words::camera},
            {four_cc("misc"), rc_words::utility},       {four_cc("scen"), rc_words::scene},
            {four_cc("scrn"), rc_words::screen_layout}, {four_cc("rply"), rc_words::replay},
            {four_cc("caud"), rc_words::car_audio}};
}

class RaceWorld : public engine_test::EngineWorld {
public:
    static std::set<uint32_t> spied() {
        std::set<uint32_t> tags = {four_cc("plyr"), four_cc("motn"), four_cc("paus"), four_cc("cara"), four_cc("menu"),
                                   four_cc("resu"), four_cc("trig"), four_cc("airc"), four_cc("aimd"), four_cc("sndm"),
                                   four_cc("camm"), four_cc("scen"), four_cc("SPRT"), four_cc("scrn"), four_cc("GMGR"),
                                   four_cc("udyn"), four_cc("EMIT"), four_cc("MIDI"), four_cc("rply"), four_cc("caud"),
                                   four_cc("ggui"), four_cc("ugui"), four_cc("FONT"), four_cc("misc"), four_cc("CONT"),
                                   four_cc("MODL"), four_cc("MATH"), four_cc("STAT")};
        for (const uint32_t loader : asset_loaders()) {
            tags.insert(loader);
        }
        return tags;
    }
    static std::vector<uint32_t> asset_loaders() {
        return {four_cc("QZTP"), four_cc("QZTX"), four_cc("QZMD"), four_cc("QZTR"), four_cc("QZCT"),
                four_cc("QZAN"), four_cc("QZDS"), four_cc("QZBT"), four_cc("QZFT"), four_cc("QZRW"),
                four_cc("QZEN"), four_cc("QZTS"), four_cc("QZPX"), four_cc("QZTT"), four_cc("QZVL")};
    }

protected:
    static constexpr uint32_t line_height = 8;
    static constexpr uint32_t char_width = 6;
    static constexpr uint32_t track_slot = 3;

    RaceWorld() : RaceWorld(spied()) {}
    /// With other spies, the modules left out of them answering for real.
    explicit RaceWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {
        main_segment_stand_ins_ = race_main_segment_stand_ins();
    }

    void SetUp() override {
        EngineWorld::SetUp();
        race_main_segment() = {};
        drawn_texts().clear();
        for (const auto& [tag, word] : race_neighbour_words()) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        for (const uint32_t loader : asset_loaders()) {
            ASSERT_NE(acquire(loader), 0u);
        }
        scene_record_ = zeroed(0x100);
        // The scene module keeps its record's address in its export slot, as data.
        ram.write_u32(ram.read_u32(rc_words::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        for (uint32_t i = 0; i < 4; ++i) {
            Player p{zeroed(0x80), zeroed(0x700), zeroed(0x410), zeroed(0x200)};
            ram.write_u32(p.record + rc::player_record::motion, p.motion);
            ram.write_u32(p.record + rc::player_record::car, p.car);
            ram.write_u32(p.record + rc::player_record::view, p.view);
            ram.write_u32(p.record + rc::player_record::audio_a, 0xA0 + i);
            ram.write_u32(p.record + rc::player_record::audio_b, 0xB0 + i);
            players_.push_back(p);
        }
        ram.write_u32(rc_globals::players, 1);
        ram.write_u32(rc_globals::current_track, 17);
        ram.write_u32(rc_globals::race_kind, 0);
        ram.write_u32(rc_globals::results_state, 0);
        put_floats(rc_globals::frame_time, {0.25f});

        namespace font_slot = game::engine::font::slot;
        auto& behave = spy_behaviours();
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, char_width * static_cast<uint32_t>(race_text(rdram, text).size()));
        };
        behave[{four_cc("menu"), game::front_end::menu::slot::draw_text}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            drawn_texts().push_back({args.signed_word(0), args.signed_word(1), args.word(2),
                                     {args.word(3), args.word(4), args.word(5), args.word(6)},
                                     race_text(rdram, args.word(7))});
        };
        behave[{four_cc("scen"), game::world::scene::slot::index_of_track}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, track_slot);
        };
        behave[{four_cc("plyr"), game::vehicle::player::slot::create_player}] = [this](uint8_t* rdram,
                                                                                    trelic_context* ctx) {
            game::kit::return_unsigned(ctx, players_.at(game::kit::Arguments(rdram, ctx).word(0)).record);
        };
    }

    /// Heap bytes cleared, as the player and car modules' records start.
    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t k = 0; k < bytes; k += 4) {
            ram.write_u32(block + k, 0);
        }
        return block;
    }

    struct Player {
        uint32_t record, motion, car, view;
    };

    /// Sets each view's viewport: the whole screen for one player, quarters for more.
    void lay_out_views(uint32_t count) {
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t view = players_[i].view;
            const bool whole = count == 1;
            const int16_t x0 = whole ? 0 : static_cast<int16_t>(i % 2 * 160);
            const int16_t y0 = whole ? 0 : static_cast<int16_t>(i / 2 * 120);
            const int16_t x1 = static_cast<int16_t>(x0 + (whole ? 319 : 159));
            const int16_t y1 = static_cast<int16_t>(y0 + (whole ? 239 : 119));
            ram.write_u16(view + rc::player_view::x0, static_cast<uint16_t>(x0));
            ram.write_u16(view + rc::player_view::x1, static_cast<uint16_t>(x1));
            ram.write_u16(view + rc::player_view::y0, static_cast<uint16_t>(y0));
            ram.write_u16(view + rc::player_view::y1, static_cast<uint16_t>(y1));
        }
    }

    /// Loads the race for `players` players (the game module's state change runs its entry).
    void load(uint32_t players = 1, bool playback = false) {
        ram.write_u32(rc_globals::players, players);
        ram.write_u16(rc_globals::replay, playback ? 1 : 0);
        lay_out_views(players);
        block_ = acquire(rc::module.tag());
        ASSERT_NE(block_, 0u);
    }
    void unload() { release(rc::module.tag()); }
    uint32_t image() const { return image_of(rc::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    game::kit::CallResult race_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, image() + offset, words);
    }
    /// One frame as the game module runs the state: the update, then the draw.
    virtual void frame() {
        race_call(rc::slot::update, {0});
        race_call(rc::slot::draw);
    }
    /// Runs frames until `done` or the limit; true when done.
    template <typename Done>
    bool run_until(Done done, int limit) {
        for (int k = 0; k < limit; ++k) {
            if (done()) {
                return true;
            }
            ++frame_;
            frame();
        }
        return done();
    }

    /// The player module's stand-in for a race of `laps` laps of `lap_length`: once the race
    /// is on, each player's after-motion pass moves its car on at its speed (lap units a
    /// second) and, at the end of its last lap, gives it its place and finish message of
    /// `message_seconds` as the player module does, noting the frame and the race clock.
    void drive_laps(std::vector<float> speeds, int laps, float lap_length, float message_seconds) {
        speeds_ = std::move(speeds);
        finishers_ = 0;
        finish_frames_.clear();
        finish_clocks_.clear();
        spy_behaviours()[{four_cc("plyr"), game::vehicle::player::slot::update_after_motion}] =
            [this, laps, lap_length, message_seconds](uint8_t* rdram, trelic_context* ctx) {
                const uint32_t record = game::kit::Arguments(rdram, ctx).word(0);
                if (static_cast<int16_t>(ram.read_u16(rc_globals::race_phase)) != 0) {
                    return;
                }
                uint32_t i = 0;
                while (i + 1 < speeds_.size() && players_[i].record != record) {
                    ++i;
                }
                const uint32_t motion = players_[i].motion;
                const float progress = float_at(motion + rc::motion_record::progress) +
                                       speeds_[i] * float_at(rc_globals::frame_time);
                put_floats(motion + rc::motion_record::progress, {progress});
                if (progress >= static_cast<float>(laps) * lap_length &&
                    ram.read_u32(record + rc::player_record::place) == 0) {
                    ram.write_u32(record + rc::player_record::place, ++finishers_);
                    put_floats(record + rc::player_record::finish_timer, {message_seconds});
                    ram.write_u32(cell(rc_state::announcement_pending), 1);
                    finish_frames_.push_back(frame_);
                    finish_clocks_.push_back(float_at(rc_globals::race_clock));
                }
            };
    }
    int32_t phase() { return static_cast<int32_t>(ram.read_u32(cell(rc_state::phase))); }
    float timer() { return float_at(cell(rc_state::phase_timer)); }
    void set_timer(float t) { put_floats(cell(rc_state::phase_timer), {t}); }
    void set_phase(int32_t phase) { ram.write_u32(cell(rc_state::phase), static_cast<uint32_t>(phase)); }
    void set_camera_phase(uint32_t i, uint32_t value) {
        ram.write_u32(players_[i].view + rc::player_view::camera_phase, value);
    }

    /// The tag and slot of each spy call, for order checks.
    static std::vector<std::pair<uint32_t, uint32_t>> tags_and_slots(const std::vector<SpyCall>& calls) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : calls) {
            out.emplace_back(c.tag, c.slot);
        }
        return out;
    }

    uint32_t block_ = 0;
    uint32_t scene_record_ = 0;
    std::vector<Player> players_;
    int frame_ = 0;
    // What drive_laps saw: the players' speeds, the places given, and each finish's frame
    // and race clock, in finishing order.
    std::vector<float> speeds_;
    uint32_t finishers_ = 0;
    std::vector<int> finish_frames_;
    std::vector<float> finish_clocks_;
};

} // namespace race_test
