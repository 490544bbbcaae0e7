// The intro page's sequence: what entering takes and where it starts (or that it goes straight
// on to the title page), each step's hold-to-continue gate on the real timer with the action
// it schedules, the steps' action with the attract run on steps 3 and 4 and the hand-over to
// the title page, the developers' unlock shortcut, and leaving. The page change, the cue and
// the module's shared helpers stand in, so that one trace gives every step in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/texture_scrolling.h"
#include "selection_scene_trace.h"

namespace selection_intro_sequence_test {
namespace {

using namespace selection_scene_trace;
using Trace = std::vector<std::string>;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace button = game::front_end::menu::button;

// Acquisition and release events are compared as pairs of one of these tags and a number: the ten
// pictures go under QZBT and the variant's caption under QZTX.
const uint32_t qzbt = four_cc("QZBT");
const uint32_t qztx = four_cc("QZTX");
// Length of both image tables the tests walk, the picture numbers at intro_images and the sprite
// words at intro_sprites, each with two bytes per entry.
constexpr uint32_t pictures = 10;

/// What controller 0 holds and newly pressed, as the controller spy answers.
struct Pad {
    // Both fields are button masks that the spies AND with the mask asked for, so a single
    // matching bit is enough for a yes.
    uint32_t held = 0;
    uint32_t pressed = 0;
};
// The spy lambdas capture nothing and reach the pad through this one object. It outlives a single
// test, which is why SetUp puts it back to empty.
Pad& pad() {
    static Pad p;
    return p;
}

// Subtracting the address of the module's offset 0 turns the page's address into its offset, the
// form title_entered() prints, so the trace does not depend on where the module is loaded.
std::string page_text(uint8_t* rdram, uint32_t page) {
    return std::to_string(page - slct::module.address_of(0));
}
// Records the call and does nothing else, so a hand-over shows up in the trace without the old
// page's own leave running.
void leave_page(uint8_t*, trelic_context*) {
    note("leave page");
}
// The page arrives as an address in argument 0. The title page is not really entered, so the
// intro's state can still be read after a hand-over.
void enter_page(uint8_t* rdram, trelic_context* ctx) {
    note("enter page " + page_text(rdram, game::kit::Arguments(rdram, ctx).word(0)));
}
void play_cue3(uint8_t*, trelic_context*) {
    note("cue 3");
}

// Each test writes the module's state cells, runs one routine by its offset, and then reads the
// cells, the recorded calls and the event trace. Memory carries over between the cases of one
// test, so each loop has to reset what its routine changes.
class SelectionIntroSequence : public SelectionSceneWorld {
protected:
    SelectionIntroSequence() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_.push_back({tag, slct::slct_leavePage_offset, leave_page});
        module_stand_ins_.push_back({tag, slct::slct_enterPage_offset, enter_page});
        module_stand_ins_.push_back({tag, slct::slct_playCue3_offset, play_cue3});
    }
    void SetUp() override {
        SelectionSceneWorld::SetUp();
        pad() = Pad{};
        auto& behave = spy_behaviours();
        // Answers 1 when argument 0 is controller 0 and the pad shares any bit with the mask in
        // argument 1. A question about another controller gets 0, so code that asked for the wrong
        // one would see no button.
        behave[{four_cc("CONT"), cont_slot::is_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (pad().held & a.word(1)) != 0 ? 1 : 0);
        };
        // Same rule on the pressed mask. The mask stays set until a test changes it, so two
        // updates in a row see two presses.
        behave[{four_cc("CONT"), cont_slot::is_pressed}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, a.word(0) == 0 && (pad().pressed & a.word(1)) != 0 ? 1 : 0);
        };
        show(slct_state::title_sequence_page);
        // With one second per frame, the frame on which a gate fires can be read directly as
        // seconds on its timer.
        ram.write_f32(slct_globals::frame_time, 1.0f);
        // Variant 0 has no caption, so a test that wants one has to set the variant itself.
        ram.write_u32(slct_globals::text_variant, 0);
    }

    // The step is a halfword read back with its sign, so the -1 that the entering test plants
    // comes back as -1 and not as 65535.
    int16_t step() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::intro_step))); }
    // Keeps the low 16 bits: -1 is stored as 0xFFFF, which the gate test uses as its negative
    // step.
    void set_step(int32_t value) { ram.write_u16(cell(slct_state::intro_step), static_cast<uint16_t>(value)); }
    uint8_t fade_state() { return ram.read_u8(cell(slct_state::fade_state)); }
    int16_t fade_alpha() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::fade_alpha))); }
    uint16_t clear_mode() { return ram.read_u16(cell(slct_state::clear_mode)); }
    uint32_t pending() { return ram.read_u32(cell(slct_state::pending_action)); }
    int32_t run_mode() { return static_cast<int32_t>(ram.read_u32(slct_globals::run_mode)); }
    // The halfword is sign-extended before it becomes unsigned, so it has the same 32-bit form as
    // a number passed in a register.
    uint32_t image_picture(uint32_t k) {
        return static_cast<uint32_t>(static_cast<int16_t>(ram.read_u16(cell(slct_state::intro_images + 2 * k))));
    }
    /// The code address of the intro page's item action, as the image names it.
    uint32_t item_action() {
        // The item stores a handler number in a halfword, and handler() turns that number into the
        // code address that pending_action holds.
        return handler(static_cast<int16_t>(ram.read_u16(item(slct_state::title_sequence_page, 0) + slct::item::handler)));
    }
    // Has to keep the same wording and offset form as the note written by enter_page, because the
    // two strings are compared whole.
    std::string title_entered() { return "enter page " + std::to_string(slct_state::main_page); }
    /// The picture acquisitions of the image's ten, in order.
    std::vector<std::pair<uint32_t, uint32_t>> image_pictures() {
        // The tests compare whole vectors, so the order of these pairs is checked along with their
        // values.
        std::vector<std::pair<uint32_t, uint32_t>> all;
        for (uint32_t k = 0; k < pictures; ++k) {
            all.emplace_back(qzbt, image_picture(k));
        }
        return all;
    }
    // Roll direction 7 and alpha 140 are marks that no expected result uses as a written value. A
    // fade writes alpha 0 and the film roll writes direction 1, so a surviving mark proves that
    // the other road was not taken.
    void clear_schedule() {
        ram.write_u32(cell(slct_state::pending_action), 0);
        ram.write_u32(cell(slct_state::action_request), 0);
        ram.write_u32(cell(slct_state::roll_direction), 7);
        ram.write_u8(cell(slct_state::fade_state), 0);
        ram.write_u16(cell(slct_state::fade_alpha), 140);
    }
    /// Runs the update until the gate schedules something; answers the frame (1-based), 0 if
    /// nothing was scheduled in `limit` frames.
    int frames_until_scheduled(int limit) {
        // Pending must be 0 on entry: the check follows each update, so an action left over from
        // before would be reported as frame 1. On success the state is left exactly as the firing
        // frame made it.
        for (int frame = 1; frame <= limit; ++frame) {
            run(slct::slct_updateIntroSequence_offset);
            if (pending() != 0) {
                return frame;
            }
        }
        return 0;
    }
};

// The flag and the run mode together choose the road. With neither, the title page is entered;
// with just one of them, the sequence starts at step 0; with both, it resumes at step 5 and the
// run mode goes to 0. The caption depends on the text variant alone.
TEST_F(SelectionIntroSequence, EnteringTakesThePicturesAndStartsWhereTheFlagAndTheRunModeSay) {
    struct Case {
        const char* name;
        uint8_t sequence;
        int32_t run_mode;
        int32_t variant;
        int16_t expected_step;       // -1: left as it was
        int32_t expected_run_mode;
        bool to_title;
        uint32_t caption;            // 0 none
    };
    // The variants are spread over the roads so that a caption tied to the road would fail:
    // variant 1 expects 1461 both on a start at step 0 and on a return to step 5, variant 2
    // expects 1460, and variant 0 expects none.
    const Case cases[] = {
        {"neither: straight on to the title page", 0, 0, 0, -1, 0, true, 0},
        {"an attract run without the sequence starts at step 0 and keeps the run", 0, 1, 1, 0, 1, false, 1461},
        {"the sequence starts at step 0", 1, 0, 2, 0, 0, false, 1460},
        {"back from the attract run: the last step, the run cleared", 1, 1, 0, 5, 0, false, 0},
        {"a title run counts as a run too", 1, 2, 1, 5, 0, false, 1461},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events() = Events{};
        spy_calls().clear();
        ram.write_u8(slct_globals::intro_sequence, c.sequence);
        ram.write_u32(slct_globals::run_mode, static_cast<uint32_t>(c.run_mode));
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(c.variant));
        // A mark no road writes: on the straight way to the title page it must still be there
        // afterwards.
        set_step(-1);
        // These start values differ from the expected fade state 1, alpha 255 and clear mode 1, so
        // each of the three has to be written by the entry itself.
        ram.write_u8(cell(slct_state::fade_state), 2);
        ram.write_u16(cell(slct_state::fade_alpha), 9);
        ram.write_u16(cell(slct_state::clear_mode), 4);
        // Both page words start on other pages, so the checks below show that the entry sets the
        // current page and clears the previous one.
        ram.write_u32(cell(slct_state::current_page), cell(slct_state::page_1fc38));
        ram.write_u32(cell(slct_state::previous_page), cell(slct_state::setup_page));
        answers().next_handle = 0x240;

        run(slct::slct_enterIntroSequence_offset);

        EXPECT_EQ(step(), c.expected_step);
        EXPECT_EQ(run_mode(), c.expected_run_mode);
        EXPECT_EQ(ram.read_u32(cell(slct_state::current_page)), cell(slct_state::title_sequence_page));
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), 0u);
        EXPECT_EQ(fade_state(), 1) << "every road fades in";
        EXPECT_EQ(fade_alpha(), 255);
        EXPECT_EQ(clear_mode(), 1);
        // Built in the order of acquisition, the caption ahead of the pictures; leaving gives the
        // caption back last.
        std::vector<std::pair<uint32_t, uint32_t>> taken;
        if (c.caption != 0) {
            taken.emplace_back(qztx, c.caption);
        }
        for (const auto& p : image_pictures()) {
            taken.push_back(p);
        }
        EXPECT_EQ(events().acquired, taken) << "the variant's caption, then the ten pictures, on every road";
        for (uint32_t k = 0; k < pictures; ++k) {
            EXPECT_EQ(ram.read_u16(cell(slct_state::intro_sprites + 2 * k)), 0x240 + k) << "sprite " << k;
        }
        // Argument 0 of each suppress_cue call, in call order, so both the four cue numbers and
        // their sequence are fixed.
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{171, 14, 12, 219}));
        const Trace steps = trace();
        // An assertion that ends the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "sound options"), 1);
        // Compares two truths, so a road that stays on the intro page also fails if its last event
        // is entering the title page.
        EXPECT_EQ(steps.back() == title_entered(), c.to_title);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "leave page"), 0) << "the page's leave never runs here";
    }
}

// A gate has two limits, a longer one that needs no button and a shorter one for a held A or
// START. When it fires it schedules the item's action and restarts its timer. Steps 0 to 3 go
// through a fade to black, step 5 through the film roll.
TEST_F(SelectionIntroSequence, EachStepsGateSchedulesTheItemActionThroughAFadeOrTheFilmRoll) {
    struct Case {
        const char* name;
        int32_t step;
        uint32_t held;
        int expected_frame; // 0: nothing scheduled in 30 frames
    };
    // One second a frame: the gate fires after the maximum, or past the minimum while A or
    // START is held.
    const Case cases[] = {
        {"step 0 at its maximum", 0, 0, 6},
        {"step 0 held: past its minimum", 0, button::a, 4},
        {"step 1 held START", 1, button::start, 4},
        {"step 2 at its maximum", 2, 0, 4},
        {"step 3 held", 3, button::a, 3},
        {"step 4 has no gate", 4, button::a, 0},
        {"step 5 at its maximum", 5, 0, 21},
        {"step 5 held", 5, button::start | button::a, 4},
        {"past the last step: no gate", 6, button::a, 0},
        {"a negative step reads as a large one", -1, button::a, 0},
        {"B is no confirmation", 0, button::b, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_step(c.step);
        pad().held = c.held;
        // The clock is a 64-bit float in guest memory. Zeroing it keeps the time counted in one
        // case out of the next.
        ram.write_f64(cell(slct_state::wait_clock), 0.0);
        clear_schedule();
        EXPECT_EQ(frames_until_scheduled(30), c.expected_frame);
        // For a step without a gate, an empty pending word is not enough: neither a fade nor a
        // roll may have begun during the 30 frames.
        if (c.expected_frame == 0) {
            EXPECT_EQ(fade_state(), 0);
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
            continue;
        }
        EXPECT_EQ(pending(), item_action());
        EXPECT_EQ(ram.read_f64(cell(slct_state::wait_clock)), 0.0) << "the timer starts again";
        EXPECT_EQ(step(), c.step) << "the action moves the step, not the gate";
        // The film roll raises action_request and sets a direction while the fade cells keep their
        // marks. The other steps do the reverse, with fade state 2, alpha 0 and no request.
        if (c.step == 5) {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 1u);
            EXPECT_EQ(ram.read_u32(cell(slct_state::roll_direction)), 1u) << "forward";
            EXPECT_EQ(fade_state(), 0);
            EXPECT_EQ(fade_alpha(), 140);
        } else {
            EXPECT_EQ(ram.read_u32(cell(slct_state::action_request)), 0u);
            EXPECT_EQ(fade_state(), 2) << "fading to black";
            EXPECT_EQ(fade_alpha(), 0);
        }
        // Still on the step, the timer counts from 0 again: the next firing takes as long.
        clear_schedule();
        EXPECT_EQ(frames_until_scheduled(30), c.expected_frame) << "the second firing";
    }
}

// The action first moves the step on and then acts on the new value: arriving at 3 or 4 starts an
// attract run, arriving at 5 or 6 hands over to the title page, and arriving at 1 or 2 does
// nothing more.
TEST_F(SelectionIntroSequence, TheActionMovesOnStartsTheAttractRunOnSteps3And4AndEndsOnTheTitlePage) {
    // An unusual routine in the select action table's entry 8, so that it is read from there.
    const uint32_t action_8 = cell(slct::slct_setIntroState_offset);
    // Table entries are four bytes wide, so entry 8 lies 32 bytes in.
    ram.write_u32(cell(slct_state::select_actions + 4 * 8), action_8);
    const std::string flag = "sndm " + std::to_string(sndm_slot::suppress_cue);
    // The calls common to all six cases. The four equal entries are the suppress_cue calls, whose
    // cue numbers are checked separately because the trace shows just the slot.
    const Trace quiet = {"sound options", flag, flag, flag, flag, "reset latches"};
    struct Case {
        int32_t from;
        bool attract;
        bool to_title;
    };
    const Case cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, true, false},
                          {4, false, true},  {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from step " + std::to_string(c.from));
        events() = Events{};
        spy_calls().clear();
        set_step(c.from);
        clear_schedule();
        ram.write_u32(slct_globals::run_mode, 0);
        // Track 9 differs from the attract run's 27, and level 6 is a value to recognise when it
        // comes back as the argument of set_music_level.
        ram.write_u32(slct_globals::current_track, 9);
        ram.write_u32(slct_globals::music_level, 6);

        run(slct::slct_nextIntroStep_offset);

        EXPECT_EQ(step(), c.from + 1);
        EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0), (std::vector<uint32_t>{171, 14, 12, 219}));
        Trace expected = quiet;
        if (c.to_title) {
            const auto sndm = [](uint32_t slot) { return "sndm " + std::to_string(slot); };
            // The old page is left before the cue and the music calls, and entering the title page
            // comes last. The MIDI stop falls between setting the level and choosing the song.
            expected.insert(expected.end(), {"leave page", "cue 3", sndm(sndm_slot::set_music_level),
                                             "MIDI " + std::to_string(midi_slot::stop), sndm(sndm_slot::set_music_song),
                                             sndm(sndm_slot::music_command), title_entered()});
        }
        EXPECT_EQ(trace(), expected);
        if (c.attract) {
            EXPECT_EQ(run_mode(), 1);
            EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::current_track)), 27);
            // The attract run is scheduled through the same fade as a gate, so run mode and track
            // are already set while the start itself is still pending.
            EXPECT_EQ(pending(), action_8) << "the demo run starts at black";
            EXPECT_EQ(fade_state(), 2);
            EXPECT_EQ(fade_alpha(), 0);
        } else {
            EXPECT_EQ(run_mode(), 0);
            EXPECT_EQ(pending(), 0u);
            EXPECT_EQ(fade_state(), 0);
        }
        if (c.to_title) {
            EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::set_music_level, 0), (std::vector<uint32_t>{6}));
            EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::set_music_song, 0), (std::vector<uint32_t>{0}));
            EXPECT_EQ(calls_words(four_cc("sndm"), sndm_slot::music_command, 0), (std::vector<uint32_t>{0}));
        }
    }
}

// A press of L or R counts when debug_features is not zero. It writes fixed values over the
// progress words, opens a run of flag bytes and moves the step to 5.
TEST_F(SelectionIntroSequence, TheUnlockShortcutNeedsTheDebugFeaturesAndJumpsToTheLastStep) {
    const uint32_t first_flag = slct_globals::arena_open_flags;
    // The byte just past the last cheat flag. It serves as the end of the range and as a guard
    // that must stay 0.
    const uint32_t after_flags = slct_globals::cheat_revealed_flags + 18;
    // Every start value differs from its unlocked one (2 against 6, 3 against 11, 1 against 4, 0
    // against 9), so a write left out cannot pass unnoticed. The loop's end is inclusive so that
    // the guard byte is cleared too.
    const auto reset_progress = [&] {
        ram.write_u32(slct_globals::tracks_available, 2);
        ram.write_u32(slct_globals::car_choice_count, 3);
        ram.write_u32(slct_globals::save_word_cff8, 1);
        ram.write_u32(slct_globals::save_word_cffc, 0);
        for (uint32_t a = first_flag; a <= after_flags; ++a) {
            ram.write_u8(a, 0);
        }
        ram.write_u8(game::front_end::selection::race_setup::contact_rule_option, 0);
    };
    struct Case {
        const char* name;
        uint32_t pressed;
        int32_t debug;
        bool unlocks;
    };
    // The value -3 shows that any nonzero setting enables the shortcut, not just 1 or a positive
    // number.
    const Case cases[] = {
        {"R with the debug features", button::r, 1, true},
        {"L with the debug features", button::l, -3, true},
        {"R without them", button::r, 0, false},
        {"L without them", button::l, 0, false},
        {"other buttons", button::a | button::start | button::b, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_progress();
        set_step(1);
        pad().pressed = c.pressed;
        ram.write_u32(slct_globals::debug_features, static_cast<uint32_t>(c.debug));
        ram.write_f64(cell(slct_state::wait_clock), 0.0);
        clear_schedule();
        // Twice: the writes repeat, they do not add up.
        for (int press = 0; press < 2; ++press) {
            run(slct::slct_updateIntroSequence_offset);
        }
        // Without the unlock, the step, the track count and the first flag stand for the rest.
        if (!c.unlocks) {
            EXPECT_EQ(step(), 1);
            EXPECT_EQ(ram.read_u32(slct_globals::tracks_available), 2u);
            EXPECT_EQ(ram.read_u8(first_flag), 0);
            continue;
        }
        EXPECT_EQ(step(), 5);
        EXPECT_EQ(ram.read_u32(slct_globals::tracks_available), 6u);
        EXPECT_EQ(ram.read_u32(slct_globals::car_choice_count), 11u);
        EXPECT_EQ(ram.read_u32(slct_globals::save_word_cff8), 4u);
        EXPECT_EQ(ram.read_u32(slct_globals::save_word_cffc), 9u);
        for (uint32_t a = first_flag; a < after_flags; ++a) {
            EXPECT_EQ(ram.read_u8(a), 1) << "the nine arena flags and the 18 cheat flags, byte " << a - first_flag;
        }
        EXPECT_EQ(ram.read_u8(after_flags), 0) << "nothing past the cheat flags";
        EXPECT_EQ(ram.read_u8(game::front_end::selection::race_setup::contact_rule_option), 1);
        // Two frames of one second add up to 2.0. That is short of step 5's limits, so the gate
        // has not fired and put the clock back to 0.
        EXPECT_EQ(ram.read_f64(cell(slct_state::wait_clock)), 2.0) << "step 5's gate counted both frames";
    }
}

// The trace must begin with the graphics sync and the texture scrolling clear, ahead of any
// release. Each picture is then followed by the freeing of its own sprite, and the caption, if the
// variant has one, comes at the end.
TEST_F(SelectionIntroSequence, LeavingGivesBackEveryPictureSpriteAndCaptionAfterTheGraphicsTask) {
    namespace gmgr_slot = game::engine::graphics_manager::slot;
    namespace tanm_slot = game::engine::texture_scrolling::slot;
    for (const auto& [variant, caption] : {std::pair{0, 0u}, {1, 1461u}, {2, 1460u}}) {
        SCOPED_TRACE("text variant " + std::to_string(variant));
        events() = Events{};
        spy_calls().clear();
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(variant));
        for (uint32_t k = 0; k < pictures; ++k) {
            // Ten distinct values, 0x310 to 0x319, so a sprite freed twice or out of order shows
            // up below. They are written again for each variant because leaving sets the words to
            // -1.
            ram.write_u16(cell(slct_state::intro_sprites + 2 * k), static_cast<uint16_t>(0x310 + k));
        }
        ram.write_u16(cell(slct_state::clear_mode), 1);

        run(slct::slct_leaveIntroSequence_offset);

        Trace expected = {"GMGR " + std::to_string(gmgr_slot::sync), "TANM " + std::to_string(tanm_slot::clear)};
        for (uint32_t k = 0; k < pictures; ++k) {
            expected.push_back("release QZBT " + std::to_string(image_picture(k)));
            expected.push_back("SPRT " + std::to_string(sprt_slot::free));
        }
        if (caption != 0) {
            expected.push_back("release QZTX " + std::to_string(caption));
        }
        EXPECT_EQ(trace(), expected);
        const std::vector<uint32_t> freed = calls_words(four_cc("SPRT"), sprt_slot::free, 0);
        for (uint32_t k = 0; k < pictures; ++k) {
            // at() throws on a missing entry, so too few frees end the test with an error and not
            // with a read past the vector.
            EXPECT_EQ(freed.at(k), 0x310 + k);
            EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::intro_sprites + 2 * k))), -1);
        }
        EXPECT_EQ(clear_mode(), 2);
    }
}


} // namespace
} // namespace selection_intro_sequence_test
