// The developer menu's pages from the synthetic image: the main page on the menu's root
// with the race set-up, the four settings pages, the jump page and the scene's items in
// that order; every row's label, kind, range and variable, with the rows of a module that
// is not loaded left out; the computed limits; and the jump page's requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "developer_menu_world.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/environment/environment.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/module_exports.h"
#include "game/race/game_flow.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"

namespace race_test {
namespace developer_menu_pages_test {
namespace {

namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace scen_slot = game::world::scene::slot;

/// The toolkit's records as its spy hands them out: pages and menus by their index.
constexpr uint32_t page_record(uint32_t index) {
    return 0x80500000u + 0x100 * index;
}
constexpr uint32_t menu_record(uint32_t index) {
    return 0x80510000u + 0x100 * index;
}

// The labels of the settings pages' numeric rows in table order, and the rows of the
// optional modules among them.
constexpr uint32_t field_labels[] = {0x2584, 0x2590, 0x259C, 0x25AC, 0x25B8, 0x25C4, 0x2694, 0x26AC, 0x26B8, 0x26C8,
                                     0x26D4, 0x26E0, 0x26F0, 0x2710, 0x272C, 0x2740, 0x274C, 0x2754, 0x2760, 0x276C,
                                     0x2774, 0x2778, 0x27A0, 0x27D0, 0x2898, 0x289C, 0x28A4, 0x28B0, 0x28B8, 0x28C4,
                                     0x28CC, 0x28E0, 0x28E8, 0x28F4, 0x2900, 0x290C, 0x2918, 0x2924, 0x2930, 0x293C,
                                     0x2948, 0x2950, 0x2958, 0x2960, 0x2974, 0x299C, 0x29AC, 0x29B8, 0x29C0, 0x29CC,
                                     0x29D8, 0x29E4, 0x29F0, 0x29F8, 0x2A00, 0x2A08, 0x2A10};
// The rows that go missing with their module. They have to appear in field_labels as well, because
// the expected list is made by taking them out of it.
constexpr uint32_t player_rows[] = {0x2740, 0x2A08};
constexpr uint32_t environment_rows[] = {0x29B8, 0x29C0};
constexpr uint32_t terrain_rows[] = {0x29CC, 0x29D8};

// Lets the menu build its pages against a toolkit of spies and then reads the result from the
// recorded calls. The toolkit's spies hand out indices and turn them back into made-up record
// addresses, so a check can tell which page or menu a row went to. The row builders number their
// rows from 1 across both kinds, and item_record() and value_record() give the records that belong
// to such a number.
class DeveloperMenuPages : public DeveloperMenuWorld {
protected:
    void SetUp() override {
        DeveloperMenuWorld::SetUp();
        ASSERT_NE(acquire(four_cc("plyr")), 0u); // loaded by the game; the menu looks it up
        ram.write_u32(ggui_words::gui_toolkit, acquire(four_cc("ugui")));
        auto& behave = spy_behaviours();
        // The high half is there to be dropped: if the menu passed 0x10000 on uncut, page_record()
        // would give 0x81500000 and the checks on the page would fail.
        behave[{four_cc("ugui"), ugui_slot::alloc_menu_strip}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 0x10000u + pages_++); // only the low half is an index
        };
        behave[{four_cc("ugui"), ugui_slot::get_menu_strip}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, page_record(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // Menus are counted apart from pages, so the order in which the menus are made is their
        // index.
        behave[{four_cc("ugui"), ugui_slot::alloc_menu}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, menus_++);
        };
        behave[{four_cc("ugui"), ugui_slot::get_menu}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, menu_record(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // The counts are read at the time of the call, so a test can set them after the set-up and
        // before the pages are built.
        behave[{four_cc("EMIT"), emit_slot::get_sound_count}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, sounds_);
        };
        behave[{four_cc("MIDI"), midi_slot::get_song_count}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, songs_);
        };
        load();
    }

    /// The value rows made, by their label (an offset of the menu's image).
    std::vector<uint32_t> value_row_labels() {
        std::vector<uint32_t> labels;
        for (const SpyCall& call : calls_to(four_cc("misc"), misc_slot::add_value_item)) {
            labels.push_back(call.word(1) - image());
        }
        return labels;
    }
    /// The value row of a label.
    SpyCall value_row(uint32_t label) {
        for (const SpyCall& call : calls_to(four_cc("misc"), misc_slot::add_value_item)) {
            if (call.word(1) == cell(label)) {
                return call;
            }
        }
        ADD_FAILURE() << "no row labelled " << std::hex << label;
        return {};
    }
    /// The n-th row made (1 = the first), as the builders answered it.
    uint32_t row_number(const SpyCall& value_call) {
        const auto calls = spy_calls();
        uint32_t n = 0;
        for (const SpyCall& call : calls) {
            if (call.tag == four_cc("misc") &&
                (call.slot == misc_slot::add_value_item || call.slot == misc_slot::add_button_item)) {
                ++n;
                if (call.words == value_call.words) {
                    return n;
                }
            }
        }
        return 0;
    }

    uint32_t pages_ = 0, menus_ = 0;
    // They give the two selection rows the upper limits 249 and 16, as the numbers are counted
    // from 0.
    uint32_t sounds_ = 250, songs_ = 17;
};

// Opening runs the reset, makes one page on the root and fills it with six sub-menus, and hands
// the finished page to the scene module. Building the page does not itself open the menu: the flag
// and the mode stay at closed, and the update sets them when the D-pad opens it.
TEST_F(DeveloperMenuPages, TheMainPageHoldsTheRaceSetUpSettingsAndJumpPagesThenTheScenesItems) {
    ram.write_u32(ggui_globals::menu_port, 3);
    ggui_call(ggui::slot::open_main_menu);
    // The reset before the page: the menu's root set up and closed.
    const uint32_t root = cell(ggui_state::root);
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::init).at(0).word(0), root);
    EXPECT_EQ(ram.read_u8(cell(ggui_state::open)), 0);
    EXPECT_EQ(ram.read_u32(cell(ggui_state::mode)), 0u);
    // The page: the index's low half, titled, on the root.
    const uint32_t page = page_record(0);
    // The allocation answered 0x10000, so the 0 seen here is its low half.
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::get_menu_strip).at(0).word(0), 0u);
    const SpyCall titled = calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name).at(0);
    EXPECT_EQ(titled.word(0), page);
    EXPECT_EQ(titled.word(1), cell(ggui_state::main_menu_title));
    EXPECT_EQ(text_at(titled.word(1)), "MAIN MENU 9");
    const auto strips = calls_to(four_cc("ugui"), ugui_slot::add_strip);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0].word(0), root);
    EXPECT_EQ(strips[0].word(1), page);

    // Its sub-menus in order, each on the page: race set-up, four settings pages, jumps.
    const auto named = calls_to(four_cc("ugui"), ugui_slot::set_menu_name);
    const auto added = calls_to(four_cc("ugui"), ugui_slot::add_menu);
    const std::vector<std::string> titles = {"RACE 5", "P1", "PAGE 2", "PAGE 3", "PAGE 4", "JUMPS"};
    // Both sizes are asserted before the loop indexes the lists with the number of titles.
    ASSERT_EQ(named.size(), titles.size());
    ASSERT_EQ(added.size(), titles.size());
    for (uint32_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(named[i].word(0), menu_record(i));
        EXPECT_EQ(text_at(named[i].word(1)), titles[i]);
        EXPECT_EQ(added[i].word(0), page) << i;
        EXPECT_EQ(added[i].word(1), menu_record(i)) << i;
    }
    // The race set-up's rows: four numbers and the two starts.
    const auto values = calls_to(four_cc("misc"), misc_slot::add_value_item);
    const auto buttons = calls_to(four_cc("misc"), misc_slot::add_button_item);
    struct Expected {
        std::string label;
        float min, max;
        uint32_t variable;
    };
    // The limits are passed as floats even for whole numbers, and the last argument is the address
    // of the variable, so a row changes the race set-up in place with no handler of its own.
    const Expected race[] = {{"PLAYERS", 1.0f, 4.0f, ggui_globals::players},
                             {"OPP", 0.0f, 7.0f, ggui_globals::opponent_count},
                             {"WORD 3C", 0.0f, 1.0f, ggui_globals::race_word_3c},
                             {"WORD 40", 0.0f, 1.0f, ggui_globals::race_word_40}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(values[i].word(0), menu_record(0));
        EXPECT_EQ(text_at(values[i].word(1)), race[i].label);
        EXPECT_EQ(values[i].word(2), 18u);
        EXPECT_EQ(values[i].single_word(3), race[i].min);
        EXPECT_EQ(values[i].single_word(4), race[i].max);
        EXPECT_EQ(values[i].word(5), race[i].variable);
    }
    EXPECT_EQ(text_at(buttons[0].word(1)), "START 1");
    EXPECT_EQ(buttons[0].word(2), image() + ggui::ggui_startRace_offset);
    EXPECT_EQ(buttons[1].word(2), image() + ggui::ggui_startMultiRace_offset);
    // Every field row of the settings pages, then the jump page's thirteen actions.
    EXPECT_EQ(values.size(), 4 + std::size(field_labels));
    // Two race starts, five action rows on the settings pages and thirteen jumps make twenty,
    // which is why the jumps begin at index 7.
    ASSERT_EQ(buttons.size(), 2u + 5u + 13u);
    for (uint32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(buttons[7 + i].word(0), menu_record(5));
        EXPECT_EQ(text_at(buttons[7 + i].word(1)), "J" + std::to_string(i + 1));
    }
    // The scene adds its items to the page last.
    const auto scene = calls_to(four_cc("scen"), scen_slot::build_debug_page);
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_EQ(scene[0].word(0), page);
    // Nothing may be added after the scene's items, so its call has to be the very last one.
    EXPECT_EQ(spy_calls().back().tag, four_cc("scen"));
}

// Checks the rows in three steps: the full order of the labels, then kind, range and variable for
// a choice of rows, and last the extras set on the records that a row's builder gave back.
TEST_F(DeveloperMenuPages, RowsBindTheirVariablesWithTheirKindsRangesAndExtras) {
    ggui_call(ggui::slot::open_main_menu);
    // The four rows of the race set-up, which is built before the settings pages.
    std::vector<uint32_t> all_labels = {0x2474, 0x2480, 0x2484, 0x2490};
    all_labels.insert(all_labels.end(), std::begin(field_labels), std::end(field_labels));
    EXPECT_EQ(value_row_labels(), all_labels);
    struct Case {
        uint32_t label;
        uint32_t kind;
        // Ranges are compared as bit patterns, so a limit such as 0.1 has to match to the last
        // bit, as 0x3DCCCCCD.
        uint32_t min_bits, max_bits;
        uint32_t variable;
    };
    // The variables of other modules are not at fixed addresses. They are read from the export
    // slots of the loaded module, so the expected values have to be worked out here, after the
    // load.
    const uint32_t player = get(four_cc("plyr"));
    namespace plyr_slot = game::vehicle::player::slot;
    const uint32_t upfx = ram.read_u32(ggui_words::particle_effects);
    const uint32_t uenv = ram.read_u32(ggui_words::environment);
    const uint32_t hook = ram.read_u32(ggui_words::channel_hook);
    const Case cases[] = {
        {0x2584, 18, bits(1.0f), bits(12.0f), 0x8002CFF4u},
        {0x25B8, 18, bits(0.0f), bits(249.0f), cell(ggui_state::sound_number)}, // sounds less one
        {0x25C4, 18, bits(0.0f), bits(16.0f), cell(ggui_state::song_number)},   // songs less one
        {0x2694, 2, bits(0.0f), bits(15.0f), 0x80025CF0u},
        {0x26D4, 17, bits(0.0f), bits(37.5f), 0x80025D1Cu},   // the image's limit
        {0x26E0, 17, 0x3DCCCCCDu, bits(300.0f), 0x80025D20u}, // 0.1
        {0x2740, 17, bits(0.0f), bits(1.0f), game::kit::export_slot(rdram(), player, plyr_slot::speed_scale)},
        {0x274C, 17, 0x3C23D70Au, bits(1.0f), game::race::game_flow::globals::minimum_frame_step}, // 0.01
        {0x2760, 18, bits(1.0f), bits(500.0f), 0x80025CF4u},
        {0x2950, 2, bits(0.0f), bits(2.0f), cell(ggui_state::display_value_a)},
        {0x2960, 17, bits(-1.0f), bits(1.0f), cell(ggui_state::display_value_c)},
        {0x299C, 18, bits(0.0f), bits(1.0f),
         game::kit::export_slot(rdram(), upfx, game::effects::particle_effects::slot::draw_suppressed)},
        {0x29C0, 18, bits(0.0f), bits(1.0f),
         game::kit::export_slot(rdram(), uenv, game::engine::environment::slot::environment_blank)},
        {0x2A08, 18, bits(0.0f), bits(1.0f), game::kit::export_slot(rdram(), player, plyr_slot::hud_off)},
        {0x2A10, 18, bits(0.0f), bits(1.0f), game::kit::export_slot(rdram(), hook, 6)},
    };
    for (const Case& c : cases) {
        // Looked up by label and not by position, so the table above can leave rows out.
        const SpyCall row = value_row(c.label);
        EXPECT_EQ(row.word(2), c.kind) << std::hex << c.label;
        EXPECT_EQ(row.word(3), c.min_bits) << std::hex << c.label;
        EXPECT_EQ(row.word(4), c.max_bits) << std::hex << c.label;
        EXPECT_EQ(row.word(5), c.variable) << std::hex << c.label;
    }

    // Value names go on the value record the builder wrote back; the sound row's change
    // handler too, the song row's press handler on its item.
    const auto labels = calls_to(four_cc("ugui"), ugui_slot::set_slider_labels);
    ASSERT_EQ(labels.size(), 13u);
    // Names belong to the value record and not to the item, so the row's number is worked out
    // first and then turned into the record's address.
    EXPECT_EQ(labels[0].word(0), value_record(row_number(value_row(0x2694))));
    EXPECT_EQ(labels[0].word(1), cell(0x2B20));
    EXPECT_EQ(labels.back().word(1), cell(0x2AEC));
    const auto change = calls_to(four_cc("ugui"), ugui_slot::set_slider_callback);
    // The sound row is the only one with a change handler: it plays as the selection moves, while
    // the song row waits for a press.
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].word(0), value_record(row_number(value_row(0x25B8))));
    EXPECT_EQ(change[0].word(1), image() + ggui::ggui_soundTest_offset);
    const auto press = calls_to(four_cc("ugui"), ugui_slot::set_button_callback);
    ASSERT_EQ(press.size(), 1u);
    // Item, event and handler are fixed; the fourth register is compared with itself and so left
    // open.
    EXPECT_EQ(press[0].registers(), (std::array<uint32_t, 4>{item_record(row_number(value_row(0x25C4))), 3,
                                                             image() + ggui::ggui_musicTest_offset, press[0].word(3)}));
    // The kept items.
    EXPECT_EQ(ram.read_u32(cell(ggui_state::sound_item)), item_record(row_number(value_row(0x25B8))));
    EXPECT_EQ(ram.read_u32(cell(ggui_state::display_item_a)), item_record(row_number(value_row(0x2950))));
    EXPECT_EQ(ram.read_u32(cell(ggui_state::display_item_b)), item_record(row_number(value_row(0x2958))));
    // The sound count is asked after row 4, the song count after the sound row's handler.
    const auto order = spy_calls();
    // Gives the position of the first call to a slot, so two of them can be compared for order.
    const auto at = [&](uint32_t tag, uint32_t slot) {
        return std::find_if(order.begin(), order.end(),
                            [&](const SpyCall& c) { return c.tag == tag && c.slot == slot; }) -
               order.begin();
    };
    EXPECT_LT(at(four_cc("EMIT"), emit_slot::get_sound_count), at(four_cc("ugui"), ugui_slot::set_slider_callback));
    EXPECT_LT(at(four_cc("ugui"), ugui_slot::set_slider_callback), at(four_cc("MIDI"), midi_slot::get_song_count));
    // The action rows' handlers.
    const auto buttons = calls_to(four_cc("misc"), misc_slot::add_button_item);
    const uint32_t handlers[] = {ggui::ggui_walkTextures_offset, ggui::ggui_toggleReplay_offset,
                                 ggui::ggui_midiAction_offset, ggui::ggui_stopEmitterVoices_offset,
                                 ggui::ggui_audioAction_offset};
    // Index 2 skips the two race starts, which are made before the settings pages.
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[2 + i].word(2), image() + handlers[i]) << i;
    }
}

// A row whose variable lies in another module can only be made while that module is loaded, as the
// address comes from its exports. With the environment's word cleared, for instance, 55 of the 57
// rows are left, and they must follow each other as before.
TEST_F(DeveloperMenuPages, RowsOfModulesThatAreNotLoadedAreLeftOutAndTheOthersKeepTheirOrder) {
    struct Case {
        const char* name;
        uint32_t tag;
        // The way the menu finds a module decides how the test takes it away: the player is looked
        // up by its tag and has to be released, while for the others it is enough to clear the
        // word that points to them.
        uint32_t slot_word; // 0: the player module, found by tag
        std::vector<uint32_t> gone;
    };
    const Case cases[] = {
        {"player", four_cc("plyr"), 0, {std::begin(player_rows), std::end(player_rows)}},
        {"environment",
         four_cc("UENV"),
         ggui_words::environment,
         {std::begin(environment_rows), std::end(environment_rows)}},
        {"terrain", four_cc("TERR"), ggui_words::terrain, {std::begin(terrain_rows), std::end(terrain_rows)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_test::spy_calls().clear();
        // Kept so that the word can be put back at the end of the pass; the next case needs all
        // modules but its own.
        const uint32_t kept = c.slot_word == 0 ? 0 : ram.read_u32(c.slot_word);
        if (c.slot_word == 0) {
            release(c.tag);
        } else {
            ram.write_u32(c.slot_word, 0);
        }
        // Builds the settings pages alone, so the labels begin with the first field row and not
        // with the race set-up.
        routine(image() + ggui::ggui_addSettingsPages_offset, {page_record(9)});
        std::vector<uint32_t> expected;
        std::copy_if(std::begin(field_labels), std::end(field_labels), std::back_inserter(expected),
                     [&](uint32_t label) { return std::find(c.gone.begin(), c.gone.end(), label) == c.gone.end(); });
        EXPECT_EQ(value_row_labels(), expected);
        if (c.slot_word == 0) {
            ASSERT_NE(acquire(c.tag), 0u);
        } else {
            ram.write_u32(c.slot_word, kept);
        }
    }
}

// The limit is the count less one, worked out as a signed number: a count of 0 gives -1.0 and not
// the huge value that an unsigned 0 - 1 would turn into. The rows are still made.
TEST_F(DeveloperMenuPages, NoSoundsOrSongsGiveTheRangeZeroToMinusOne) {
    sounds_ = 0;
    songs_ = 0;
    routine(image() + ggui::ggui_addSettingsPages_offset, {page_record(9)});
    EXPECT_EQ(value_row(0x25B8).single_word(4), -1.0f);
    EXPECT_EQ(value_row(0x25C4).single_word(4), -1.0f);
}

// Builds the jump page alone, so its rows are numbered from 1, and then calls the handler that
// each row was given. A handler may write some words for the state it asks for, and then it sets
// the request.
TEST_F(DeveloperMenuPages, EachJumpRowRequestsItsStateAfterItsOwnWrites) {
    routine(image() + ggui::ggui_addJumpPage_offset, {page_record(9)});
    const auto rows = calls_to(four_cc("misc"), misc_slot::add_button_item);
    ASSERT_EQ(rows.size(), 13u);
    // The first two rows' items are kept in cells; both of these rows request state 9 and differ
    // just in the flag they write.
    EXPECT_EQ(ram.read_u32(cell(ggui_state::jump_item_a)), item_record(1));
    EXPECT_EQ(ram.read_u32(cell(ggui_state::jump_item_b)), item_record(2));
    EXPECT_EQ(text_at(calls_to(four_cc("ugui"), ugui_slot::set_menu_name).at(0).word(1)), "JUMPS");

    namespace g = ggui_globals;
    struct Case {
        int32_t state;
        std::vector<std::pair<uint32_t, uint32_t>> words; // written before the request
    };
    // The fourth row, for example, sets track 27, demo 0 and mode 1 and then asks for state 2. An
    // empty list means that the row is checked for its request, the flag byte and the jump flag
    // alone.
    const Case cases[] = {{9, {{g::jump_flag, 0}}},
                          {9, {{g::jump_flag, 1}}},
                          {8, {}},
                          {2, {{g::current_track, 27}, {g::demo_index, 0}, {g::mode_word, 1}}},
                          {3, {{g::mode_word, 2}}},
                          {4, {{g::mode_word, 2}}},
                          {7, {{g::current_track, 33}}},
                          {10, {}},
                          {11, {}},
                          {12, {}},
                          {13, {}},
                          {14, {}},
                          {15, {}}};
    for (uint32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i + 1);
        ram.write_u32(g::next_game_state, 6); // a request pending: the row's replaces it
        // This and the next three values match none of the values expected from a handler, so a
        // write that was left out shows up as a mismatch. They are set again for each row, because
        // the handler before may have changed them.
        ram.write_u32(g::jump_flag, 0x55);
        ram.write_u32(g::current_track, 5);
        ram.write_u32(g::demo_index, 3);
        ram.write_u32(g::mode_word, 0x77);
        ram.write_u8(g::jump_flag_byte, 0);
        // The handler's address is taken from the recorded row, which also proves that the row is
        // bound to the right one.
        routine(rows[i].word(2), {item_record(i + 1)});
        EXPECT_EQ(next_state(), cases[i].state);
        for (const auto& [address, value] : cases[i].words) {
            EXPECT_EQ(ram.read_u32(address), value) << std::hex << address;
        }
        // The byte is set by the fourth row alone, the one that starts track 27.
        EXPECT_EQ(ram.read_u8(g::jump_flag_byte), i == 3 ? 1 : 0);
        // Rows that go to another state than 9 have to leave the flag as it was, at 0x55.
        if (cases[i].state != 9) {
            EXPECT_EQ(ram.read_u32(g::jump_flag), 0x55u);
        }
    }
}

} // namespace
} // namespace developer_menu_pages_test
} // namespace race_test
