// The track selection page: which track the enter opens on, the page it builds (camera, six
// model references, the turntable, three pictures in three sprites), the step through the
// open tracks with its wrap and its swap of pictures, the turntable's turn, and the leave that
// makes the shown track current and gives every reference back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/render_state.h"
#include "game/world/scene.h"
#include "selection_scene_trace.h"

namespace selection_track_select_test {

using namespace selection_scene_trace;
namespace scen_slot = game::world::scene::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

constexpr uint32_t track_page = 0x1C400; // the fixture's track selection page
constexpr uint32_t opponents_page = 0x1C600; // the fixture's page its way back leads on to
constexpr uint32_t main_page = slct_state::main_page;
/// The scene module's six tracks by index.
constexpr std::array<uint32_t, 6> scene_tracks = {21, 25, 23, 28, 22, 27};
// Picture resources carry the tag QZBT and model resources QZMD; the expected reference lists pair
// one of these tags with an id.
const uint32_t qzbt = four_cc("QZBT");
const uint32_t qzmd = four_cc("QZMD");

/// Every sprite's width and height, told apart by its handle (odd, so the halves round).
uint32_t width_of(uint32_t sprite) {
    // Doubling the low byte and adding 41 gives an odd width whatever the handle, so halving it
    // drops a half. Sprite 0x51 is 2 * 81 + 41 = 203 wide, and its half is 101. Only the low byte
    // counts, so handles 256 apart share a size.
    return 2 * (sprite & 0xFF) + 41;
}
uint32_t height_of(uint32_t sprite) {
    // The different constant keeps height from being mistaken for width: sprite 0x51 is 203 wide
    // but 2 * 81 + 17 = 179 high.
    return 2 * (sprite & 0xFF) + 17;
}

// One recorded call of the item arrows: the position as signed words, then the player word as
// passed.
struct Arrows {
    int32_t x, y;
    uint32_t player;
};
// The log lives in a function-local static because draw_arrows is a free function with no fixture
// to write to. It therefore outlasts a single test, and SetUp has to empty it.
std::vector<Arrows>& arrows() {
    static std::vector<Arrows> a;
    return a;
}
// Takes the place of the module's arrow drawing: it keeps the three arguments for later checks and
// puts "arrows" into the same trace as the spied calls.
void draw_arrows(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    arrows().push_back({a.signed_word(0), a.signed_word(1), a.word(2)});
    note("arrows");
}
// Leaves only a trace entry, so a test can see both whether the cue was played and where it came
// among the other calls.
void cue7(uint8_t*, trelic_context*) {
    note("cue 7");
}

class SelectionTrackSelect : public SelectionSceneWorld {
protected:
    // Both replacements are listed in the constructor because gtest runs it before SetUp, so they
    // are already in place when the base SetUp begins.
    SelectionTrackSelect() {
        const uint32_t tag = slct::module.tag();
        module_stand_ins_.push_back({tag, slct::slct_drawItemArrows_offset, draw_arrows});
        module_stand_ins_.push_back({tag, slct::slct_playCue7_offset, cue7});
    }
    void SetUp() override {
        // The base is set up first; the behaviours and memory writes below build on the world it
        // prepares.
        SelectionSceneWorld::SetUp();
        arrows().clear();
        auto& b = spy_behaviours();
        // The index is read as signed before clamping, so -2 answers with track 21 and 7 with
        // track 27 rather than reading outside the array.
        b[{four_cc("scen"), scen_slot::track_for_index}] = [](uint8_t* rdram, trelic_context* ctx) {
            const auto i = static_cast<int32_t>(game::kit::Arguments(rdram, ctx).word(0));
            game::kit::return_unsigned(ctx, scene_tracks[static_cast<size_t>(std::clamp(i, 0, 5))]);
        };
        // A track that is not in the list answers 0, the same answer as for track 21. The case of
        // a race on track 99 relies on this to open on index 0.
        b[{four_cc("scen"), scen_slot::index_of_track}] = [](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t n = game::kit::Arguments(rdram, ctx).word(0);
            const auto at = std::find(scene_tracks.begin(), scene_tracks.end(), n);
            game::kit::return_unsigned(ctx, at == scene_tracks.end() ? 0u : uint32_t(at - scene_tracks.begin()));
        };
        b[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, width_of(game::kit::Arguments(rdram, ctx).word(0)));
        };
        b[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, height_of(game::kit::Arguments(rdram, ctx).word(0)));
        };
        // The camera's matrix as the camera module is handed it.
        b[{four_cc("camm"), camm_slot::set_view_matrix}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t m = game::kit::Arguments(rdram, ctx).word(1);
            // All 16 floats are copied during the call, since the matrix lies in stack memory that
            // may hold something else by the time the test looks.
            for (uint32_t k = 0; k < 16; ++k) {
                camera_matrix_[k] = float_at(m + 4 * k);
            }
        };
        // Defaults for each test: six open tracks, no race to come back from, and 999 as the
        // current track, which is not a scene track and makes the enter keep the stored index.
        ram.write_u32(slct_globals::tracks_available, 6);
        ram.write_u8(slct_globals::last_race_track, 0);
        ram.write_u32(slct_globals::current_track, 999);
        show(track_page);
    }

    int32_t s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    // The half word is sign-extended, so a cell holding 0xFFFF reads as -1, the value the tests
    // take as "no sprite".
    int16_t s16(uint32_t offset) { return static_cast<int16_t>(ram.read_u16(cell(offset))); }
    void set_index(int32_t index) { ram.write_u32(cell(slct_state::picture_index), static_cast<uint32_t>(index)); }
    int32_t index() { return s32(slct_state::picture_index); }
    /// Picture id `k` of one of the image's six-entry tables.
    uint32_t picture(uint32_t table, int32_t k) {
        // Entries are two bytes apart, so k = 4 reads at table + 8. Nothing checks k here; callers
        // must keep it within 0..5.
        return static_cast<uint32_t>(s16(table + 2 * static_cast<uint32_t>(k)));
    }
    // Model ids are full words, four bytes apart, unlike the half-word picture ids: k = 4 reads at
    // track_models + 16. Here too k must be within 0..5.
    uint32_t model(int32_t k) { return ram.read_u32(cell(slct_state::track_models + 4 * static_cast<uint32_t>(k))); }
    /// The track's pictures in the order the page takes them: first, second, full-screen.
    std::vector<std::pair<uint32_t, uint32_t>> pictures_of(int32_t k) {
        // The same order serves for taking and giving back, so the tests build both their acquire
        // and their release expectations from this list.
        return {{qzbt, picture(slct_state::record_first_pictures, k)},
                {qzbt, picture(slct_state::record_second_pictures, k)},
                {qzbt, picture(slct_state::record_pictures, k)}};
    }
    // The six model references in index order, in the same pair form as the acquired list so that
    // the two can be compared directly.
    std::vector<std::pair<uint32_t, uint32_t>> all_models() {
        std::vector<std::pair<uint32_t, uint32_t>> m;
        for (int32_t k = 0; k < 6; ++k) {
            m.emplace_back(qzmd, model(k));
        }
        return m;
    }
    void enter() { run(slct::slct_enterTrackSelect_offset); }
    void update() { run(slct::slct_updateTrackSelect_offset); }
    void leave() { run(slct::slct_leaveTrackSelect_offset); }
    /// One push of `direction` (1 left, 2 right) through the page's update.
    void push(uint32_t direction) {
        // The remembered direction is cleared first, so each push starts from a released state and
        // two pushes the same way in a row are two separate steps.
        ram.write_u32(cell(slct_state::last_direction_int), 0);
        answers().direction = direction;
        update();
    }
    /// The sprite each sprite cell holds: the two further pictures' and the page's.
    std::array<uint32_t, 3> sprites() {
        // The result is ordered first, second, page sprite, which is the cell order and not the
        // order of creation: the second picture's sprite is made before the first's.
        return {static_cast<uint32_t>(s16(slct_state::record_sprites)),
                static_cast<uint32_t>(s16(slct_state::record_sprites + 2)),
                static_cast<uint32_t>(s16(slct_state::page_sprite))};
    }
    /// The pictures and places the sprites were given, checked against track `k`.
    void expect_sprites_show(int32_t k) {
        // Needs a call log that holds the set calls of exactly one build, so clear the spy calls
        // before the action being checked. The first three set calls hand over pictures and the
        // next three hand over places.
        const auto [first, second, page_sprite] = sprites();
        const std::pair<uint32_t, uint32_t> want[] = {{first, picture(slct_state::record_first_pictures, k)},
                                                      {second, picture(slct_state::record_second_pictures, k)},
                                                      {page_sprite, picture(slct_state::record_pictures, k)}};
        const auto sets = calls_to(four_cc("SPRT"), sprt_slot::set);
        // Guards the indexing up to sets[5]. In a helper a failed ASSERT returns only from the
        // helper, and the calling test carries on.
        ASSERT_EQ(sets.size(), 6u);
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ((std::array<uint32_t, 4>{sets[n].word(0), sets[n].word(1), sets[n].word(2), sets[n].word(3)}),
                      (std::array<uint32_t, 4>{want[n].first, 9, want[n].second, 0}))
                << "picture of sprite " << n;
        }
        // The centre heights: the two further pictures are centred on y 208 and the page's own
        // sprite on y 120, all three on x 160.
        const std::pair<uint32_t, int32_t> places[] = {{first, 208}, {second, 208}, {page_sprite, 120}};
        for (size_t n = 0; n < 3; ++n) {
            const auto [sprite, cy] = places[n];
            const SpyCall& c = sets[3 + n];
            const std::vector<uint32_t> words(c.words.begin(), c.words.begin() + 7);
            // The top left corner is the centre less half the size, rounded down: sprite 0x51 with
            // centre y 208 goes to x 160 - 101 = 59, y 208 - 89 = 119. For a sprite wider than 321
            // the unsigned subtraction wraps to the same bits as the negative coordinate.
            EXPECT_EQ(words, (std::vector<uint32_t>{sprite, 2, 160 - width_of(sprite) / 2,
                                                    static_cast<uint32_t>(cy) - height_of(sprite) / 2, 3, 1, 0}))
                << "place of sprite " << n;
        }
    }

    // Filled by the set_view_matrix behaviour; it stays all zero until the page sets a camera
    // matrix.
    std::array<float, 16> camera_matrix_{};
};

TEST_F(SelectionTrackSelect, EnterOpensOnTheCurrentTrackAndBuildsThePageInOrder) {
    // Track 22, at index 4, differs from the stored index 2 the page otherwise opens on, so the
    // result must come from the search.
    ram.write_u32(slct_globals::current_track, scene_tracks[4]);
    // The angle and the action get values the page would not hold by chance: the action must be
    // overwritten with 3, while the angle must come through unchanged.
    ram.write_f32(cell(slct_state::turntable_angle), 123.5f);
    ram.write_u16(cell(slct_state::select_action), 7);
    enter();

    EXPECT_EQ(index(), 4);
    EXPECT_EQ(s32(slct_state::previous_picture_index), 4);
    EXPECT_EQ(s16(slct_state::select_action), 3);
    EXPECT_EQ(ram.read_u16(cell(slct_state::clear_mode)), 4u);
    EXPECT_EQ(s32(slct_state::banner_index), 1);
    EXPECT_EQ(parent_of(track_page), cell(opponents_page)) << "a plain entry keeps the way back";
    EXPECT_EQ(calls_words(four_cc("sndm"), 56, 0), std::vector<uint32_t>{12});
    EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), 0u);

    // The scene's tracks are looked through up to the current one, the fifth.
    std::vector<std::string> expected = {"sound options", "sndm 56"};
    // One lookup for each index from 0 to 4; the search stops at the match, so a sixth "scen 1"
    // would be an error.
    for (int k = 0; k < 5; ++k) {
        expected.push_back("scen 1");
    }
    for (const char* step : {"FMTX 7", "camm 10"}) {
        expected.emplace_back(step);
    }
    // All six models are taken, not just the shown one, and before the turntable object is made,
    // so a later step can switch models without taking a reference.
    for (int32_t k = 0; k < 6; ++k) {
        expected.push_back("acquire QZMD " + std::to_string(model(k)));
    }
    for (const char* step : {"DOBJ 15", "DOBJ 5", "DOBJ 11", "FMTX 7", "FMTX 10", "FMTX 10", "DOBJ 9"}) {
        expected.emplace_back(step);
    }
    for (const auto& [type, id] : pictures_of(4)) {
        expected.push_back("acquire QZBT " + std::to_string(id));
    }
    // Three sprites are made, then three pictures set; after that each sprite has its two size
    // queries directly before its place, because the place is worked out from the size.
    for (const char* step : {"SPRT 1", "SPRT 1", "SPRT 1", "SPRT 7", "SPRT 7", "SPRT 7", "SPRT 5", "SPRT 6", "SPRT 7",
                             "SPRT 5", "SPRT 6", "SPRT 7", "SPRT 5", "SPRT 6", "SPRT 7"}) {
        expected.emplace_back(step);
    }
    EXPECT_EQ(trace(), expected);

    // The camera: the identity made on the stack, its translation y -10.
    const auto fm = calls_to(four_cc("FMTX"));
    // The four matrix calls, used by index below: the camera's identity, the turntable's identity,
    // the tilt and the turn.
    ASSERT_EQ(fm.size(), 4u);
    EXPECT_EQ(calls_to(four_cc("camm"))[0].word(0), camera_);
    EXPECT_EQ(calls_to(four_cc("camm"))[0].word(1), fm[0].word(0));
    // Element 13 is row 3, column 1 of the matrix stored by rows (3 * 4 + 1), the y of the
    // translation.
    EXPECT_EQ(camera_matrix_[13], -10.0f);

    // The turntable: the object made, the shown track's model in mode 2, tilted about x, then
    // turned about z by the stored angle (not lowered) times the enter's factor.
    const uint32_t object = ram.read_u32(cell(slct_state::turntable_object));
    const auto dobj = calls_to(four_cc("DOBJ"));
    EXPECT_EQ(dobj[1].registers()[0], object);
    EXPECT_EQ(dobj[1].word(1), model(4));
    EXPECT_EQ(dobj[2].word(0), object);
    EXPECT_EQ(dobj[2].word(1), 2u);
    // The tilt works on the very matrix the second identity call made, so both rotations build up
    // in one matrix.
    EXPECT_EQ(fm[2].word(0), fm[1].word(0));
    EXPECT_EQ(fm[2].single_word(1), 0.41887897f);
    EXPECT_EQ(fm[2].word(2), uint32_t{'x'});
    // The factor is read from the image and the product formed in single precision, so the exact
    // comparison holds and follows the image's own value.
    EXPECT_EQ(fm[3].single_word(1), 123.5f * float_at(cell(slct_state::turntable_enter_turn)));
    EXPECT_EQ(fm[3].word(2), uint32_t{'z'});
    // The finished matrix goes to joint 0 of the turntable object.
    EXPECT_EQ((std::array<uint32_t, 3>{dobj[3].word(0), dobj[3].word(1), dobj[3].word(2)}),
              (std::array<uint32_t, 3>{object, 0, fm[1].word(0)}));
    EXPECT_EQ(float_at(cell(slct_state::turntable_angle)), 123.5f);

    // The sprites: the first made goes to the second further picture's cell.
    const auto made = calls_to(four_cc("SPRT"), sprt_slot::alloc);
    ASSERT_EQ(made.size(), 3u);
    const auto [first, second, page_sprite] = sprites();
    // The handles grow in the order of allocation, so comparing them shows which cell was filled
    // first.
    EXPECT_LT(second, first);
    EXPECT_LT(first, page_sprite);
    expect_sprites_show(4);
}

// Runs the enter over a table of starting states. A race track decides first, then the current
// track, and with current track 999 the stored index is kept if it is usable.
TEST_F(SelectionTrackSelect, TheTrackTheEnterOpensOn) {
    // The fields up to open are the state before the enter; index, previous and fades are what
    // must be found after it.
    struct Case {
        const char* name;
        uint8_t last_race_track;
        uint32_t current_track;
        int32_t stored, open;
        int32_t index, previous;
        bool fades;
    };
    // In the first case race track 28 gives index 3 although the current track is 25. With three
    // tracks open only indices 0..2 are searched, so track 27 is not found and the page opens on
    // 0. A count of zero or less leads to 0 even after a race on track 22, whose own index is 4.
    const Case cases[] = {
        {"back from a race on track 3", static_cast<uint8_t>(scene_tracks[3]), scene_tracks[1], 5, 6, 3, 3, true},
        {"back from a race on a track the scene lacks", 99, scene_tracks[1], 5, 6, 0, 0, true},
        {"the current track", 0, scene_tracks[5], 1, 6, 5, 5, false},
        {"the current track not open", 0, scene_tracks[5], 1, 3, 0, 0, false},
        {"no current track keeps the stored index", 0, 999, 4, 6, 4, -3, false},
        {"a stored index past the tables", 0, 999, 6, 6, 0, -3, false},
        {"a stored index below 0", 0, 999, -1, 6, 0, -3, false},
        {"ten open tracks", 0, 999, 5, 10, 5, -3, false},
        {"no open track", 0, scene_tracks[2], 2, 0, 0, 0, false},
        {"a negative count", static_cast<uint8_t>(scene_tracks[4]), 999, 2, -2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is restored for each case, because an entry after a race clears it and the
        // next case would inherit the zero.
        ram.write_u32(cell(track_page) + slct::page::parent, cell(main_page));
        ram.write_u8(slct_globals::last_race_track, c.last_race_track);
        ram.write_u32(slct_globals::current_track, c.current_track);
        ram.write_u32(slct_globals::tracks_available, static_cast<uint32_t>(c.open));
        set_index(c.stored);
        // The enter can't produce -3 as an index, so finding it afterwards shows that the previous
        // index was not written; this is what the cases with current track 999 expect.
        ram.write_u32(cell(slct_state::previous_picture_index), static_cast<uint32_t>(-3));
        ram.write_u8(cell(slct_state::fade_state), 0);
        ram.write_u16(cell(slct_state::fade_alpha), 0);
        // 0xFFFF marks the page sprite as not made. Without this the sprite from the case before
        // would be kept.
        ram.write_u16(cell(slct_state::page_sprite), 0xFFFF);
        events() = Events{};
        spy_calls().clear();
        enter();

        EXPECT_EQ(index(), c.index);
        EXPECT_EQ(s32(slct_state::previous_picture_index), c.previous);
        // The enter uses up the race track, so that the next entry is not taken for another return
        // from a race.
        EXPECT_EQ(ram.read_u8(slct_globals::last_race_track), 0u);
        EXPECT_EQ(ram.read_u8(cell(slct_state::fade_state)), c.fades ? 1u : 0u);
        // Coming back from a race starts a fade with alpha 255; a plain entry leaves both fade
        // cells at 0.
        EXPECT_EQ(s16(slct_state::fade_alpha), c.fades ? 255 : 0);
        // Back from a race the way back is gone, and the return sound is flagged once for the
        // race and once for the page without a parent.
        EXPECT_EQ(parent_of(track_page), c.fades ? 0u : cell(main_page));
        const std::vector<uint32_t> sounds = c.fades ? std::vector<uint32_t>{12, 14, 14} : std::vector<uint32_t>{12};
        EXPECT_EQ(calls_words(four_cc("sndm"), 56, 0), sounds);
        // Whatever the index, the pictures and the model are the shown track's.
        std::vector<std::pair<uint32_t, uint32_t>> acquired = all_models();
        // The six models come first and the three pictures after them; the comparison is ordered,
        // so swapping the two groups fails.
        for (const auto& p : pictures_of(c.index)) {
            acquired.push_back(p);
        }
        EXPECT_EQ(events().acquired, acquired);
        EXPECT_EQ(calls_to(four_cc("DOBJ"), dobj_slot::set_model)[0].word(1), model(c.index));
    }
}

TEST_F(SelectionTrackSelect, AnEntryWithThePageSpriteMadeKeepsIt) {
    // With a handle other than 0xFFFF in the cell, the enter makes just the two further sprites.
    // Handle 0x321 has low byte 0x21, so it is 107 wide and 83 high and must stand at x 160 - 53 =
    // 107, y 120 - 41 = 79.
    ram.write_u16(cell(slct_state::page_sprite), 0x321);
    enter();
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::alloc).size(), 2u);
    EXPECT_EQ(s16(slct_state::page_sprite), 0x321);
    expect_sprites_show(index());
}

TEST_F(SelectionTrackSelect, StepsStayInTheOpenTracksAndWrap) {
    struct Case {
        int32_t open, from;
        uint32_t direction;
        int32_t to;
    };
    constexpr uint32_t left = 1, right = 2;
    // The steps run over the open tracks but at most the six of the tables: with three open, left
    // from 0 goes to 2 and right from 2 goes to 0.
    const Case cases[] = {
        {1, 0, left, 0},   {1, 0, right, 0},                    // one open track: nothing changes
        {10, 5, right, 0}, {10, 0, left, 5}, {10, 3, right, 4}, // ten: the range is 0..5
        {3, 0, left, 2},   {3, 2, right, 0}, {3, 1, left, 0},
        {0, 0, left, 0},   {0, 0, right, 0}, {-4, 0, left, 0}, // none open: the index stays at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << " open, " << c.from << " direction " << c.direction);
        ram.write_u32(slct_globals::tracks_available, static_cast<uint32_t>(c.open));
        set_index(c.from);
        // The word for cue 7 is cleared so that a 1 found after the push can only come from this
        // step.
        ram.write_u32(cell(slct_state::cue_words + 4 * 7), 0);
        events() = Events{};
        spy_calls().clear();
        push(c.direction);
        EXPECT_EQ(index(), c.to);
        // The previous index becomes the starting index even when the step leads back to the same
        // track.
        EXPECT_EQ(s32(slct_state::previous_picture_index), c.from);
        const bool changed = c.to != c.from;
        EXPECT_EQ(s32(slct_state::cue_words + 4 * 7), changed ? 1 : 0);
        EXPECT_EQ(events().acquired.empty(), !changed) << "nothing is reloaded without a change";
        EXPECT_EQ(calls_to(four_cc("SPRT")).empty(), !changed);
    }
}

TEST_F(SelectionTrackSelect, AChangeSwapsTheTracksPicturesModelAndSprites) {
    // The page holds every model from enter to leave: a change takes no model reference.
    enter();
    // The old handles are copied before the push, since the change overwrites the cells with new
    // ones.
    const auto [old_first, old_second, old_page] = sprites();
    const uint32_t object = ram.read_u32(cell(slct_state::turntable_object));
    // SetUp leaves the current track at 999, so the enter keeps the index stored in the image,
    // which this test takes to be 2.
    ASSERT_EQ(index(), 2);
    events() = Events{};
    spy_calls().clear();
    push(2);
    ASSERT_EQ(index(), 3);

    // The old pictures are given back and the old sprites freed before the new pictures are taken,
    // so the two sets are not held at the same time.
    std::vector<std::string> expected = {"GMGR 29", "TANM 2"};
    for (const auto& [type, id] : pictures_of(2)) {
        expected.push_back("release QZBT " + std::to_string(id));
    }
    for (const char* step : {"SPRT 2", "SPRT 2", "SPRT 2"}) {
        expected.emplace_back(step);
    }
    for (const auto& [type, id] : pictures_of(3)) {
        expected.push_back("acquire QZBT " + std::to_string(id));
    }
    for (const char* step : {"DOBJ 5", "DOBJ 11", "SPRT 1", "SPRT 1", "SPRT 1", "SPRT 7", "SPRT 7", "SPRT 7", "SPRT 5",
                             "SPRT 6", "SPRT 7", "SPRT 5", "SPRT 6", "SPRT 7", "SPRT 5", "SPRT 6", "SPRT 7"}) {
        expected.emplace_back(step);
    }
    const std::vector<std::string> steps = trace();
    // The menu's direction and the stepper come first.
    ASSERT_GE(steps.size(), expected.size());
    // Only the tail of the trace is compared, because the calls that read the menu and step the
    // index come before the swap.
    EXPECT_EQ(std::vector<std::string>(steps.end() - static_cast<long>(expected.size()), steps.end()), expected);

    const auto freed = calls_to(four_cc("SPRT"), sprt_slot::free);
    // Freeing follows the order of creation: the second picture's sprite, the first's, then the
    // page's.
    EXPECT_EQ((std::array<uint32_t, 3>{freed[0].word(0), freed[1].word(0), freed[2].word(0)}),
              (std::array<uint32_t, 3>{old_second, old_first, old_page}));
    const auto dobj = calls_to(four_cc("DOBJ"));
    // The turntable object from the enter is used again and only given the next track's model.
    EXPECT_EQ(dobj[0].registers()[0], object);
    EXPECT_EQ(dobj[0].word(1), model(3));
    EXPECT_EQ(dobj[1].word(1), 2u);
    // Made anew, the page sprite too.
    EXPECT_EQ(calls_to(four_cc("SPRT"), sprt_slot::alloc).size(), 3u);
    // Unlike an enter, which keeps a page sprite already made, a change frees it and must end with
    // a different handle.
    EXPECT_NE(sprites()[2], old_page);
    expect_sprites_show(3);
}

TEST_F(SelectionTrackSelect, AVisitGivesBackEveryReferenceItTookAndLeavesTheShownTrackCurrent) {
    ram.write_u32(slct_globals::tracks_available, 4);
    enter();
    // With four open tracks the visit starts at 2 and wraps from 3 to 0 twice, so the pictures of
    // tracks 3 and 0 are each taken twice.
    for (const uint32_t direction : {2u, 2u, 1u, 2u, 2u}) { // 3, 0, 3, 0, 1
        push(direction);
    }
    ASSERT_EQ(index(), 1);
    ram.write_u32(cell(slct_state::roll_direction), 1);
    leave();

    auto acquired = events().acquired;
    auto released = events().released;
    // Sorting removes the difference in order but keeps duplicates, so a reference taken twice
    // must also be released twice.
    std::sort(acquired.begin(), acquired.end());
    std::sort(released.begin(), released.end());
    EXPECT_EQ(acquired, released);
    EXPECT_EQ(ram.read_u32(slct_globals::current_track), scene_tracks[1]);
    EXPECT_EQ(s16(slct_state::page_sprite), -1);
}

TEST_F(SelectionTrackSelect, LeaveMakesTheTrackCurrentAndTakesThePageDown) {
    struct Case {
        int32_t index;
        int32_t roll;
        int32_t shown;
    };
    // An index outside the tables becomes 0; only a forward leave plays the cue.
    const Case cases[] = {{4, 1, 4}, {4, 0, 4}, {7, 0, 0}, {-2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " roll " << c.roll);
        set_index(c.index);
        // The test runs no enter, so it plants distinct handles for the leave to take down and can
        // recognise each one afterwards.
        ram.write_u32(cell(slct_state::turntable_object), 0x4321);
        ram.write_u16(cell(slct_state::record_sprites), 0x51);
        ram.write_u16(cell(slct_state::record_sprites + 2), 0x52);
        ram.write_u16(cell(slct_state::page_sprite), 0x53);
        ram.write_u32(cell(slct_state::roll_direction), static_cast<uint32_t>(c.roll));
        events() = Events{};
        spy_calls().clear();
        leave();

        EXPECT_EQ(index(), c.shown);
        EXPECT_EQ(ram.read_u32(slct_globals::current_track), scene_tracks[static_cast<size_t>(c.shown)]);
        std::vector<std::string> expected = {"scen 1", "GMGR 29", "TANM 2"};
        for (const auto& [type, id] : pictures_of(c.shown)) {
            expected.push_back("release QZBT " + std::to_string(id));
        }
        // The turntable object goes before the six models are released, so it does not outlive the
        // model it shows.
        expected.emplace_back("DOBJ 16");
        for (int32_t k = 0; k < 6; ++k) {
            expected.push_back("release QZMD " + std::to_string(model(k)));
        }
        for (const char* step : {"SPRT 2", "SPRT 2", "SPRT 2"}) {
            expected.emplace_back(step);
        }
        if (c.roll == 1) {
            expected.emplace_back("cue 7");
        }
        EXPECT_EQ(trace(), expected);
        // The index must be corrected before the scene is asked. The track lookup clamps by itself
        // and would turn 7 into track 27, so the argument is checked as well as the resulting
        // track.
        EXPECT_EQ(calls_to(four_cc("scen"))[0].word(0), static_cast<uint32_t>(c.shown));
        EXPECT_EQ(calls_to(four_cc("DOBJ"))[0].word(0), 0x4321u);
        const std::vector<uint32_t> freed_sprites = {0x52, 0x51, 0x53};
        EXPECT_EQ(calls_words(four_cc("SPRT"), sprt_slot::free, 0), freed_sprites);
        // The cell is set back to -1 so that the next enter makes a new page sprite and does not
        // keep the freed handle.
        EXPECT_EQ(s16(slct_state::page_sprite), -1);
    }
}

TEST_F(SelectionTrackSelect, TheTurntableTurnsBackHalfADegreeAFrameAndTheArrowsStandAtTheMenu) {
    ram.write_u32(cell(slct_state::turntable_object), 0x4321);
    ram.write_f32(cell(slct_state::turntable_angle), 0.5f);
    // The drawing has a factor cell of its own, apart from the one the enter uses.
    const float factor = float_at(cell(slct_state::turntable_draw_turn));
    // Each draw takes off 0.5 before using the angle: 0.5 becomes 0, then -0.5 wraps to 359.5,
    // then 359. These values are exact in a float, so comparing for equality is sound.
    const float angles[] = {0.0f, 359.5f, 359.0f};
    for (const float angle : angles) {
        // Clearing per frame leaves just the identity, tilt and turn of this draw. The arrow log
        // is not cleared here, which is why it holds three entries after the loop.
        spy_calls().clear();
        run(slct::slct_drawTrackTurntable_offset);
        EXPECT_EQ(float_at(cell(slct_state::turntable_angle)), angle);
        const auto fm = calls_to(four_cc("FMTX"));
        ASSERT_EQ(fm.size(), 3u);
        EXPECT_EQ(fm[1].single_word(1), 0.41887897f);
        EXPECT_EQ(fm[2].single_word(1), angle * factor);
        EXPECT_EQ(fm[2].word(2), uint32_t{'z'});
        const auto placed = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].word(0), 0x4321u);
    }
    // The arrows at the page's first menu position, for player 1.
    const uint32_t position = ram.read_u32(cell(track_page) + slct::page::positions);
    ASSERT_EQ(arrows().size(), 3u);
    EXPECT_EQ(arrows()[0].x, static_cast<int16_t>(ram.read_u16(position)));
    EXPECT_EQ(arrows()[0].y, static_cast<int16_t>(ram.read_u16(position + 2)));
    EXPECT_EQ(arrows()[0].player, 0u);
}

TEST_F(SelectionTrackSelect, ThePageSpriteIsDrawnInsideItsOwnRenderState) {
    ram.write_u16(cell(slct_state::page_sprite), 0x77);
    run(slct::slct_drawPageSprite_offset);
    // The flag changes and the sprite draw must lie between STAT 20 and STAT 21; a draw after STAT
    // 21 would no longer have the page's own flags.
    EXPECT_EQ(trace(), (std::vector<std::string>{"STAT 20", "STAT 3", "STAT 4", "SPRT 4", "STAT 21"}));
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_flags)[0].word(0), 0x4800000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::clear_flags)[0].word(0), 0x600000u);
    EXPECT_EQ(calls_to(four_cc("SPRT"))[0].word(0), 0x77u);
}

} // namespace selection_track_select_test
