#pragma once
// A world for the results: the engine world with resu loaded from the synthetic image (its
// formats, thresholds, points and texts) and the real string module, every other module it
// calls as a spy: the font (a line height of 10, six pixels a character), the render state,
// the sound manager, the emitters, the scene (track slot 2), the replay module's pad (the
// buttons a test presses), the computer drivers (the finishing records a test gives), the
// menu module (the pages' rectangles and texts) and the pause module.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/ai/drivers.h"
#include "game/car/replay.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/race/pause.h"
#include "game/race/results.h"
#include "game/world/scene.h"

namespace race_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace resu = game::race::results;
namespace resu_state = game::race::results::state;
namespace resu_globals = game::race::results::globals;
namespace resu_words = game::race::results::slot_words;

/// A finishing record the computer drivers hand the results.
struct FinishRecord {
    float time;
    float distance;
    int16_t car;
    uint32_t name; // 0 for the player's car
};

/// A text a page drew through the menu module.
struct ResultsText {
    int32_t x, y;
    uint32_t font;
    uint32_t r, g, b, a;
    std::string text;
};

class ResultsWorld : public engine_test::EngineWorld {
public:
    static std::set<uint32_t> spied() {
        return {four_cc("FONT"), four_cc("STAT"), four_cc("sndm"), four_cc("EMIT"), four_cc("scen"),
                four_cc("rply"), four_cc("aimd"), four_cc("menu"), four_cc("paus")};
    }

protected:
    static constexpr int32_t line_height = 10;
    static constexpr int32_t character_width = 6;
    static constexpr uint32_t track_slot = 2;

    ResultsWorld() : EngineWorld(spied()) {}
    /// A world with its own spies, for tests that run some of the neighbours for real.
    explicit ResultsWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {}

    void SetUp() override {
        EngineWorld::SetUp();
        pressed_.clear();
        held_.clear();
        records_.clear();
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("FONT"), resu_words::font},         {four_cc("STAT"), resu_words::render_state},
            {four_cc("sndm"), resu_words::sound_manager}, {four_cc("EMIT"), resu_words::emitters},
            {four_cc("scen"), resu_words::scene},        {four_cc("rply"), resu_words::replay},
            {four_cc("aimd"), resu_words::drivers},      {four_cc("STRG"), resu_words::strings}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        // The results' words of the main data start clear, as after the boot.
        for (uint32_t a = resu_globals::results_state; a < resu_globals::race_flags + 0x20; a += 4) {
            ram.write_u32(a, 0);
        }
        ram.write_u16(resu_globals::replay, 0);
        ram.write_u32(resu_globals::language, 0);
        ram.write_u32(resu_globals::flags_expected, 0);
        ram.write_u32(resu_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(resu_globals::players, 1);
        ram.write_u32(resu_globals::opponent_count, 3);
        ram.write_u32(resu_globals::current_track, 4);
        ram.write_u32(resu_globals::voice_level, 5);
        track_title_ = alloc(16);
        write_text(track_title_, "VALLEY");
        ram.write_u32(resu_globals::track_title, track_title_);
        write_text(resu_globals::player_name, "ME");
        for (uint32_t i = 0; i < resu::track_record::places; ++i) {
            ram.write_u32(record_time(i), bits(60.0f + 10.0f * static_cast<float>(i)));
        }

        namespace font_slot = game::engine::font::slot;
        namespace rply_slot = game::car::replay::slot;
        auto& behave = spy_behaviours();
        drawn_.clear();
        // Texts are formatted into buffers the next text reuses: each is read as it is drawn.
        behave[{four_cc("menu"), game::front_end::menu::slot::draw_text}] = [this](uint8_t*, trelic_context*) {
            const SpyCall& c = spy_calls().back();
            drawn_.push_back({static_cast<int32_t>(c.word(0)), static_cast<int32_t>(c.word(1)), c.word(2), c.word(3),
                              c.word(4), c.word(5), c.word(6), text_at(c.word(7))});
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, line_height);
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [this](uint8_t*, trelic_context* ctx) {
            const uint32_t text = game::kit::Arguments(rdram(), ctx).word(0);
            game::kit::return_unsigned(ctx, character_width * static_cast<uint32_t>(text_at(text).size()));
        };
        behave[{four_cc("scen"), game::world::scene::slot::index_of_track}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, track_slot);
        };
        behave[{four_cc("rply"), rply_slot::button_pressed}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, pressed_.count({args.word(0), args.word(1)}) != 0 ? 1 : 0);
        };
        behave[{four_cc("rply"), rply_slot::button_held}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            game::kit::return_unsigned(ctx, held_.count({args.word(0), args.word(1)}) != 0 ? 1 : 0);
        };
        behave[{four_cc("rply"), rply_slot::stick_axis}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 0.0f);
        };
        behave[{four_cc("sndm"), game::engine::sound_manager::slot::get_volume_scale_a}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 1.0f);
        };
        behave[{four_cc("sndm"), game::engine::sound_manager::slot::get_volume_scale_b}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, 1.0f);
        };
        behave[{four_cc("aimd"), game::ai::drivers::slot::sort_finishers}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(0);
            for (size_t i = 0; i < records_.size(); ++i) {
                const uint32_t r = list + resu::car_result::bytes * static_cast<uint32_t>(i);
                ram.write_u32(r + resu::car_result::time, bits(records_[i].time));
                ram.write_u32(r + resu::car_result::distance, bits(records_[i].distance));
                ram.write_u16(r + resu::car_result::car, static_cast<uint16_t>(records_[i].car));
                ram.write_u32(r + resu::car_result::name, records_[i].name);
            }
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(records_.size()));
        };
    }

    void load() {
        block_ = acquire(resu::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(resu::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    game::kit::CallResult resu_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    game::kit::CallResult resu_call_time(uint32_t slot, float time) {
        return game::kit::GuestCall(rdram(), &ctx_).single(time).call_export(block_, slot);
    }
    /// One game frame as the race module runs the results: the update, then the draw.
    void frame(float frame_time) {
        ram.write_u32(resu_globals::frame_time, bits(frame_time));
        resu_call(resu::slot::update);
        resu_call(resu::slot::draw);
    }
    int32_t results_state() { return static_cast<int32_t>(ram.read_u32(resu_globals::results_state)); }
    int32_t next_state() { return static_cast<int32_t>(ram.read_u32(resu_globals::next_game_state)); }

    uint32_t record() const { return resu_globals::track_records + resu::track_record::bytes * track_slot; }
    uint32_t record_time(uint32_t place) const { return record() + resu::track_record::times + 4 * place; }
    uint32_t record_name(uint32_t place) const {
        return record() + resu::track_record::names + resu::track_record::name_bytes * place;
    }
    void write_text(uint32_t address, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            ram.write_u8(address + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
        }
        ram.write_u8(address + static_cast<uint32_t>(text.size()), 0);
    }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    /// A text of the image: word [language] of a table of three.
    std::string image_text(uint32_t table, uint32_t language = 0) { return text_at(ram.read_u32(cell(table + 4 * language))); }
    /// The texts drawn since the last `clear_drawn`, as they read when drawn.
    std::vector<ResultsText> drawn_texts() const { return drawn_; }
    void clear_drawn() { drawn_.clear(); }
    const ResultsText* find_text(const std::vector<ResultsText>& texts, const std::string& text) {
        for (const ResultsText& t : texts) {
            if (t.text == text) {
                return &t;
            }
        }
        return nullptr;
    }

    /// Buttons pressed (this frame, not the frame before) and held, by pad and mask.
    std::set<std::pair<uint32_t, uint32_t>> pressed_;
    std::set<std::pair<uint32_t, uint32_t>> held_;
    std::vector<FinishRecord> records_;
    std::vector<ResultsText> drawn_;
    uint32_t block_ = 0;
    uint32_t track_title_ = 0;
};

} // namespace race_test
