// The actions behind the menus' items: leave the pause, open a sub-page on top of the
// current one, restart, quit (keeping the track in an option byte for some menus), the next
// race of a series, and the empty handlers.
#include "game/car/replay.h"
#include "game/kit/four_cc.h"
#include "game/main_segment/module_directory.h"
#include "game/race/pause_calls.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace pause_actions_cpp {

using namespace game::race::pause;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace rply_slot = game::car::replay::slot;
namespace scen_slot = game::world::scene::slot;

// Carries out what a chosen menu item asks for, almost entirely by writing words the rest of the
// game reads. Leaving or restarting stores a value in the next-game-state word and returns, so
// nothing is torn down here. Opening a sub-page takes effect at once: the page becomes current and
// remembers the page below it, which is the link paus_goBack follows. The next race of a series
// also advances the series index, the track and the points before it requests the race state.
void request_state(uint8_t* rdram, int32_t state) {
    guest_word(rdram, globals::next_game_state) = static_cast<uint32_t>(state);
}
/// Puts the page at image offset `page_offset` on top of the current one, cursor on item 1.
void open_on_top(uint8_t* rdram, uint32_t page_offset) {
    const uint32_t opened = module.address_of(page_offset);
    // The parent has to be read before the current page changes; the other way round the page
    // would become its own parent and going back would never leave it.
    guest_word(rdram, opened + page::parent) = current_page(rdram);
    module.cells(rdram).set_u32(state::current_page, opened);
    set_cursor(rdram, first_list(rdram, opened), 1);
}
// True when the module lookup returns a nonzero handle for the tag. The array type admits exactly
// four characters and the terminator, so a tag of another length does not compile.
bool loaded(uint8_t* rdram, trelic_context* ctx, const char (&tag)[5]) {
    return game::kit::GuestCall(rdram, ctx)
               .word(game::kit::four_cc(tag))
               .call(game::main_segment::qzModuleGet_address)
               .v0 != 0;
}
// Only the low byte of the track word is kept, so a track number survives up to 255.
// `option_index` is a byte offset into the game options.
void quit_keeping_track(uint8_t* rdram, uint32_t option_index) {
    request_state(rdram, game_state::start);
    game::kit::guest_put_u8(rdram, globals::game_options + option_index,
                            static_cast<uint8_t>(guest_word(rdram, globals::current_track)));
}

TRELIC_FUNC void paus_noAction(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE} TRELIC_FUNC
    void paus_noAction2(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Asks for the opposite of the present pause flag: 0 sends 1, and a nonzero flag sends 0.
TRELIC_FUNC void paus_resume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::replay, rply_slot::request_pause,
              {guest_s16(rdram, globals::paused) == 0 ? 1u : 0u});
}

TRELIC_FUNC void paus_openPageA(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    open_on_top(rdram, state::page_a);
}
TRELIC_FUNC void paus_openPageB(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    open_on_top(rdram, state::page_b);
}
TRELIC_FUNC void paus_openPageC(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    mark_sound(rdram, ctx, sound::mark_14);
    open_on_top(rdram, state::page_c);
}
TRELIC_FUNC void paus_openPageD(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    open_on_top(rdram, state::page_d);
}
TRELIC_FUNC void paus_openPageE(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    open_on_top(rdram, state::page_e);
}

// The loaded module decides which state is requested, with the race looked up first. When neither
// module is loaded nothing is requested and the menu stays as it is.
TRELIC_FUNC void paus_restartRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (loaded(rdram, ctx, "race")) {
        request_state(rdram, game_state::race);
        const game::kit::GuestRecord s = module.cells(rdram);
        // Both flags are one-shot: paus_playRestartSound and paus_playRandomCue clear them once
        // they have played. A battle restart arms neither.
        s.set_s32(state::restart_cue_armed, 1);
        s.set_s32(state::random_cue_armed, 1);
    } else if (loaded(rdram, ctx, "batl")) {
        request_state(rdram, game_state::battle);
    }
}

TRELIC_FUNC void paus_quitRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    request_state(rdram, game_state::start);
}
// Differs from paus_quitKeepingTrack6 only in the option byte that receives the track.
TRELIC_FUNC void paus_quitKeepingTrack7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    quit_keeping_track(rdram, 7);
}
TRELIC_FUNC void paus_quitKeepingTrack6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    quit_keeping_track(rdram, 6);
}

TRELIC_FUNC void paus_nextSeriesRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int16_t index = static_cast<int16_t>(guest_s16(rdram, globals::series_race) + 1);
    // The advanced index is stored first, then sign-extended to a word as the argument that
    // selects the new track.
    game::kit::guest_put_u16(rdram, globals::series_race, static_cast<uint16_t>(index));
    guest_word(rdram, globals::current_track) = slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index,
                                                          {static_cast<uint32_t>(static_cast<int32_t>(index))})
                                                    .v0;
    request_state(rdram, game_state::race);
    // The count was fixed by paus_init as the players plus the opponents that fit under the car
    // limit.
    const int32_t cars = module.cells(rdram).s32(state::car_count);
    for (int32_t i = 0; i < cars; ++i) {
        // Points are halfwords, so car 3 is at byte 6 of each table. A car with 12 race points and
        // 3 bonus points enters the next race with 15.
        const uint32_t at = 2 * static_cast<uint32_t>(i);
        game::kit::guest_put_u16(rdram, globals::points_before + at,
                                 static_cast<uint16_t>(guest_s16(rdram, globals::race_points + at) +
                                                       guest_s16(rdram, globals::bonus_points + at)));
    }
}

} // namespace pause_actions_cpp
