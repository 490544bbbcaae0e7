// The module's set-up at load: the assets by text variant, the title and badge sprites (a
// title sprite a previous load left kept), the four cameras and their views, the eight preview
// cars, the first page each start condition opens with its entries' cursors, and the default
// records and progress of a new save.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/terrain/terrain.h"
#include "game/front_end/screen_layout.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_init_test {
namespace {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace camm_record = game::car::camera::record;

using Asset = std::pair<uint32_t, uint32_t>;
// Tags passed as the first word of an asset request, with the id as the second. Both are kept in
// an Asset because ids repeat across tags: 33 and 34 are requested under QZTX and under QZBT.
const uint32_t qztx = four_cc("QZTX");
const uint32_t qzbt = four_cc("QZBT");
const uint32_t qzft = four_cc("QZFT");

/// What the stand-ins saw, in order.
struct Log {
    std::vector<Asset> assets;
    std::vector<std::string> events;
    std::vector<int32_t> first_selectable_answers; // answered in turn, then 0
    uint32_t first_selectable_calls = 0;
    // The first four cameras get views 20 to 23, which the camera test counts on. The number keeps
    // rising if a test loads the module again.
    int16_t next_channel = 20;
};
Log& log() {
    static Log l;
    return l;
}

void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log().assets.emplace_back(a.word(0), a.word(1));
    game::kit::return_unsigned(ctx, 0);
}
void set_car_visible(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log().events.push_back("visible " + std::to_string(a.word(0)) + " " + std::to_string(a.word(1)));
}
// Logged in the same list as the car and page events, so that its place between them can be
// checked.
void poll_controllers(uint8_t*, trelic_context*) {
    log().events.push_back("poll");
}
// Takes minutes, seconds and hundredths: 1, 23, 45 gives 83 + 0.45 = 83.45. The records test
// repeats this arithmetic step for step, because it compares the floats for exact equality.
void time_to_seconds(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    game::kit::return_single(ctx, static_cast<float>(a.signed_word(0) * 60 + a.signed_word(1)) +
                                      static_cast<float>(a.signed_word(2)) / 100.0f);
}
/// The first page's enter handler in the synthetic image (the intro page's its own).
void enter_handler(uint8_t* rdram, trelic_context*) {
    // Reads the page cells at the moment of the call, so the log also proves that the current page
    // was stored before its handler ran. One function serves two handlers, and the page address
    // tells them apart.
    const game::kit::GuestRecord s = slct::module.cells(rdram);
    log().events.push_back("enter " + std::to_string(s.u32(slct_state::current_page)) + " previous " +
                           std::to_string(s.u32(slct_state::previous_page)));
}

std::set<uint32_t> spies_but_strings() {
    std::set<uint32_t> spies = SelectionWorld::spied();
    spies.erase(four_cc("STRG")); // the program's formatter makes the default names
    return spies;
}

class SelectionInit : public SelectionWorld {
protected:
    SelectionInit() : SelectionWorld(spies_but_strings()) {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true}};
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, slct::slct_setCarVisible_offset, set_car_visible},
                             {tag, slct::slct_pollControllers_offset, poll_controllers},
                             {tag, slct::slct_timeToSeconds_offset, time_to_seconds},
                             {tag, slct::slct_resetFlagRecords_offset, enter_handler},
                             {tag, slct::slct_enterIntroSequence_offset, enter_handler}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        log() = Log{};
        auto& behave = spy_behaviours();
        // Each camera has its own view number.
        behave[{four_cc("camm"), camm_slot::create}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t camera = game::kit::engine_heap_allocate(rdram, ctx, camera_record_bytes);
            game::kit::engine_fill_memory(rdram, ctx, camera, 0, camera_record_bytes);
            game::kit::guest_put_u16(rdram, camera + camm_record::channel, static_cast<uint16_t>(log().next_channel++));
            game::kit::return_unsigned(ctx, camera);
        };
        // Hands out the prepared answers in call order and 0 once they run out, so tests that
        // don't care about cursors need not prepare any.
        behave[{four_cc("menu"), menu_slot::first_normal_item}] = [](uint8_t*, trelic_context* ctx) {
            Log& l = log();
            const uint32_t n = l.first_selectable_calls++;
            game::kit::return_signed(ctx, n < l.first_selectable_answers.size() ? l.first_selectable_answers[n] : 0);
        };
        // Player entries: car and colour of the two players, and of a third that no car shows.
        const std::pair<int16_t, int16_t> entries[] = {{4, 17}, {2, 5}, {9, 9}};
        for (uint32_t p = 0; p < 3; ++p) {
            ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_choice,
                          static_cast<uint16_t>(entries[p].first));
            ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_variant,
                          static_cast<uint16_t>(entries[p].second));
        }
    }

    // Gives the first count words of the chosen call, or an empty list if there were too few
    // calls, so a missing call shows up as a failed comparison instead of a bad index. The count
    // must not exceed the words recorded for that call.
    std::vector<uint32_t> calls_words_of(uint32_t tag, uint32_t slot, size_t count, size_t call = 0) {
        const auto calls = calls_to(tag, slot);
        if (calls.size() <= call) {
            return {};
        }
        return {calls[call].words.begin(), calls[call].words.begin() + static_cast<std::ptrdiff_t>(count)};
    }
    // Splits a double into the two words a call carries, high half first: 10.0 becomes 0x40240000
    // and 0, and 700.0 becomes 0x4085E000 and 0.
    static uint32_t high(double value) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32); }
    static uint32_t low(double value) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(value)); }
    std::string enter_of(uint32_t page_offset) { return "enter " + std::to_string(cell(page_offset)) + " previous 0"; }
};

TEST_F(SelectionInit, TakesTheCommonAssetsAndThoseOfTheTextVariant) {
    const std::vector<uint32_t> common = {1004, 1018, 1019, 1002, 1003, 1007, 1435, 1434, 61};
    const std::vector<uint32_t> shared = {4, 5, 33, 34, 30, 32, 17, 18};
    // Variants 3 and -1 have no textures of their own, so just the common and shared lists are
    // expected: 9 + 8 textures and the 6 other assets, 23 in total. Variant 0 adds 13, variants 1
    // and 2 add 14 each.
    const struct {
        int32_t variant;
        std::vector<uint32_t> textures;
    } cases[] = {
        {0, {49, 74, 6, 60, 20, 75, 28, 65, 63, 68, 21, 24, 1391}},
        {1, {1404, 1441, 1421, 1433, 1423, 1443, 1429, 1439, 63, 68, 1425, 1427, 1431, 1437}},
        {2, {1403, 1440, 1420, 1432, 1422, 1442, 1428, 1438, 63, 68, 1424, 1426, 1430, 1436}},
        {3, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        log().assets.clear();
        // Must be written before load(), since set-up reads the variant while the module is
        // loading.
        ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(c.variant));
        load();
        std::vector<Asset> expected;
        // The variant's textures come between the common and the shared ones, and the comparison
        // depends on that order.
        for (const auto* list : {&common, &c.textures, &shared}) {
            for (const uint32_t id : *list) {
                expected.emplace_back(qztx, id);
            }
        }
        for (const Asset& more :
             {Asset{qzbt, 33}, Asset{qzbt, 34}, Asset{qzft, 1}, Asset{qzft, 0}, Asset{qzbt, 35}, Asset{qzbt, 36}}) {
            expected.push_back(more);
        }
        EXPECT_EQ(log().assets, expected) << "variant " << c.variant;
        EXPECT_EQ(ram.read_u32(cell(slct_state::car_module)), get(four_cc("cara")));
        // Releasing the module lets the next case go through set-up again.
        release(slct::module.tag());
    }
}

TEST_F(SelectionInit, MakesTheTitleAndBadgeSpritesAndKeepsATitleSpriteAlreadyMade) {
    // Fixes the first handle, so the sprites' handles below can be written as plain numbers.
    answers().next_handle = 0x40;
    load();
    const auto allocs = calls_to(four_cc("SPRT"), sprt_slot::alloc);
    ASSERT_EQ(allocs.size(), 4u);
    // The title sprites and the badges take the first four handles; the cars' objects follow.
    EXPECT_EQ(ram.read_u32(cell(slct_state::title_sprites)), 0x40u);
    EXPECT_EQ(ram.read_u32(cell(slct_state::title_sprites + 4)), 0x41u);
    // The badge handles are kept as 16-bit values 2 bytes apart, unlike the title sprites' 32-bit
    // words.
    EXPECT_EQ(ram.read_u16(cell(slct_state::badge_sprites)), 0x42u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::badge_sprites + 2)), 0x43u);
    const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
    ASSERT_EQ(sets.size(), 4u);
    // A row is a handle followed by a list that ends in 0. Both title sprites get their 9 entry
    // before either gets its 2 and 3 entries, and they differ in 33 against 34 and in 0 against
    // 278.
    const std::vector<std::vector<uint32_t>> expected = {
        {0x40, 9, 33, 0}, {0x41, 9, 34, 0}, {0x40, 2, 0, 0, 3, 1, 0}, {0x41, 2, 278, 0, 3, 1, 0}};
    for (size_t k = 0; k < sets.size(); ++k) {
        EXPECT_EQ(std::vector<uint32_t>(sets[k].words.begin(), sets[k].words.begin() + expected[k].size()), expected[k])
            << "set " << k;
    }

    // Another start of the module with the title sprites' words holding what a load left.
    spy_calls().clear();
    // A word of 7 counts as a sprite already made and must survive, while -1 makes set-up allocate
    // one. That leaves 1 title sprite + 2 badges = 3 allocations. The kept sprite is still set up
    // anew, as the last check shows.
    ram.write_u32(cell(slct_state::title_sprites), 7);
    ram.write_u32(cell(slct_state::title_sprites + 4), static_cast<uint32_t>(-1));
    // Calls set-up directly on the module already loaded, so that the two words written above are
    // what it finds.
    run(slct::slct_init_offset);
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::alloc).size(), 3u) << "one title sprite and the two badges";
    EXPECT_EQ(ram.read_u32(cell(slct_state::title_sprites)), 7u);
    EXPECT_EQ(calls_words_of(four_cc("SPRT"), sprt_slot::set, 4, 0), (std::vector<uint32_t>{7, 9, 33, 0}));
}

TEST_F(SelectionInit, MakesFourCamerasWithTheirViewsAndPutsCameraZeroOnScreen) {
    load();
    const auto identity = calls_to(four_cc("FMTX"), fmtx_slot::identity);
    // One identity matrix is made and its address is shared by the four cameras. The preview cars
    // are given the same one.
    ASSERT_EQ(identity.size(), 1u);
    const uint32_t matrix = identity[0].word(0);
    EXPECT_EQ(calls_to(four_cc("camm"), camm_slot::create).size(), 4u);
    // The slot holds the address of the first cell of the camera table, not the camera itself. The
    // layout call at the end of this test is given the same address.
    EXPECT_EQ(ram.read_u32(cell(slct_state::camera_slot)), cell(slct_state::cameras));
    // The module keeps this value as a float, but it travels in the attribute list as a double.
    const double key9 = static_cast<double>(float_at(cell(slct_state::camera_key9_value)));
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t camera = ram.read_u32(cell(slct_state::cameras + 4 * i));
        ASSERT_NE(camera, 0u);
        // Doubles stand in an even pair of words.
        const std::vector<uint32_t> attributes = {camera,    10,       0, 9, high(key9),  low(key9),  6, 0,
                                                  high(1.0), low(1.0), 7, 0, high(700.0), low(700.0), 0};
        EXPECT_EQ(calls_words_of(four_cc("camm"), camm_slot::set_attributes, attributes.size(), i), attributes)
            << "camera " << i;
        EXPECT_EQ(calls_words_of(four_cc("camm"), camm_slot::set_view_matrix, 2, i),
                  (std::vector<uint32_t>{camera, matrix}));
        EXPECT_EQ(ram.read_u32(camera + camm_record::env_id), 11u);
        const uint32_t view = 20 + i;
        EXPECT_EQ(calls_words_of(four_cc("TERR"), terr_slot::set_channel_terrain, 2, i),
                  (std::vector<uint32_t>{view, 0xFFFFFFFFu}));
        EXPECT_EQ(calls_words_of(four_cc("UENV"), uenv_slot::set_channel_env, 2, i), (std::vector<uint32_t>{view, 11}));
    }
    EXPECT_EQ(calls_words_of(four_cc("scrn"), scrn_slot::set_layout, 2),
              (std::vector<uint32_t>{1, cell(slct_state::cameras)}));
}

TEST_F(SelectionInit, MakesEightPreviewCarsTheFirstTwoWithThePlayersChoices) {
    answers().next_handle = 0x200;
    load();
    const uint32_t matrix = calls_to(four_cc("FMTX"), fmtx_slot::identity).at(0).word(0);
    const auto objects = calls_to(four_cc("DOBJ"), dobj_slot::alloc);
    const auto creates = calls_to(four_cc("cara"), cara_slot::create_car);
    ASSERT_EQ(objects.size(), 8u);
    ASSERT_EQ(creates.size(), 8u);
    const uint32_t camera0 = ram.read_u32(cell(slct_state::cameras));
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t object = ram.read_u32(cell(slct_state::car_display_objects + 4 * i));
        const uint32_t car = ram.read_u32(cell(slct_state::preview_cars + 4 * i));
        // Objects and cars draw their handles from one counter, so a car one above its object
        // shows the two are made alternately: 0x200 and 0x201, then 0x202 and 0x203 if nothing
        // else takes a handle between.
        EXPECT_EQ(car, object + 1) << "each car made from its own object, in turn";
        // The first two cars go with the cameras of the same number, and the remaining six share
        // camera 0.
        const uint32_t camera = i < 2 ? ram.read_u32(cell(slct_state::cameras + 4 * i)) : camera0;
        EXPECT_EQ(calls_words_of(four_cc("cara"), cara_slot::create_car, 3, i),
                  (std::vector<uint32_t>{0, object, camera}));
        const uint32_t type = i == 0 ? 4 : i == 1 ? 2 : 1;
        const uint32_t colour = i == 0 ? 17 : i == 1 ? 5 : 1;
        const std::vector<uint32_t> tags = {car,       2, 1,    5,  1,      6, 1,      14, high(10.0),
                                            low(10.0), 9, type, 15, matrix, 8, colour, 0};
        EXPECT_EQ(calls_words_of(four_cc("cara"), cara_slot::set, tags.size(), i), tags) << "car " << i;
    }
    // The eight cars are hidden first, then the controllers are polled, and the page's enter
    // handler runs last.
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < 8; ++i) {
        expected.push_back("visible " + std::to_string(i) + " 0");
    }
    expected.push_back("poll");
    expected.push_back(enter_of(slct_state::main_page));
    EXPECT_EQ(log().events, expected);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 1u);
}

TEST_F(SelectionInit, TheStartConditionsChooseTheFirstPage) {
    // These values index the pages array below, so the two must keep the same order.
    enum Road { new_save, title_sequence, arena, race, title };
    // The rows pin down which condition wins. Run mode 1 beats a set new-save flag, the flag beats
    // the last tracks (and -2 counts as set, like 1), an arena beats a race, and the title page is
    // what remains.
    const struct {
        const char* what;
        int16_t new_save_flag;
        int32_t run_mode;
        uint8_t last_arena;
        uint8_t last_race;
        Road road;
    } cases[] = {
        {"a new save", 1, 0, 0, 0, new_save},
        {"a new save started from the title", -2, 2, 4, 5, new_save},
        {"a new save in an attract run", 1, 1, 0, 0, title_sequence},
        {"an attract run back from an arena and a race", 0, 1, 4, 5, title_sequence},
        {"back from an arena and a race", 0, 2, 4, 5, arena},
        {"back from a race", 0, 0, 0, 5, race},
        {"nothing", 0, 2, 0, 0, title},
    };
    const uint32_t pages[] = {slct_state::new_save_page, slct_state::title_sequence_page, slct_state::multiplayer_page,
                              slct_state::setup_page, slct_state::main_page};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log().events.clear();
        spy_calls().clear();
        ram.write_u16(slct_globals::new_save, static_cast<uint16_t>(c.new_save_flag));
        ram.write_u32(slct_globals::run_mode, static_cast<uint32_t>(c.run_mode));
        ram.write_u8(slct_globals::last_arena_track, c.last_arena);
        ram.write_u8(slct_globals::last_race_track, c.last_race);
        // A marker value: it turns into 2 if the defaults of a new save were written and stays 77
        // if they were not.
        ram.write_u32(slct_globals::tracks_available, 77);
        load();
        const uint32_t page = pages[c.road];
        EXPECT_EQ(current_page(), cell(page));
        EXPECT_EQ(log().events.back(), enter_of(page)) << "its enter handler ran, with no previous page";
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), 0u);
        EXPECT_TRUE(calls_to(four_cc("sndm"), sndm_slot::suppress_cue).empty()) << "no page was entered the usual way";
        // These two roads also store their page as the start page. On the others the word stays 0.
        const bool stores_start = c.road == new_save || c.road == title_sequence;
        EXPECT_EQ(ram.read_u32(cell(slct_state::start_page_word)), stores_start ? cell(page) : 0u);
        EXPECT_EQ(ram.read_u32(cell(slct_state::start_held_shortcut)), c.road == new_save ? 1u : 0u)
            << "the image's value stays on a new save";
        // A page reached straight from a finished track is expected to have no parent.
        if (c.road == arena || c.road == race) {
            EXPECT_EQ(parent_of(page), 0u);
        }
        // An attract run with the flag set does not count: its row expects 77 and a flag of 1
        // afterwards, so the defaults are still due at a later start.
        const bool initialised = c.road == new_save;
        EXPECT_EQ(ram.read_u32(slct_globals::tracks_available), initialised ? 2u : 77u);
        EXPECT_EQ(ram.read_u16(slct_globals::new_save), initialised ? 0u : static_cast<uint16_t>(c.new_save_flag));
        // The run mode is cleared on a new save and on the plain title page, so "nothing" goes
        // from 2 to 0, while coming back from an arena leaves it at 2.
        const int32_t run_mode_after = initialised || c.road == title ? 0 : c.run_mode;
        EXPECT_EQ(static_cast<int32_t>(ram.read_u32(slct_globals::run_mode)), run_mode_after);
        release(slct::module.tag());
    }
}

TEST_F(SelectionInit, EachEntryOfTheFirstPageGetsItsFirstSelectableItem) {
    ram.write_u8(slct_globals::last_arena_track, 1); // the multiplayer page, with an entry per player
    // The answers mix valid items with -1 to show that -1 is stored as the cursor unchanged,
    // neither skipped nor turned into 0.
    log().first_selectable_answers = {2, -1, 0, -1};
    load();
    const auto calls = calls_to(four_cc("menu"), menu_slot::first_normal_item);
    ASSERT_EQ(calls.size(), 4u);
    for (uint32_t k = 0; k < 4; ++k) {
        // The entries must be asked for in order, since the answers are dealt out by call number.
        EXPECT_EQ(calls[k].word(0), page_entry(slct_state::multiplayer_page, k));
        EXPECT_EQ(current_item(slct_state::multiplayer_page, k), log().first_selectable_answers[k]) << k;
    }
}

TEST_F(SelectionInit, ANewSaveGetsTheDefaultRecordsAndProgress) {
    ram.write_u16(slct_globals::new_save, 1);
    // Covers 6 tables of 100 bytes, each holding 5 names of 16 bytes and 5 times of 4 bytes. The
    // 0xAA filling makes a byte that set-up leaves alone differ from the zeros expected after a
    // name.
    for (uint32_t a = slct_globals::track_records; a < slct_globals::track_records + 600; ++a) {
        ram.write_u8(a, 0xAA);
    }
    for (uint32_t k = 0; k < 18; ++k) {
        ram.write_u8(slct_globals::cheat_revealed_flags + k, 1);
    }
    // Three different levels, so that a mix-up between the saved words would be seen.
    const uint32_t levels[] = {6, 2, 8};
    ram.write_u32(slct_globals::music_level, levels[0]);
    ram.write_u32(slct_globals::emitter_group0_level, levels[1]);
    ram.write_u32(slct_globals::emitter_group1_level, levels[2]);
    const uint8_t options[] = {5, 6, 99, 7, 8}; // bytes +0x178 .. +0x17C: the third is not kept
    for (uint32_t k = 0; k < 5; ++k) {
        ram.write_u8(slct_globals::option_178 + k, options[k]);
    }
    load();

    for (uint32_t t = 0; t < 6; ++t) {
        for (uint32_t k = 0; k < 5; ++k) {
            // The default tables are flat, with five places to a track: table 1, place 0 is number
            // 5.
            const uint32_t n = 5 * t + k;
            const uint32_t records = slct_globals::track_records + 100 * t;
            const uint32_t name = records + 16 * k;
            const std::string formatted = "N" + text_at(ram.read_u32(cell(slct_state::default_names + 4 * n)));
            // The stored name is "N" and the default text, at most 8 characters long. "NFOXTROT"
            // just fits, and a longer one loses its end.
            const std::string stored = formatted.substr(0, 8);
            EXPECT_EQ(ram.read_string(name).substr(0, 8), stored) << "table " << t << ", place " << k;
            if (formatted.size() >= 8) {
                EXPECT_EQ(ram.read_string(name), stored) << "a long name is cut to 8 characters";
            }
            // The second half of the 16-byte field must be zero. It also ends a name that fills
            // the first 8 bytes.
            for (uint32_t b = 8; b < 16; ++b) {
                EXPECT_EQ(ram.read_u8(name + b), 0u) << "table " << t << ", place " << k << ", byte " << b;
            }
            const auto value = [&](uint32_t table) { return static_cast<int32_t>(ram.read_u32(cell(table + 4 * n))); };
            // Kept in the same form as time_to_seconds: whole seconds are added as integers first
            // and the hundredths as a float, so both sides round alike.
            const float seconds =
                static_cast<float>(value(slct_state::default_minutes) * 60 + value(slct_state::default_seconds)) +
                static_cast<float>(value(slct_state::default_hundredths)) / 100.0f;
            // The times start at 0x50, which is 80, right after the five 16-byte names.
            EXPECT_EQ(float_at(records + 0x50 + 4 * k), seconds) << "table " << t << ", place " << k;
        }
    }
    // Fixed texts that don't come from the module's own table, so a wrong table offset can't agree
    // with itself. They are places 1 and 4 of the first table and place 0 of the second.
    EXPECT_EQ(ram.read_string(slct_globals::track_records + 16), "NBRAVO");
    EXPECT_EQ(ram.read_string(slct_globals::track_records + 16 * 5 - 16), "NECHO");
    EXPECT_EQ(ram.read_string(slct_globals::track_records + 100 + 0), "NFOXTROT");

    EXPECT_EQ(ram.read_u32(slct_globals::tracks_available), 2u);
    EXPECT_EQ(ram.read_u32(slct_globals::car_choice_count), 3u);
    EXPECT_EQ(ram.read_u32(slct_globals::save_word_cff8), 1u);
    EXPECT_EQ(ram.read_u32(slct_globals::save_word_cffc), 3u);
    const uint8_t arenas[] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(ram.read_u8(slct_globals::arena_open_flags + k), arenas[k]) << "arena " << k;
    }
    for (uint32_t k = 0; k < 18; ++k) {
        EXPECT_EQ(ram.read_u8(slct_globals::cheat_revealed_flags + k), 0u) << "cheat " << k;
    }
    // The three live levels are expected side by side in the saved data: music, then emitter group
    // 0, then group 1.
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(ram.read_u32(slct_globals::saved_sound_levels + 4 * k), levels[k]) << k;
    }
    // Leaving out the third byte closes the gap, so 7 and 8 from positions 3 and 4 end up at 2 and
    // 3.
    const uint8_t kept[] = {5, 6, 7, 8};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_u8(slct_globals::saved_options + k), kept[k]) << k;
    }
}

} // namespace
} // namespace selection_init_test
