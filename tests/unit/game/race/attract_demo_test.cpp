// The attract demo from the synthetic image: the entry's set-up of the race (opponents,
// drivers, camera, view layout, the cars' numbers, its menu page) and the shutdown's
// restore; the prompt's blink; the state menu; and the attract cycle: the race until
// its time limit, then the credits, whose lines rise as the cross compiler's build of
// the same layout under qemu-mips draws them, until the last has left the panel and the
// fade asks for the start state.
#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <vector>

#include "attract_demo_world.h"
#include "game/ai/drivers.h"
#include "game/car/car.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/render_state.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "module_toolchain.h"

namespace race_test {
namespace attract_demo_test {
namespace {

namespace font_slot = game::engine::font::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace camm_slot = game::car::camera::slot;
namespace cara_slot = game::car::car::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace aimd_slot = game::ai::drivers::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace rply_slot = game::car::replay::slot;
namespace scen_slot = game::world::scene::slot;

constexpr uint32_t world = 0x80345670u; // the level's dynamics world, never dereferenced here

/// A line the font was asked to print.
struct Printed {
    int32_t x, y;
    std::string text;
    // The defaulted comparison covers position and text, so one EXPECT_EQ on a vector of these
    // checks a whole frame, including the number and the order of its lines.
    bool operator==(const Printed&) const = default;
};
// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages;
// without it a mismatched line would be shown as raw bytes.
void PrintTo(const Printed& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ", " << p.text << ")";
}

// Adds to the shared world the race's starting values and a car list that answers with guest
// records. The demo is not loaded here: each test calls load itself, because the entry reads the
// state, the track and the scene's record, and those must be written first.
class AttractDemo : public AttractDemoWorld {
protected:
    void SetUp() override {
        AttractDemoWorld::SetUp();
        // The count differs from both values the entry is expected to write, 7 and, on the narrow
        // track, 6. Set-up and restore can therefore each be told from a word nobody touched.
        ram.write_u32(demo_globals::opponent_count, 5);
        ram.write_u32(demo_globals::dynamics_world, world);
        for (uint32_t i = 0; i < 5; ++i) {
            // The size takes in the word at 0x408 that the entry's test reads back. Five cars are
            // enough to see the numbering 1, 2, 3 start again.
            cars_.push_back(alloc(0x410));
        }
        // Answers as the guest routine would: argument 0 is the address of the caller's array,
        // which receives one 4-byte address per car, and the count is the return value. The array
        // must have room for all of cars_, as nothing here bounds the writes.
        spy_behaviours()[{four_cc("cara"), cara_slot::list_cars}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t list = game::kit::Arguments(rdram, ctx).word(0);
            for (uint32_t i = 0; i < cars_.size(); ++i) {
                ram.write_u32(list + 4 * i, cars_[i]);
            }
            game::kit::return_unsigned(ctx, static_cast<uint32_t>(cars_.size()));
        };
    }
    // Gathers the font's print calls since the spy log was last cleared, in call order. The text
    // is read through the recorded address now, not when the call was made, so ask before anything
    // can overwrite that guest memory.
    std::vector<Printed> printed() {
        std::vector<Printed> lines;
        for (const SpyCall& call : calls_to(four_cc("FONT"), font_slot::print)) {
            // Spy words are unsigned; the casts bring a position left of or above the screen's
            // origin back as a negative number.
            lines.push_back(
                {static_cast<int32_t>(call.word(0)), static_cast<int32_t>(call.word(1)), text_at(call.word(2))});
        }
        return lines;
    }

    std::vector<uint32_t> cars_;
};

// Loads the demo in state 3 with no drivers wanted by the scene, then checks what the entry left
// in the globals, in the demo's own cells and in the spies' logs.
TEST_F(AttractDemo, TheEntrySetsTheRaceUpAndRegistersItsMenuPage) {
    std::vector<uint32_t> listed_cameras;
    // The camera list is copied while the call is running. The call's log holds just the list's
    // address, and the caller's array may be reused once the entry has returned.
    spy_behaviours()[{four_cc("scrn"), scrn_slot::set_layout}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t list = game::kit::Arguments(rdram, ctx).word(1);
        listed_cameras = {ram.read_u32(list), ram.read_u32(list + 4)};
    };
    load(3);
    // The block holds one 4-byte word for each export slot, so slot n lies at block_ + 4 * n. Both
    // words must be absolute addresses inside the loaded image.
    EXPECT_EQ(ram.read_u32(block_ + 4 * demo::slot::shutdown), image() + 0x240);
    EXPECT_EQ(ram.read_u32(block_ + 4 * demo::slot::draw), image() + 0x600);
    EXPECT_EQ(demo_acquired_assets(), (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("QZFT"), 1}}));
    EXPECT_EQ(ram.read_u32(demo_globals::opponent_count), 7u);
    // The count from before the load has to be kept in the demo's own cell, since the global
    // already holds 7 and the shutdown needs the old value.
    EXPECT_EQ(ram.read_u32(cell(demo_state::saved_opponents)), 5u);
    EXPECT_EQ(ram.read_u32(demo_globals::demo_flag), 3u);
    EXPECT_EQ(ram.read_u32(cell(demo_state::car_module)), car_module_);
    EXPECT_EQ(ram.read_u32(demo_words::drivers), 0u); // the scene races no drivers

    const SpyCall speed = calls_to(four_cc("udyn"), udyn_slot::world_set_param).at(0);
    // The fourth register is compared with itself, so it matches whatever it holds; the world, the
    // 0 and the bits of 1.0f are what this line pins down.
    EXPECT_EQ(speed.registers(), (std::array<uint32_t, 4>{world, 0, bits(1.0f), speed.word(3)}));
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::create).at(0).word(0), world);
    EXPECT_EQ(ram.read_u32(cell(demo_state::camera)), camera_);
    EXPECT_EQ(float_at(cell(demo_state::elapsed)), 0.0f);
    EXPECT_EQ(calls_to(four_cc("scrn"), scrn_slot::set_layout).at(0).word(0), 1u);
    // The word after the camera must be 0, so the list handed over names this one camera and
    // nothing after it.
    EXPECT_EQ(listed_cameras, (std::vector<uint32_t>{camera_, 0}));
    const SpyCall settings = calls_to(four_cc("camm"), camm_slot::set_attributes).at(0);
    // Ten words are compared although the o32 calling convention passes four in registers; the
    // other six come from the stack, so this covers the stacked arguments too.
    EXPECT_EQ(std::vector<uint32_t>(settings.words.begin(), settings.words.begin() + 10),
              (std::vector<uint32_t>{camera_, 12, 0, 15, 1, 16, 1, 17, 0, 0}));
    EXPECT_EQ(calls_to(four_cc("udyn"), udyn_slot::world_prepare).at(0).word(0), world);
    for (uint32_t i = 0; i < cars_.size(); ++i) {
        // The numbers go round in threes: the five cars get 1, 2, 3, 1, 2. The streamed index
        // names the car when one is wrong.
        EXPECT_EQ(ram.read_u32(cars_[i] + 0x408), i % 3 + 1) << i;
    }
    // The state menu's builder registered, then the developer menu closed.
    const auto menu_calls = calls_to(four_cc("ggui"));
    // An ASSERT, because the lines below index both entries and would read past the vector if a
    // call were absent. The exact count also rules out any further call to this module.
    ASSERT_EQ(menu_calls.size(), 2u);
    EXPECT_EQ(menu_calls[0].slot, ggui_slot::set_tuning_callback);
    EXPECT_EQ(menu_calls[0].word(0), image() + game::race::attract_demo::demo_buildStateMenu_offset);
    EXPECT_EQ(menu_calls[1].slot, ggui_slot::set_menu_visible);
    EXPECT_EQ(menu_calls[1].word(0), 0u);
}

// Runs the entry and the shutdown once per row in a single world, so whatever one row changes must
// be put back before the next.
TEST_F(AttractDemo, TheTrackTheStateTheSceneAndTheWorldChooseTheSetUp) {
    struct Case {
        const char* name;
        int32_t state, track;
        uint8_t drivers;
        uint32_t world;
        uint32_t opponents, layout;
    };
    // Each row moves away from the plain race in its own way: track 10 lowers the opponents to 6,
    // state 4 picks layout 6, and the last row asks for drivers while leaving the world at 0.
    const Case cases[] = {{"the narrow track", 3, 10, 0, world, 6, 1},
                          {"the credits", 4, 2, 0, world, 7, 6},
                          {"a scene with drivers, no world", 3, 4, 1, 0, 7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below take the first matching call with at(0), so calls left from the
        // previous row would be read in place of this one's.
        spy_calls().clear();
        // The handle from an earlier load is wiped, so a non-zero word after this load was written
        // by this entry.
        ram.write_u32(demo_words::drivers, 0);
        ram.write_u32(demo_globals::current_track, static_cast<uint32_t>(c.track));
        ram.write_u32(demo_globals::dynamics_world, c.world);
        ram.write_u8(scene_record_ + game::world::scene::scene_record::ai_wanted, c.drivers);
        load(c.state);
        EXPECT_EQ(ram.read_u32(demo_globals::opponent_count), c.opponents);
        EXPECT_EQ(calls_to(four_cc("scrn"), scrn_slot::set_layout).at(0).word(0), c.layout);
        // With a world there are two calls, the parameter and the preparation that the entry's
        // test looks at; with the world at 0 the dynamics module must not be called at all.
        EXPECT_EQ(calls_to(four_cc("udyn")).size(), c.world != 0 ? 2u : 0u);
        if (c.drivers != 0) {
            // The world publishes no drivers module beforehand. The demo has to load it and store
            // the handle in this word, where it must equal the handle of the loaded module.
            EXPECT_EQ(ram.read_u32(demo_words::drivers), get(four_cc("aimd")));
            const SpyCall init = calls_to(four_cc("aimd"), aimd_slot::init_drivers).at(0);
            EXPECT_EQ((std::vector<uint32_t>{init.word(0), init.word(1), init.word(2)}),
                      (std::vector<uint32_t>{0, 0, 0}));
        } else {
            EXPECT_TRUE(calls_to(four_cc("aimd")).empty());
        }
        // The shutdown comes before the unload because it is called through the demo's own block
        // and image.
        demo_call(demo::slot::shutdown);
        unload();
        // Every row starts from 5 again, whatever the shutdown left, so that one failing restore
        // does not upset the rows after it.
        ram.write_u32(demo_globals::opponent_count, 5);
    }
}

// The track before the load is 4 and the stubbed lookup answers 9, so a 9 afterwards can have come
// from nowhere but the lookup, which must have been asked for index 0.
TEST_F(AttractDemo, TheShutdownRestoresTheOpponentsAndTheFirstTrackOfTheRotation) {
    spy_behaviours()[{four_cc("scen"), scen_slot::track_for_index}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, 9);
    };
    load(3);
    demo_call(demo::slot::shutdown);
    EXPECT_EQ(ram.read_u32(demo_globals::opponent_count), 5u);
    EXPECT_EQ(calls_to(four_cc("scen"), scen_slot::track_for_index).at(0).word(0), 0u);
    EXPECT_EQ(ram.read_u32(demo_globals::current_track), 9u);
    EXPECT_EQ(ram.read_u32(demo_globals::demo_flag), 0u);
}

// Steps the draw alone, without the update, so the blink timer is moved by the frame time and not
// by the elapsed race time.
TEST_F(AttractDemo, ThePromptHidesForItsFirstHalfSecondThenBlinks) {
    load(3);
    std::string shown;
    for (int frame = 0; frame < 15; ++frame) {
        spy_calls().clear();
        // An eighth of a second is exact in binary, so the timer reaches -0.5 and 0.0 without
        // rounding and the pattern below is stable.
        ram.write_u32(demo_globals::frame_time, bits(0.125f));
        demo_call(demo::slot::draw);
        shown += printed().empty() ? '.' : '#';
    }
    // The timer falls from 0.0 below -0.5 and comes back at 0.5: shown while above 0.
    EXPECT_EQ(shown, "....####.....##");
    // The log still holds the fifteenth frame, which shows the prompt. The font's stub answers a
    // width of 77, and half of it in whole numbers is 38, so the text is centred on x = 160.
    EXPECT_EQ(printed(), (std::vector<Printed>{{160 - 38, 25, "PRESS A"}}));
    const SpyCall colour = calls_to(four_cc("FONT"), font_slot::set_colour).at(0);
    EXPECT_EQ(colour.registers(), (std::array<uint32_t, 4>{245, 216, 25, 255}));
    EXPECT_EQ(calls_to(four_cc("FONT"), font_slot::set).at(0).word(0), 1u);

    // The prompt of the language; a language past the table takes the first.
    for (const auto& [language, text] :
         {std::pair<uint32_t, const char*>{1, "APPUYEZ"}, {2, "DRUCK A"}, {5, "PRESS A"}}) {
        ram.write_u32(demo_globals::language, language);
        // A timer of 0.25 is still above 0 after this frame's 0.125 is taken off, so the prompt is
        // drawn for each language regardless of the blink.
        ram.write_u32(cell(demo_state::blink_timer), bits(0.25f));
        spy_calls().clear();
        demo_call(demo::slot::draw);
        EXPECT_EQ(printed().at(0).text, text) << language;
    }
}

// Calls the builder directly at the offset the entry registers, once with the drivers' word at 0
// and once with a loaded module in it.
TEST_F(AttractDemo, TheStateMenuHoldsTheTwoTimeFieldsAndTheReplaysAndDriversItems) {
    load(3);
    // Two different made-up addresses, so a strip passed where the menu belongs would be noticed.
    // Being constexpr, they can be used in the lambdas below without a capture.
    constexpr uint32_t page = 0x80520000u, menu = 0x80530000u;
    spy_behaviours()[{four_cc("ugui"), ugui_slot::get_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, page);
    };
    spy_behaviours()[{four_cc("ugui"), ugui_slot::get_menu}] = [](uint8_t*, trelic_context* ctx) {
        game::kit::return_unsigned(ctx, menu);
    };
    for (const bool drivers : {false, true}) {
        SCOPED_TRACE(drivers ? "with drivers" : "without");
        ram.write_u32(demo_words::drivers, drivers ? acquire(four_cc("aimd")) : 0);
        spy_calls().clear();
        game::kit::GuestCall::call_with_words(rdram(), &ctx_,
                                              image() + game::race::attract_demo::demo_buildStateMenu_offset, {});
        EXPECT_EQ(calls_to(four_cc("ggui"), ggui_slot::ensure_gui).size(), 1u);
        // The expected parent is worked out from the developer menu's exported state, 0x10 bytes
        // in, and not taken from the call being checked.
        const uint32_t root =
            game::kit::export_slot(rdram(), ram.read_u32(demo_words::developer_menu), ggui_slot::menu_state) + 0x10;
        const SpyCall strip = calls_to(four_cc("ugui"), ugui_slot::add_strip).at(0);
        EXPECT_EQ(strip.word(0), root);
        EXPECT_EQ(strip.word(1), page);
        EXPECT_EQ(text_at(calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name).at(0).word(1)), "DEMO 3");
        EXPECT_EQ(text_at(calls_to(four_cc("ugui"), ugui_slot::set_menu_name).at(0).word(1)), "TUNE 4");
        EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::add_menu).at(0).registers()[1], menu);
        const auto fields = calls_to(four_cc("misc"), misc_slot::add_value_item);
        ASSERT_EQ(fields.size(), 2u);
        // Each field must be given the address of the demo's own cell, not a copy of its value,
        // for an edit in the menu to reach the demo.
        const uint32_t variables[] = {cell(demo_state::time_limit), cell(demo_state::second_time)};
        const char* labels[] = {"LIMIT 7", "OTHER"};
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(fields[i].word(0), menu);
            EXPECT_EQ(text_at(fields[i].word(1)), labels[i]);
            EXPECT_EQ(fields[i].word(2), 17u);
            EXPECT_EQ(fields[i].single_word(3), 0.0f);
            EXPECT_EQ(fields[i].single_word(4), 500.0f);
            EXPECT_EQ(fields[i].word(5), variables[i]);
        }
        EXPECT_EQ(calls_to(four_cc("rply"), rply_slot::add_tuning_items).at(0).word(0), page);
        // The replay module's items are expected in both passes, the drivers' hook just in the
        // pass where their word is non-zero.
        EXPECT_EQ(calls_to(four_cc("aimd"), aimd_slot::tuning_hook).size(), drivers ? 1u : 0u);
    }
}

/// The oracle's frames: the lines each drew, and whether the credits had ended.
struct OracleFrame {
    std::vector<Printed> lines;
    // Set from the record that closes the frame, after its lines have been collected.
    bool ended;
};
// Runs the C program under the MIPS toolchain and splits its output into frames. An "L" record
// carries x, y and a text; any other tag carries a frame number and the ended flag and closes the
// frame. Lines not followed by a closing record are dropped.
std::vector<OracleFrame> oracle_frames() {
    std::istringstream output(module_test::MipsToolchain().run_program({"credits_layout.c"}));
    std::vector<OracleFrame> frames;
    OracleFrame current{{}, false};
    std::string tag;
    while (output >> tag) {
        if (tag == "L") {
            Printed line;
            // std::ws skips the blank after y, and getline then takes the rest of the row, so a
            // text may contain spaces but not begin with one.
            output >> line.x >> line.y >> std::ws;
            std::getline(output, line.text);
            current.lines.push_back(line);
        } else {
            int frame = 0, ended = 0;
            output >> frame >> ended;
            current.ended = ended != 0;
            frames.push_back(current);
            current = {{}, false};
        }
    }
    return frames;
}

// Plays the two halves of the cycle in one world, unloading the demo in between, and drives each
// frame as an update followed by a draw.
TEST_F(AttractDemo, TheAttractCycleRunsTheRaceThenTheCreditsAndReturnsToTheStartState) {
    const float frame_time = 0.3f;
    // The race: the prompt's frames until the time limit (37.25 s in the image) is passed.
    load(3);
    int frames = 0;
    // The cap of 1000 frames turns a demo that never asks for a new state into a failed check
    // instead of a hang; about 126 frames are needed.
    while (next_state() == -1 && frames < 1000) {
        frame(frame_time);
        ++frames;
    }
    EXPECT_EQ(next_state(), demo::start_state);
    // The step tests the elapsed time before adding the frame's. It goes on at about 37.2 and ends
    // at about 37.5, leaving about 37.8 in the cell; taking off one frame must give a value past
    // the limit, taking off two must not.
    EXPECT_GT(float_at(cell(demo_state::elapsed)) - frame_time, 37.25f); // the frame's check saw more
    EXPECT_LE(float_at(cell(demo_state::elapsed)) - 2 * frame_time, 37.25f);
    EXPECT_TRUE(calls_to(four_cc("STAT")).empty()); // no panel in the race
    demo_call(demo::slot::shutdown);
    unload();

    // The credits, loaded afresh: their song once, the panel every frame, the lines as the
    // oracle draws them, then the fade.
    ram.write_u32(demo_globals::next_game_state, static_cast<uint32_t>(-1));
    ram.write_u32(game::engine::sound_manager::settings::music_level, 6);
    load(demo::credits_state);
    EXPECT_EQ(ram.read_u32(cell(demo_state::music_pending)), 1u);
    EXPECT_EQ(ram.read_u32(cell(demo_state::credits_ended)), 0u);
    const std::vector<OracleFrame> expected = oracle_frames();
    ASSERT_GT(expected.size(), 100u);
    ASSERT_TRUE(expected.back().ended);
    for (size_t f = 0; f < expected.size(); ++f) {
        spy_calls().clear();
        frame(frame_time);
        ASSERT_EQ(printed(), expected[f].lines) << "frame " << f;
        ASSERT_EQ(ram.read_u32(cell(demo_state::credits_ended)), expected[f].ended ? 1u : 0u) << "frame " << f;
        ASSERT_EQ(calls_to(four_cc("FONT"), font_slot::flush).size(), 1u);
        // The music is started on the first frame after the load; the else branch makes sure that
        // later frames leave the sound manager alone.
        if (f == 0) {
            EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_level).at(0).word(0), 6u);
            EXPECT_EQ(calls_to(four_cc("MIDI"), midi_slot::stop).size(), 1u);
            EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::set_music_song).at(0).word(0), 10u);
            EXPECT_EQ(calls_to(four_cc("sndm"), sndm_slot::music_command).at(0).word(0), 0u);
        } else {
            EXPECT_TRUE(calls_to(four_cc("sndm")).empty());
        }
        // The last expected frame sets the ended flag but must not yet request a state, because
        // the fade still has to run.
        EXPECT_EQ(next_state(), -1);
    }
    // Past the last line: no lines, and the fade (half a unit a second) ends the state.
    std::vector<float> fades;
    // The cap of 20 keeps a fade that never completes from looping for ever.
    while (next_state() == -1 && fades.size() < 20) {
        spy_calls().clear();
        frame(frame_time);
        EXPECT_TRUE(calls_to(four_cc("FONT")).empty());
        fades.push_back(calls_to(four_cc("STAT"), stat_slot::push).at(0).f12);
    }
    EXPECT_EQ(next_state(), demo::start_state);
    // The values run 0.15, 0.30 and so on to 0.90 at the sixth frame; the seventh would be 1.05
    // and is held at 1.0.
    ASSERT_EQ(fades.size(), 7u); // 0.15 a frame passes 1.0 at the seventh
    EXPECT_EQ(fades.front(), 0.15f);
    EXPECT_EQ(fades.back(), 1.0f);
}

// Draws one still frame of the credits at a chosen time, with the language written before the
// load.
TEST_F(AttractDemo, TheCreditsLinesTakeTheirColoursAndTheLanguagesWords) {
    ram.write_u32(demo_globals::language, 2);
    load(demo::credits_state);
    ram.write_u32(cell(demo_state::elapsed), bits(3.0f)); // y = 65: the first two lines show
    spy_calls().clear();
    // With a frame time of 0, and without the update being called, the elapsed time written above
    // is what the draw sees.
    ram.write_u32(demo_globals::frame_time, bits(0.0f));
    demo_call(demo::slot::draw);
    EXPECT_EQ(printed(), (std::vector<Printed>{{45, 40, "L2W2"}}));
    const SpyCall colour = calls_to(four_cc("FONT"), font_slot::set_colour).at(0);
    EXPECT_EQ(colour.registers(), (std::array<uint32_t, 4>{245, 216, 25, 255}));
    // The panel: its render state and rectangle.
    const SpyCall flags = calls_to(four_cc("STAT"), stat_slot::set_flags).at(0);
    EXPECT_EQ(flags.word(0), 0x04820FFFu);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::clear_flags).at(0).word(0), 0x9B7C0000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), 4095u);
    const SpyCall rect = calls_to(four_cc("STAT"), stat_slot::draw_rect).at(0);
    // Eight words are compared, so the four texture values, which are passed on the stack, are
    // checked as well as the rectangle.
    EXPECT_EQ(std::vector<uint32_t>(rect.words.begin(), rect.words.begin() + 8),
              (std::vector<uint32_t>{22, 297, 16, 223, bits(0.0f), bits(2.0f), bits(0.0f), bits(2.0f)}));
    const SpyCall colour_call = calls_to(four_cc("GEOM"), geom_slot::set_color).at(0);
    EXPECT_EQ(colour_call.f12, 0.0f);
    EXPECT_EQ(colour_call.f14, 0.0f);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::pop).size(), 1u);
}

} // namespace
} // namespace attract_demo_test
} // namespace race_test
