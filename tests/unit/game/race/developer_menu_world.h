#pragma once
// A world for the developer menu: the engine world with ggui loaded from the synthetic
// image (its short row labels, odd limits and dither tables) and every module it calls as
// a spy in its word of the main data's module slot table, the toolkit (ugui) among them
// only once the menu loads it. The utility module's row builders answer a new item and
// value record per row; the heap's free total and the asset acquisitions stand in at
// their main-segment addresses. The developer switch is on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/race/developer_menu.h"

namespace race_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace ggui = game::race::developer_menu;
namespace ggui_state = game::race::developer_menu::state;
namespace ggui_globals = game::race::developer_menu::globals;
namespace ggui_words = game::race::developer_menu::slot_words;

/// What the main-segment stand-ins saw and answer.
struct MenuMainSegment {
    std::vector<std::pair<uint32_t, uint32_t>> acquired_assets;
    uint32_t free_bytes = 1u << 20;
};

inline MenuMainSegment& menu_main_segment() {
    static MenuMainSegment calls;
    return calls;
}

inline void menu_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    menu_main_segment().acquired_assets.emplace_back(args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, 0);
}
inline void menu_free_total(uint8_t*, trelic_context* ctx) {
    game::kit::return_unsigned(ctx, menu_main_segment().free_bytes);
}

/// The module that stands in slot 61 (a per-state module; any spy serves).
constexpr uint32_t channel_hook_tag = four_cc("flag");

class DeveloperMenuWorld : public engine_test::EngineWorld {
protected:
    DeveloperMenuWorld()
        : EngineWorld({four_cc("ugui"),  four_cc("misc"), four_cc("CONT"), four_cc("EMIT"), four_cc("MIDI"),
                       four_cc("sndm"),  four_cc("AMGR"), four_cc("UDBG"), four_cc("FONT"), four_cc("scen"),
                       four_cc("plyr"),  four_cc("dled"), four_cc("UPFX"), four_cc("DOBJ"), four_cc("UENV"),
                       four_cc("TERR"),  four_cc("STAT"), four_cc("skid"), four_cc("rain"), four_cc("scrn"),
                       channel_hook_tag, four_cc("CHAN"), four_cc("CBCK"), four_cc("GMGR")}) {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, menu_asset_acquire, true},
                                   {game::main_segment::qzMemFreeTotal_address, menu_free_total, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        menu_main_segment() = {};
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("misc"), ggui_words::utility},         {four_cc("CONT"), ggui_words::controller},
            {four_cc("EMIT"), ggui_words::emitters},        {four_cc("MIDI"), ggui_words::music_player},
            {four_cc("sndm"), ggui_words::sound_manager},   {four_cc("AMGR"), ggui_words::audio_manager},
            {four_cc("UDBG"), ggui_words::debug_display},   {four_cc("FONT"), ggui_words::font},
            {four_cc("scen"), ggui_words::scene},           {four_cc("UPFX"), ggui_words::particle_effects},
            {four_cc("DOBJ"), ggui_words::display_objects}, {four_cc("UENV"), ggui_words::environment},
            {four_cc("TERR"), ggui_words::terrain},         {four_cc("STAT"), ggui_words::render_state},
            {four_cc("skid"), ggui_words::skid_marks},      {four_cc("rain"), ggui_words::rain},
            {four_cc("scrn"), ggui_words::screen},          {channel_hook_tag, ggui_words::channel_hook},
            {four_cc("CHAN"), ggui_words::channels},        {four_cc("CBCK"), ggui_words::callback_lists},
            {four_cc("GMGR"), ggui_words::graphics_manager}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        ram.write_u32(ggui_globals::dev_tools_enabled, 1);
        ram.write_u32(ggui_globals::next_game_state, static_cast<uint32_t>(-1));

        auto& behave = spy_behaviours();
        namespace misc_slot = game::front_end::utility::slot;
        behave[{four_cc("misc"), misc_slot::add_value_item}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            ++rows_made_;
            if (args.word(6) != 0) {
                ram.write_u32(args.word(6), value_record(rows_made_));
            }
            game::kit::return_unsigned(ctx, item_record(rows_made_));
        };
        behave[{four_cc("misc"), misc_slot::add_button_item}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, item_record(++rows_made_));
        };
    }

    /// The records the row builders answer for their n-th row (never dereferenced by the menu).
    static uint32_t item_record(uint32_t n) { return 0x80600000u + 0x100 * n; }
    static uint32_t value_record(uint32_t n) { return 0x80700000u + 0x100 * n; }

    void load() {
        block_ = acquire(ggui::module.tag());
        ASSERT_NE(block_, 0u);
        ram.write_u32(ggui_words::slot_word(39), block_);
    }
    uint32_t image() const { return image_of(ggui::module.tag(), block_); }
    uint32_t cell(uint32_t offset) const { return image() + offset; }
    game::kit::CallResult ggui_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    game::kit::CallResult routine(uint32_t address, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, address, words);
    }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    int32_t next_state() { return static_cast<int32_t>(ram.read_u32(ggui_globals::next_game_state)); }

    uint32_t block_ = 0;
    uint32_t rows_made_ = 0;
};

} // namespace race_test
