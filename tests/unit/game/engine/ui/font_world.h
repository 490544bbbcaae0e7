#pragma once
// A world for the font module: FONT, QZFT and CBCK from the synthetic image, spies in the
// places of GMGR (the display-list cursor word, a frame-opening list made with the real
// CBCK and a 240-line screen) and STAT, and STRG and SPRT both as spies (STRG answering its
// character search and length as the string module does) or both the program's own. The
// asset directory holds the fonts a fixture gives as 'QZFT' ids, the synthetic image's
// font first.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/engine_heap_layout.h"
#include "synthetic_rom/font_file.h"

namespace engine_test {

constexpr uint32_t font_tag = four_cc("FONT");
constexpr uint32_t font_asset_tag = four_cc("QZFT");
constexpr uint32_t strings_tag = four_cc("STRG");

/// The synthetic image's font is 'QZFT' id 0 of these worlds.
constexpr uint32_t image_font_id = 0;

/// The engine heap's free list, block by block: (address, size).
inline std::vector<std::pair<uint32_t, uint32_t>> free_blocks(uint8_t* rdram) {
    namespace heap = game::main_segment::heap;
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (uint32_t at = game::kit::guest_word(rdram, heap::free_head); at != 0;
         at = game::kit::guest_word(rdram, at + heap::node_next)) {
        blocks.emplace_back(at, game::kit::guest_word(rdram, at + heap::node_size));
    }
    return blocks;
}

/// STRG's character search and length over guest memory: a search for 0 finds nothing.
inline void stand_in_strings() {
    namespace strg = game::engine::strings::slot;
    spy_behaviours()[{strings_tag, strg::find_char}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        const auto c = static_cast<uint8_t>(args.word(1));
        uint32_t found = 0;
        for (uint32_t at = args.word(0); c != 0; ++at) {
            const uint8_t byte = game::kit::guest_u8(rdram, at);
            if (byte == c) {
                found = at;
                break;
            }
            if (byte == 0) {
                break;
            }
        }
        game::kit::return_unsigned(ctx, found);
    };
    spy_behaviours()[{strings_tag, strg::length}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t text = game::kit::Arguments(rdram, ctx).word(0);
        uint32_t n = 0;
        while (game::kit::guest_u8(rdram, text + n) != 0) {
            ++n;
        }
        game::kit::return_unsigned(ctx, n);
    };
}

class FontWorld : public EngineWorld {
protected:
    /// `real_text_path`: the program's STRG and SPRT measure and draw; otherwise spies stand in.
    explicit FontWorld(bool real_text_path = false)
        : EngineWorld(spied(real_text_path)), real_text_path_(real_text_path) {}

    static std::set<uint32_t> spied(bool real_text_path) {
        std::set<uint32_t> tags = {four_cc("GMGR"), four_cc("STAT")};
        if (!real_text_path) {
            tags.insert({strings_tag, four_cc("SPRT")});
        }
        return tags;
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts = {synthetic_rom::font::write_font_file()};
        fonts.insert(fonts.end(), font_files_.begin(), font_files_.end());
        return {{font_asset_tag, fonts}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        namespace gmgr = game::engine::graphics_manager::slot;
        const uint32_t callbacks = acquire(four_cc("CBCK"));
        ASSERT_NE(callbacks, 0u);
        frame_list_ = call_slot(callbacks, game::engine::callback_lists::slot::create, {4}).v0;
        cursor_word_ = alloc(8);
        list_start_ = alloc(list_bytes);
        ram.write_u32(cursor_word_, list_start_);
        const uint32_t cell = cursor_word_, frame_list = frame_list_;
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_list_cursor}] = [cell](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cell);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_callback_list}] = [frame_list](uint8_t* rdram,
                                                                                 trelic_context* ctx) {
            game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == 1 ? frame_list : 0);
        };
        spy_behaviours()[{four_cc("GMGR"), gmgr::get_screen_height}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_height_);
        };
        if (!real_text_path_) {
            stand_in_strings();
        }
    }

    /// Loads FONT; its export table.
    uint32_t load_font_module() {
        font_ = acquire(font_tag);
        EXPECT_NE(font_, 0u);
        return font_;
    }
    game::kit::CallResult font_slot(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(font_, slot, words);
    }
    game::kit::GuestRecord cells() { return game::engine::font::module.cells(rdram()); }
    game::kit::GuestRecord queued(uint32_t k) {
        return game::engine::font::module.record(rdram(),
                                                 game::engine::font::state::text_queue + k * game::engine::font::text::record_bytes);
    }
    /// A text in guest memory; its address.
    uint32_t guest_text(const std::string& text) {
        const uint32_t at = alloc(static_cast<uint32_t>(text.size()) + 1);
        for (size_t k = 0; k < text.size(); ++k) {
            ram.write_u8(at + static_cast<uint32_t>(k), static_cast<uint8_t>(text[k]));
        }
        ram.write_u8(at + static_cast<uint32_t>(text.size()), 0);
        return at;
    }
    void set_scale(float x, float y) {
        caller().double_precision(x).double_precision(y).call_export(font_, game::engine::font::slot::set_scale);
    }
    /// Runs the graphics manager's frame-opening list.
    void start_frame() { call_slot(get(four_cc("CBCK")), game::engine::callback_lists::slot::run, {frame_list_, 0}); }

    static constexpr uint32_t list_bytes = 0x8000;
    /// Fonts of 'QZFT' ids 1, 2, ..., set before SetUp.
    std::vector<module_test::ModuleSlot> font_files_;
    uint32_t screen_height_ = 240;
    bool real_text_path_ = false;
    uint32_t font_ = 0;
    uint32_t frame_list_ = 0;
    uint32_t cursor_word_ = 0;
    uint32_t list_start_ = 0;
};

} // namespace engine_test
