#pragma once
// A world for the pause module: the engine world with paus loaded from the synthetic image
// (its pages, items, handler table, texts and timers) and every module it calls as a spy
// in its word of the main data's module slot table, the scalar math module real. The menu
// module's spy answers the input code, the direction and the first selectable item the
// test sets; the controller's spy answers each port's presence, the pak status, the file
// it finds and the write's result; the font's spy answers a line height of 11 and a width
// of 40 for every text.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "game/race/pause.h"

namespace pause_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace paus = game::race::pause;
namespace paus_state = game::race::pause::state;
namespace paus_globals = game::race::pause::globals;
namespace paus_words = game::race::pause::slot_words;
namespace menu_slot = game::front_end::menu::slot;
namespace cont_slot = game::engine::controller::slot;

/// What the spies answer, set by the tests.
struct SpyAnswers {
    uint32_t input_code = 0;      // menu: confirm_or_back
    uint32_t direction = 0;       // menu: horizontal_direction
    int32_t first_selectable = 0; // menu: first_normal_item
    uint32_t present_ports = 0xF; // CONT: bit n set while controller n is present
    uint32_t pak_status = 0;      // CONT: get_pak_flags
    int32_t found_file = 0;       // CONT: pak_find_file
    uint32_t write_result = 0;    // CONT: write_file
};
inline SpyAnswers& answers() {
    static SpyAnswers a;
    return a;
}

/// The modules the pause module finds in their words of the main data's module slot table.
inline std::vector<std::pair<uint32_t, uint32_t>> pause_neighbour_words() {
    return {{four_cc("CONT"), paus_words::controller},
            {four_cc("FONT"), paus_words::font},
            {four_cc("GMGR"), paus_words::graphics_manager},
            {four_cc("STRG"), paus_words::strings},
            {four_cc("TEXT"), paus_words::texture_binding},
            {four_cc("MATH"), paus_words::scalar_math},
            {four_cc("STAT"), paus_words::render_state},
            {four_cc("sndm"), paus_words::sound_manager},
            {four_cc("scen"), paus_words::scene},
            {four_cc("rply"), paus_words::replay}};
}

class PauseWorld : public engine_test::EngineWorld {
public:
    static std::set<uint32_t> spied() {
        return {four_cc("menu"), four_cc("FONT"), four_cc("STAT"), four_cc("sndm"), four_cc("CONT"),
                four_cc("STRG"), four_cc("GMGR"), four_cc("TEXT"), four_cc("rply"), four_cc("scen"),
                four_cc("resu"), four_cc("race"), four_cc("batl")};
    }

protected:
    static constexpr uint32_t line_height = 11;
    static constexpr uint32_t text_width = 40;

    PauseWorld() : PauseWorld(spied()) {}
    /// With other spies, the modules left out of them answering for real.
    explicit PauseWorld(std::set<uint32_t> spies) : EngineWorld(std::move(spies)) {}

    void SetUp() override {
        EngineWorld::SetUp();
        answers() = SpyAnswers{};
        for (const auto& [tag, word] : pause_neighbour_words()) {
            if (unpublished_.contains(tag)) {
                continue;
            }
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
        ram.write_u32(paus_globals::next_game_state, static_cast<uint32_t>(-1));
        ram.write_u32(paus_globals::players, 1);
        ram.write_u32(paus_globals::current_game_state, 5);

        namespace font_slot = game::engine::font::slot;
        auto& behave = spy_behaviours();
        const auto answer = [](auto value) {
            return [value](uint8_t*, trelic_context* ctx) { game::kit::return_unsigned(ctx, value()); };
        };
        behave[{four_cc("FONT"), font_slot::get_line_height}] = answer([] { return line_height; });
        behave[{four_cc("FONT"), font_slot::get_text_width}] = answer([] { return text_width; });
        behave[{four_cc("menu"), menu_slot::confirm_or_back}] = answer([] { return answers().input_code; });
        behave[{four_cc("menu"), menu_slot::horizontal_direction}] = answer([] { return answers().direction; });
        behave[{four_cc("menu"), menu_slot::first_normal_item}] =
            answer([] { return static_cast<uint32_t>(answers().first_selectable); });
        behave[{four_cc("CONT"), cont_slot::is_present}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t port = game::kit::Arguments(rdram, ctx).word(0);
            game::kit::return_unsigned(ctx, (answers().present_ports >> port) & 1u);
        };
        behave[{four_cc("CONT"), cont_slot::get_pak_flags}] = answer([] { return answers().pak_status; });
        behave[{four_cc("CONT"), cont_slot::pak_find_file}] =
            answer([] { return static_cast<uint32_t>(answers().found_file); });
        behave[{four_cc("CONT"), cont_slot::write_file}] = answer([] { return answers().write_result; });
    }

    /// Loads the module for `state` (the game's state change).
    void load(int32_t state = 5) {
        ram.write_u32(paus_globals::current_game_state, static_cast<uint32_t>(state));
        block_ = acquire(paus::module.tag());
        ASSERT_NE(block_, 0u);
        image_ = image_of(paus::module.tag(), block_);
    }
    uint32_t cell(uint32_t offset) const { return image_ + offset; }
    game::kit::CallResult pause_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// Calls the routine at `offset` of the module's image.
    void run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, image_ + offset, words);
    }

    uint32_t current_page() { return ram.read_u32(cell(paus_state::current_page)); }
    void show(uint32_t page_offset) { ram.write_u32(cell(paus_state::current_page), cell(page_offset)); }
    uint32_t first_list(uint32_t page_offset) { return ram.read_u32(cell(page_offset) + paus::page::lists); }
    uint32_t item(uint32_t page_offset, int32_t index) {
        return ram.read_u32(first_list(page_offset) + paus::list::items) +
               static_cast<uint32_t>(index) * paus::item::bytes;
    }
    int16_t cursor(uint32_t page_offset) {
        return static_cast<int16_t>(ram.read_u16(first_list(page_offset) + paus::list::cursor));
    }
    void set_cursor(uint32_t page_offset, int16_t value) {
        ram.write_u16(first_list(page_offset) + paus::list::cursor, static_cast<uint16_t>(value));
    }
    int16_t item_state(uint32_t page_offset, int32_t index) {
        return static_cast<int16_t>(ram.read_u16(item(page_offset, index) + paus::item::state));
    }
    int16_t item_handler(uint32_t page_offset, int32_t index) {
        return static_cast<int16_t>(ram.read_u16(item(page_offset, index) + paus::item::handler));
    }
    int32_t next_state() { return static_cast<int32_t>(ram.read_u32(paus_globals::next_game_state)); }
    uint8_t latch(uint32_t which) { return ram.read_u8(cell(paus_state::latches + which)); }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    /// The text of the three-word table at image offset `table` for `language`.
    std::string table_text(uint32_t table, uint32_t language) {
        return text_at(ram.read_u32(cell(table + 4 * language)));
    }
    /// The texts the menu module was asked to draw, in order.
    std::vector<std::string> drawn_texts() {
        std::vector<std::string> texts;
        for (const SpyCall& call : calls_to(four_cc("menu"), menu_slot::draw_text)) {
            texts.push_back(text_at(call.word(7)));
        }
        return texts;
    }

    /// Modules SetUp leaves to the test to load and publish, set before SetUp.
    std::set<uint32_t> unpublished_;
    uint32_t block_ = 0;
    uint32_t image_ = 0;
};

} // namespace pause_test
