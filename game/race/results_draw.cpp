// The results' drawing once a frame: the page of the current state, the pause module's page
// in the menu states, and the two message screens: the finale (three lines and a cheer) and
// the series result (one line for a won series, two lines and a random cheer otherwise).
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/race/pause.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_draw_cpp {

using namespace game::race::results;
using game::kit::guest_s32;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace paus_slot = game::race::pause::slot;
namespace rs = results_state;

// The finale's one sound: its number, the whole volume word and the rate passed to play_handle.
constexpr uint32_t cheer_sound = 168;
constexpr uint32_t full_volume = 0x7FFF;
constexpr float cheer_rate = 0.5f;
// Screen y grows upwards here, so the finale's title at 140 stands above the two lines that start
// from 120.
constexpr int32_t finale_title_y = 140;
constexpr int32_t message_y = 120;
constexpr int32_t line_gap = 4;

/// The font of the message lines: font 1 for language 0, font 11 for the others.
uint32_t message_font(const Page& page) { return page.language() == 0 ? 1 : 11; }

// Centring is done by hand: half the text width is taken from centre_x and half the line height
// from the wanted y. text_width and line_height take no font, so select_font must come before
// either is asked.
void draw_finale(const Page& page) {
    const game::kit::GuestRecord& s = page.cells();
    page.select_font(0);
    const uint32_t title = page.word(state::finale_texts);
    const int32_t title_width = page.text_width(title);
    page.draw_text(centre_x - title_width / 2, finale_title_y - page.line_height() / 2, 0, orange, title);

    const uint32_t font = message_font(page);
    page.select_font(font);
    // With a line height of 20 the first line is drawn at 120 - 10 = 110 and the second at 110 -
    // 20 - 4 = 86.
    int32_t y = message_y - page.line_height() / 2;
    page.draw_centred(centre_x, y, font, cyan, page.word(state::finale_texts + 12));
    y = y - page.line_height() - line_gap;
    page.draw_centred(centre_x, y, font, cyan, page.word(state::finale_texts + 24));
    page.flush();

    // A one-shot flag: the screen is drawn again each frame, and clearing the flag after the call
    // keeps the cheer from starting anew on the next one.
    if (s.u32(state::cheer_pending) != 0) {
        const float unit = slot_call(page.rdram(), page.ctx(), slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
        // The stored volume is scaled by the manager's current factor. Both floats travel as their
        // bit patterns because the argument list holds 32-bit words; a numeric cast would pass a
        // different value.
        slot_call(page.rdram(), page.ctx(), slot_words::sound_manager, sndm_slot::play_handle,
                  {page.cell_address(state::cheer_handle), cheer_sound, full_volume,
                   std::bit_cast<uint32_t>(s.f32(state::cheer_volume) * unit), std::bit_cast<uint32_t>(cheer_rate)});
        s.set_u32(state::cheer_pending, 0);
    }
}

// Rank 0 is first place and gets the single line; other ranks get two. The cue call is made on
// each frame drawn, with no flag here such as cheer_pending in draw_finale.
void draw_series_result(const Page& page) {
    if (page.global(globals::player_rank) == 0) {
        page.select_font(0);
        const uint32_t text = page.word(state::no_rank_text);
        const int32_t width = page.text_width(text);
        const int32_t h = page.line_height();
        page.draw_text(centre_x - width / 2, message_y - h / 2, 0, cyan, text);
        module.call(page.rdram(), page.ctx(), resu_playEndCue_offset, {});
    } else {
        const uint32_t font = message_font(page);
        page.select_font(font);
        const uint32_t first = page.word(state::rank_texts);
        // The pair straddles y 120: with a line height of 12 the first line goes to 132 and the
        // second to 108.
        const int32_t first_width = page.text_width(first);
        page.draw_text(centre_x - first_width / 2, message_y + page.line_height(), font, cyan, first);
        const uint32_t second = page.word(state::rank_texts + 12);
        const int32_t second_width = page.text_width(second);
        page.draw_text(centre_x - second_width / 2, message_y - page.line_height(), font, cyan, second);
        neighbours.call(page.rdram(), page.ctx(), state::pause_module, paus_slot::play_random_cue, {});
    }
    page.flush();
}

TRELIC_FUNC void resu_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Page page(rdram, ctx);
    const auto own = [&](uint32_t offset) { module.call(rdram, ctx, offset, {}); };
    // The state is read once, so a page that changes it while drawing affects the next frame's
    // choice, not this one.
    switch (guest_s32(rdram, globals::results_state)) {
    case rs::name_entry: own(resu_drawNameEntry_offset); break;
    case rs::best_times: own(resu_drawTrackRecords_offset); break;
    case rs::summary: own(resu_drawSummaryPage_offset); break;
    // A series race shows the players' table; the other race kinds share the plain one.
    case rs::table:
        own(guest_s32(rdram, globals::race_kind) == kind::series ? resu_drawPlayersResultsTable_offset
                                                                 : resu_drawResultsTable_offset);
        break;
    case rs::standings: own(resu_drawStandingsPage_offset); break;
    case rs::dim_panel: own(resu_drawDimPanel_offset); break;
    case rs::menu:
    case rs::save_menu: neighbours.call(rdram, ctx, state::pause_module, paus_slot::draw, {}); break;
    case rs::finale: draw_finale(page); break;
    case rs::series_result: draw_series_result(page); break;
    default: break; // 0, 1, 11 and values past 12 draw nothing
    }
}

} // namespace results_draw_cpp
