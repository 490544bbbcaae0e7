// The car line-up and players' car scenes: what their enter and leave handlers ask of the
// matrix, camera, car, terrain and environment modules and of the module's own helpers, in
// order and with the image's placements; the items the line-up opens by controller count; the
// car-count page's shown cars and its change word; and the terrain and environment references
// a scene takes on entry and gives back on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_car_scenes_test {
namespace {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace camera_record = game::car::camera::record;

const uint32_t slct_tag = four_cc("slct");
const uint32_t asset_log = four_cc("asst"); // the asset directory's calls in the spy log
// Slot numbers made up for the asset directory's log entries. They have meaning only together with
// `asset_log`, which keeps them apart from the same slot numbers of a module.
constexpr uint32_t acquired = 0, released = 1;
const uint32_t qztr = four_cc("QZTR");
const uint32_t qzen = four_cc("QZEN");

// Written into the camera's channel in SetUp and expected back as the first word of the terrain
// and environment channel calls, which shows that the handlers take the view from the camera
// record.
constexpr uint32_t view_number = 0x17;
// Preview car `i` is the made-up handle 0x700 + i, so car 2 appears in the log as 702 and a wrong
// car is easy to tell from an index.
constexpr uint32_t first_car = 0x700;
// The players' scene poses cars 0 and 1 with variants 17 and 5. Neither equals its car's index, so
// a pose given the index in place of the player's variant would not match.
const int16_t player_variants[] = {17, 5, 9, 3};

/// References the asset directory's stand-in holds, by (type, id).
std::map<std::pair<uint32_t, uint32_t>, int>& references() {
    // Static, so the counts outlive a test: SetUp must clear them. A count that falls to 0 keeps
    // its entry in the map, which the comparison after leaving relies on.
    static std::map<std::pair<uint32_t, uint32_t>, int> r;
    return r;
}
/// The stand-ins put their calls into the spy log, so that one list gives the whole order.
void log_call(uint32_t tag, uint32_t slot, std::initializer_list<uint32_t> words) {
    SpyCall call{};
    call.tag = tag;
    call.slot = slot;
    std::copy(words.begin(), words.end(), call.words.begin());
    spy_calls().push_back(call);
}
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(asset_log, acquired, {a.word(0), a.word(1)});
    ++references()[{a.word(0), a.word(1)}];
    // The same non-zero result answers each acquire, so nothing the handlers do with it can depend
    // on which asset was asked for.
    game::kit::return_unsigned(ctx, 0x1000);
}
// The count has no floor: releasing an asset that was not held leaves -1 in the map, and a later
// comparison with the expected references fails.
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(asset_log, released, {a.word(0), a.word(1)});
    --references()[{a.word(0), a.word(1)}];
}
template <uint32_t Offset>
void own_routine(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // Two words are logged however many the helper takes. An expected call that lists no words,
    // such as the one for slct_resetFlagRecords, leaves both out of the comparison.
    log_call(slct_tag, Offset, {a.word(0), a.word(1)});
}
/// The camera helpers take floats first: their log holds f12, f14, a2, a3 and the stack word.
template <uint32_t Offset>
void camera_routine(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    // The floats are logged as bit patterns, so the comparison is exact and has no tolerance: a
    // pitch of -10.0f must arrive as C1200000.
    log_call(slct_tag, Offset, {bits(a.single(0)), bits(a.single(1)), a.word(2), a.word(3), a.word(4)});
}
/// The cursor the menu update leaves on the current page's first entry (none: it moves none).
int32_t& menu_update_cursor() {
    // -100 means "leave the cursor alone". It cannot be -1, because the car-count test uses -1 as
    // a real cursor position.
    static int32_t cursor = -100;
    return cursor;
}
// Replaces the module's menu update, so a test decides where the cursor goes without feeding
// controller input. The move happens inside the handler's run, between its reads of the cursor
// before and after the update.
void menu_update(uint8_t* rdram, trelic_context*) {
    log_call(slct_tag, slct::slct_updateMenuForPlayer0_offset, {});
    if (menu_update_cursor() != -100) {
        const game::kit::GuestRecord s = slct::module.cells(rdram);
        // Follows the current page to its entries and takes the first one, so a page must have
        // been shown before a test sets a cursor here.
        const uint32_t entry = game::kit::guest_word(rdram, s.u32(slct_state::current_page) + slct::page::entries);
        // The cursor is cut to the 16 bits the entry holds: -1 is stored as FFFF, which is -1
        // again when read as a signed halfword.
        game::kit::guest_put_u16(rdram, entry + slct::entry::current_item, static_cast<uint16_t>(menu_update_cursor()));
    }
}

/// One expected call: its module, slot and leading words.
struct Call {
    uint32_t tag;
    uint32_t slot;
    // The length of this list decides how many words of the logged call are compared. Words beyond
    // it are ignored, and an empty list checks the tag and slot alone.
    std::vector<uint32_t> words;
};
// Turns a call into text so that a failed comparison prints something readable. The tag's bytes
// are taken from the highest down and the numbers are hexadecimal: tag GMGR, slot 3 and words 10
// and 255 give "GMGR 3: a ff".
std::string describe(uint32_t tag, uint32_t slot, const std::vector<uint32_t>& words) {
    std::ostringstream out;
    out << std::string{static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                       static_cast<char>(tag)}
        << " " << std::hex << slot << ":";
    for (const uint32_t w : words) {
        out << " " << w;
    }
    return out.str();
}

class SelectionCarScenes : public SelectionWorld {
protected:
    SelectionCarScenes() {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
        const uint32_t tag = slct::module.tag();
        // The helpers listed here are replaced so that their calls land in the same log as the
        // spied modules, which makes their place in the handler's order checkable.
        module_stand_ins_ = {
            {tag, slct::slct_applySoundOptions_offset, own_routine<slct::slct_applySoundOptions_offset>},
            {tag, slct::slct_resetFlagRecords_offset, own_routine<slct::slct_resetFlagRecords_offset>},
            {tag, slct::slct_setCarVisible_offset, own_routine<slct::slct_setCarVisible_offset>},
            {tag, slct::slct_turnCamera_offset, camera_routine<slct::slct_turnCamera_offset>},
            {tag, slct::slct_aimCamera_offset, camera_routine<slct::slct_aimCamera_offset>},
            {tag, slct::slct_updateMenuForPlayer0_offset, menu_update}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        // The record is allocated after `load` and filled with zero, so the fields that SetUp does
        // not write start from a known value rather than from old heap contents.
        camera_ = game::kit::engine_heap_allocate(rdram(), &ctx_, camera_record_bytes);
        game::kit::engine_fill_memory(rdram(), &ctx_, camera_, 0, camera_record_bytes);
        ram.write_u16(camera_ + camera_record::channel, view_number);
        // The camera is reached in two steps: `camera_slot` holds the address of a pointer cell,
        // here the one 8 bytes into `cameras`, and that cell holds the record's address. Both must
        // be written for the handlers to find it.
        ram.write_u32(cell(slct_state::cameras + 8), camera_);
        ram.write_u32(cell(slct_state::camera_slot), cell(slct_state::cameras + 8));
        for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
            ram.write_u32(cell(slct_state::preview_cars + 4 * i), first_car + i);
        }
        for (uint32_t p = 0; p < 4; ++p) {
            ram.write_u16(slct_globals::player_entries + 6 * p + slct_globals::car_variant,
                          static_cast<uint16_t>(player_variants[p]));
        }
        // The scene camera's parameters (zero-initialised state) as a page left them.
        ram.write_u32(cell(slct_state::camera_angle_z), 0x5A5A);
        // The values are distinct and exactly representable as floats, so swapped arguments show
        // up and no rounding enters the bit comparison.
        ram.write_u32(cell(slct_state::scene_camera_f), bits(-3.25f));
        ram.write_u32(cell(slct_state::camera_pivot_x), bits(1.75f));
        ram.write_u32(cell(slct_state::camera_pivot_z), bits(-0.625f));
        references().clear();
        menu_update_cursor() = -100;
        // Cleared last, so that calls logged while the world was set up do not stand in front of
        // the handler's own.
        spy_calls().clear();
    }

    // Reads the loaded module's cells, so it works only after `load`; that is why the expected
    // values are built in the test bodies and not as constants.
    float image_f32(uint32_t offset) { return float_at(cell(offset)); }
    /// Entry `i` of table `k` of a placement layout of the image.
    float placement(uint32_t layout, uint32_t table_bytes, uint32_t k, uint32_t i) {
        // The tables lie one after another and hold 4-byte floats. With 32-byte tables, entry 2 of
        // table 3 is at 3 * 32 + 4 * 2 = 104 bytes; with 8-byte tables, entry 1 of table 2 is at
        // 20.
        return image_f32(layout + k * table_bytes + 4 * i);
    }
    uint32_t car(uint32_t i) const { return first_car + i; }

    /// The spy log as far as each expected call's words go (all of it when none is expected).
    void expect_calls(const std::vector<Call>& expected) {
        std::vector<std::string> want, got;
        const auto& log = spy_calls();
        // Runs to the longer of the two lists, so a missing call and a surplus call both make the
        // lists differ in length and fail.
        for (size_t k = 0; k < std::max(expected.size(), log.size()); ++k) {
            if (k < expected.size()) {
                want.push_back(describe(expected[k].tag, expected[k].slot, expected[k].words));
            }
            if (k < log.size()) {
                // A logged call is cut to as many words as its expected partner has, and a surplus
                // call is shown with four. An expected call must not list more words than
                // `SpyCall::words` holds; the longest, `pose`, lists 17.
                const size_t taken = k < expected.size() ? expected[k].words.size() : 4;
                got.push_back(describe(log[k].tag, log[k].slot, {log[k].words.begin(), log[k].words.begin() + taken}));
            }
        }
        EXPECT_EQ(got, want);
    }
    /// The two matrices a scene works on: the first two the matrix module set to identity.
    std::pair<uint32_t, uint32_t> scene_matrices() {
        // The matrices' addresses belong to the handler, so they are recovered from the log. This
        // relies on the log being cleared before the enter handler runs, or an earlier scene's
        // matrices would be returned.
        const auto identities = calls_to(four_cc("FMTX"), fmtx_slot::identity);
        EXPECT_GE(identities.size(), 2u);
        // The expectation above does not stop the test, so a log that is too short yields zero
        // addresses instead of a read past its end, and the call comparison then reports the rest.
        return identities.size() < 2 ? std::pair<uint32_t, uint32_t>{0, 0}
                                     : std::pair{identities[0].word(0), identities[1].word(0)};
    }

    // The calls the handlers make, with the words the Part gives them.
    static Call own(uint32_t offset, std::vector<uint32_t> words = {}) { return {slct_tag, offset, std::move(words)}; }
    static Call fmtx(uint32_t slot, std::vector<uint32_t> words) { return {four_cc("FMTX"), slot, std::move(words)}; }
    static Call visible(uint32_t i, bool shown) { return own(slct::slct_setCarVisible_offset, {i, shown ? 1u : 0u}); }
    static Call rotate(uint32_t matrix, float radians, char axis) {
        // The axis is passed as its character code, so 'x' is expected as 78 in the log.
        return fmtx(fmtx_slot::rotate, {matrix, bits(radians), static_cast<uint32_t>(axis)});
    }
    static Call translate(uint32_t matrix, float x, float y, float z) {
        return fmtx(fmtx_slot::translate, {matrix, bits(x), bits(y), bits(z)});
    }
    Call pose(uint32_t i, uint32_t matrix, int32_t variant) const {
        // The double 10.0 takes two argument words, high half first: 40240000 and then 0. They
        // follow the word 14 in the list below.
        const uint64_t speed = std::bit_cast<uint64_t>(10.0);
        return {four_cc("cara"),
                cara_slot::set,
                {car(i), 2, 0, 5, 0, 6, 0, 14, static_cast<uint32_t>(speed >> 32), static_cast<uint32_t>(speed), 9, 1,
                 15, matrix, 8, static_cast<uint32_t>(variant), 0}};
    }
    std::vector<Call> world_shown(uint32_t terrain, uint32_t environment) const {
        // Both references are taken before the channel calls, so the terrain and environment are
        // already held when the view is given their numbers.
        return {{asset_log, acquired, {qztr, terrain}},
                {asset_log, acquired, {qzen, environment}},
                {four_cc("TERR"), terr_slot::set_channel_terrain, {view_number, terrain}},
                {four_cc("UENV"), uenv_slot::set_channel_env, {view_number, environment}}};
    }
    std::vector<Call> world_given_back(uint32_t terrain, uint32_t environment) const {
        // The graphics wait and the texture-scrolling clear come before the releases, and the
        // view's channels are set to ~0 last. Moving a release ahead of the wait would fail the
        // comparison.
        return {{four_cc("GMGR"), gmgr_slot::sync, {}},
                {four_cc("TANM"), tanm_slot::clear, {}},
                {asset_log, released, {qztr, terrain}},
                {asset_log, released, {qzen, environment}},
                {four_cc("TERR"), terr_slot::set_channel_terrain, {view_number, ~0u}},
                {four_cc("UENV"), uenv_slot::set_channel_env, {view_number, ~0u}}};
    }
    std::vector<Call> camera_placed(uint32_t matrix) const {
        return {{four_cc("camm"), camm_slot::set_view_matrix, {camera_, matrix}},
                fmtx(fmtx_slot::copy, {camera_ + camera_record::work_matrix, camera_ + camera_record::view_matrix})};
    }
    Call turn(float x, float pitch) {
        // The pivot's z is read from memory when the list is built, while the angle 5A5A and the
        // -3.25f are the values SetUp stored, so a handler must pass both on unchanged.
        return own(slct::slct_turnCamera_offset,
                   {bits(x), bits(image_f32(slct_state::camera_pivot_z)), 0x5A5A, bits(pitch), bits(-3.25f)});
    }

    // Read as signed so that the cleared value, all bits set, compares as -1.
    int32_t camera_environment() { return static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)); }
    float pivot_height() { return float_at(camera_ + camera_record::pivot_height); }
    static void append(std::vector<Call>& to, const std::vector<Call>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }

    uint32_t camera_ = 0;
};

// ---- The four-car line-up ----------------------------------------------------------------

TEST_F(SelectionCarScenes, LineupEnterPlacesTheCameraAndFourCarsByTheImageTables) {
    ram.write_u32(cell(slct_state::controller_count), 1);
    run(slct::slct_enterCarLineupScene_offset);

    const auto [a, b] = scene_matrices();
    // The handler works on `b` for the camera and reuses `a` for the cars, so the two must be
    // separate. The check also fails for the pair of zeros returned when the log is too short.
    EXPECT_NE(a, b);
    // Tables 0 to 2 hold the x, y and z of a car, and tables 3 to 5 its angles about x, y and z.
    // Car 0's position is also what the camera's matrices are moved by.
    const auto at = [&](uint32_t k, uint32_t i) { return placement(slct_state::lineup_layout, 32, k, i); };
    const float turn_factor = image_f32(slct_state::lineup_turn);
    std::vector<Call> expected = {own(slct::slct_applySoundOptions_offset),
                                  {four_cc("sndm"), sndm_slot::suppress_cue, {219}},
                                  own(slct::slct_resetFlagRecords_offset)};
    append(expected, world_shown(11, 0));
    append(expected,
           {fmtx(fmtx_slot::identity, {a}), fmtx(fmtx_slot::identity, {b}), translate(b, at(0, 0), at(1, 0), at(2, 0)),
            translate(a, at(0, 0), at(1, 0), at(2, 0)), fmtx(19, {b, a, b})});
    append(expected, camera_placed(b));
    // Matrix `a` goes back to identity for each car. Without that, one car's placement would be
    // added to the next one's.
    for (uint32_t i = 0; i < 4; ++i) {
        append(expected,
               {fmtx(fmtx_slot::identity, {a}), translate(a, at(0, i), at(1, i), at(2, i)),
                rotate(a, at(3, i) * turn_factor, 'x'), rotate(a, at(4, i) * turn_factor, 'y'),
                rotate(a, at(5, i) * turn_factor, 'z'), pose(i, a, static_cast<int32_t>(i)), visible(i, true)});
    }
    // The camera is turned once, after the fourth car has been shown.
    expected.push_back(turn(image_f32(slct_state::camera_pivot_x), -10.0f));
    expect_calls(expected);

    EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 11u);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
    EXPECT_EQ(camera_environment(), 0);
    EXPECT_EQ(pivot_height(), -11.0f);
}

TEST_F(SelectionCarScenes, LineupOpensTheCarCountItemsTheControllersAllow) {
    struct Case {
        int32_t controllers;
        int16_t item1, item2;
    };
    // The counts are matched exactly and not as a minimum: 4 opens both items and 3 opens only
    // item 1, while 5 opens neither, just like 0, 1 and 2.
    for (const Case c : {Case{4, 1, 1}, Case{3, 1, 0}, Case{2, 0, 0}, Case{1, 0, 0}, Case{5, 0, 0}, Case{0, 0, 0}}) {
        // Clears what the case before left behind. After 4 controllers both items hold 1, so the 0
        // expected for item 2 with 3 controllers could otherwise be spoiled by that earlier run.
        for (int32_t i = 0; i < 3; ++i) {
            ram.write_u16(item(slct_state::page_1ff9c, i) + slct::item::state, 0);
        }
        ram.write_u32(cell(slct_state::controller_count), static_cast<uint32_t>(c.controllers));
        run(slct::slct_enterCarLineupScene_offset);
        EXPECT_EQ(item_state(slct_state::page_1ff9c, 0), 0) << c.controllers << " controllers";
        EXPECT_EQ(item_state(slct_state::page_1ff9c, 1), c.item1) << c.controllers << " controllers";
        EXPECT_EQ(item_state(slct_state::page_1ff9c, 2), c.item2) << c.controllers << " controllers";
        run(slct::slct_leaveCarLineupScene_offset);
    }
}

TEST_F(SelectionCarScenes, LineupLeaveHidesTheFourCarsThenGivesTheWorldBack) {
    run(slct::slct_enterCarLineupScene_offset);
    // Drops the enter's calls, so that the list below describes the leave alone.
    spy_calls().clear();
    run(slct::slct_leaveCarLineupScene_offset);
    std::vector<Call> expected = {visible(0, false), visible(1, false), visible(2, false), visible(3, false)};
    append(expected, world_given_back(11, 0));
    expect_calls(expected);
    EXPECT_EQ(camera_environment(), -1);
}

// ---- The car-count page ------------------------------------------------------------------

TEST_F(SelectionCarScenes, CarCountCursorShowsTwoThreeOrFourCarsAndMarksEveryMove) {
    struct Case {
        int16_t before;
        int32_t after;
        uint32_t shown; // 0: the cars are left as they are
    };
    // Cursors 0, 1 and 2 show two, three and four cars, whatever the cursor was before, even 7.
    // Positions 3, -1 and 5 lie outside that range and leave the cars untouched.
    const Case cases[] = {{0, 0, 2}, {0, 1, 3}, {1, 2, 4}, {2, 0, 2}, {2, 3, 0}, {1, -1, 0}, {5, 5, 0}, {7, 2, 4}};
    show(slct_state::page_1ff9c);
    for (const Case c : cases) {
        spy_calls().clear();
        // Zeroed for each case, so a 1 found afterwards was written by this run.
        ram.write_u32(cell(slct_state::car_count_changed), 0);
        set_current_item(slct_state::page_1ff9c, c.before);
        menu_update_cursor() = c.after;
        run(slct::slct_updateCarCountPage_offset);

        std::vector<Call> expected = {own(slct::slct_updateMenuForPlayer0_offset)};
        if (c.shown != 0) {
            // The shown cars come first in ascending order, then the hidden ones. For cursor 1
            // that is cars 0, 1 and 2 shown, then car 3 hidden.
            for (uint32_t i = 0; i < 4; ++i) {
                if (i < c.shown) {
                    expected.push_back(visible(i, true));
                }
            }
            for (uint32_t i = c.shown; i < 4; ++i) {
                expected.push_back(visible(i, false));
            }
        }
        // The camera is aimed on every run, also when the cursor did not move or stands outside
        // the three choices.
        expected.push_back(own(slct::slct_aimCamera_offset, {bits(1.75f), bits(-0.625f), bits(-10.0f)}));
        SCOPED_TRACE(testing::Message() << "cursor " << c.before << " to " << c.after);
        expect_calls(expected);
        // The change word follows the move alone. Going from 2 to 3 sets it though no car is
        // touched, and staying at 0 leaves it clear though the cars are set again.
        EXPECT_EQ(ram.read_u32(cell(slct_state::car_count_changed)), c.before == c.after ? 0u : 1u);
    }
}

// ---- The players' cars -------------------------------------------------------------------

TEST_F(SelectionCarScenes, PlayersEnterPlacesOneCarPerPlayerOfTheTablesAndItsCamera) {
    // These tables are 8 bytes, two floats, so they have places for players 0 and 1 and no more.
    const auto at = [&](uint32_t k, uint32_t i) { return placement(slct_state::players_scene_layout, 8, k, i); };
    const float turn_factor = image_f32(slct_state::players_scene_turn);
    for (const int32_t players : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << players << " players");
        spy_calls().clear();
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(players));
        // Both menu entries start with a count of 7, so the 2 checked below must have been written
        // by the enter handler.
        ram.write_u16(cell(slct_state::player_entries) + slct::entry::item_count, 7);
        ram.write_u16(cell(slct_state::player_entries) + 12 + slct::entry::item_count, 7);
        run(slct::slct_enterPlayerCarsScene_offset);

        const auto [a, b] = scene_matrices();
        const bool one = players == 1;
        const float z0 = at(2, 0), z1 = at(2, 1);
        // The sum is written in the same steps the result is compared by, since floats round at
        // each one. With z0 = 1 and z1 = 100000000, (z0 - z1) + z1 gives 0 and not 1, so
        // shortening it to z0 could change the bits.
        const float camera_z = one ? z0 : ((z0 - z1) + z1) - image_f32(slct_state::players_scene_z_offset);
        std::vector<Call> expected = {
            own(slct::slct_applySoundOptions_offset),
            {four_cc("sndm"), sndm_slot::set_cue_player_count, {static_cast<uint32_t>(players)}},
            {four_cc("sndm"), sndm_slot::suppress_cue, {219}},
            own(slct::slct_resetFlagRecords_offset)};
        append(expected, world_shown(3, 18));
        append(expected, {fmtx(fmtx_slot::identity, {a}), fmtx(fmtx_slot::identity, {b}),
                          translate(b, at(0, 0), at(1, 0), camera_z)});
        append(expected, camera_placed(b));
        const uint32_t cars = one ? 1 : 2; // the tables place two players
        // Unlike the line-up, a car here is turned about z first and then x, with no turn about y.
        // Rotations do not commute, so the order is part of what is checked.
        for (uint32_t i = 0; i < cars; ++i) {
            append(expected, {fmtx(fmtx_slot::identity, {a}), translate(a, at(0, i), at(1, i), at(2, i)),
                              rotate(a, at(3, i) * turn_factor, 'z'), rotate(a, at(4, i) * turn_factor, 'x'),
                              pose(i, a, player_variants[i]), visible(i, true)});
        }
        const float x_offset = image_f32(one ? slct_state::players_scene_x_one : slct_state::players_scene_x_more);
        expected.push_back(turn(x_offset + image_f32(slct_state::camera_pivot_x), one ? -17.5f : -18.5f));
        expect_calls(expected);

        EXPECT_EQ(pivot_height(), one ? -6.75f : image_f32(slct_state::players_scene_distance));
        EXPECT_EQ(camera_environment(), 18);
        EXPECT_EQ(static_cast<int16_t>(ram.read_u16(cell(slct_state::select_action))), 5);
        EXPECT_EQ(ram.read_u32(cell(slct_state::banner_index)), 6u);
        EXPECT_EQ(float_at(cell(slct_state::camera_yaw)), 10.0f);
        EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 3u);
        EXPECT_EQ(ram.read_u16(cell(slct_state::player_entries) + slct::entry::item_count), 2u);
        EXPECT_EQ(ram.read_u16(cell(slct_state::player_entries) + 12 + slct::entry::item_count), 2u);
        // Leaves the scene so that the next player count enters from a closed one.
        run(slct::slct_leavePlayerCarsScene_offset);
    }
}

TEST_F(SelectionCarScenes, PlayersLeaveHidesTheCarsItShowedThenGivesTheWorldBack) {
    for (const int32_t players : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << players << " players");
        ram.write_u32(slct_globals::players, static_cast<uint32_t>(players));
        run(slct::slct_enterPlayerCarsScene_offset);
        spy_calls().clear();
        run(slct::slct_leavePlayerCarsScene_offset);
        std::vector<Call> expected = {visible(0, false)};
        // With four players there are still two cars to hide, the same two the enter handler
        // showed.
        if (players > 1) {
            expected.push_back(visible(1, false));
        }
        append(expected, world_given_back(3, 18));
        // The flag records are reset after the world has been given back, a call the line-up's
        // leave does not make.
        expected.push_back(own(slct::slct_resetFlagRecords_offset));
        expect_calls(expected);
        EXPECT_EQ(camera_environment(), -1);
    }
}

// ---- The scenes' references --------------------------------------------------------------

TEST_F(SelectionCarScenes, EachSceneHoldsItsTerrainAndEnvironmentFromEnterToLeave) {
    struct Case {
        uint32_t page;
        uint32_t terrain, environment;
    };
    ram.write_u32(slct_globals::players, 2);
    for (const Case c : {Case{slct_state::page_1ff9c, 11, 0}, Case{slct_state::page_1fed0, 3, 18}}) {
        SCOPED_TRACE(testing::Message() << "page " << std::hex << c.page);
        references().clear();
        // Goes through the module's general page enter and leave, so this also checks that each
        // page is tied to its scene's handlers.
        run(slct::slct_enterPage_offset, {cell(c.page)});
        EXPECT_EQ(current_page(), cell(c.page));
        // The whole map is compared, so a second reference to the same asset or a reference to any
        // other one fails as well.
        const std::map<std::pair<uint32_t, uint32_t>, int> held = {{{qztr, c.terrain}, 1}, {{qzen, c.environment}, 1}};
        EXPECT_EQ(references(), held);
        run(slct::slct_leavePage_offset);
        // Released assets remain in the map with a count of 0, so they are listed here; comparing
        // with an empty map would fail.
        const std::map<std::pair<uint32_t, uint32_t>, int> none = {{{qztr, c.terrain}, 0}, {{qzen, c.environment}, 0}};
        EXPECT_EQ(references(), none);
    }
}

} // namespace
} // namespace selection_car_scenes_test
