// TANM's scroll list and its key list: which records a collect lists and in what order,
// when a collect does nothing, the heap coming back at a clear, and each key of
// qzTexAnimSet read from the guest's variadic convention with doubles among words.
#include <gtest/gtest.h>

#include "texture_scrolling_world.h"

namespace engine_test {
namespace texture_scrolling_list_test {
namespace {

// Keeps one TANM module loaded for the whole test and drives it through its slots; block is the
// address its state is read from.
class TextureScrollingList : public TextureScrollingWorld {
protected:
    // The base set-up goes first because it installs the spied answers, such as the callback list,
    // that the module's entry asks for while it is being acquired.
    void SetUp() override {
        TextureScrollingWorld::SetUp();
        block = acquire(four_cc("TANM"));
        ASSERT_NE(block, 0u);
    }
    void collect() { call_slot(block, tanm::slot::collect); }
    void clear() { call_slot(block, tanm::slot::clear); }
    uint8_t paused() { return cells(block).u8(tanm::state::paused); }
    // Writes the state byte directly, so a test can preset the pause without relying on the set
    // slot.
    void set_paused(uint8_t value) { cells(block).set_u8(tanm::state::paused, value); }

    uint32_t block = 0;
};

TEST_F(TextureScrollingList, CollectListsEveryLoadedTexturesRecordsInIdOrderTheOwnTilesFirst) {
    const uint32_t a4 = make_scroll({}), b4 = make_scroll({}), b1 = make_scroll({}), a0 = make_scroll({});
    make_texture(4, a4, b4);
    make_texture(1, 0, b1);
    make_texture(0, a0, 0);
    make_texture(2, 0, 0);                             // loaded, no scroll records
    make_texture(3, make_scroll({}), make_scroll({})); // never loaded
    make_texture(5, make_scroll({}), 0);               // loaded and released again
    // The loading order 4, 1, 0, 2, 5 differs from id order, so a list built in loading order
    // would fail the comparison below.
    for (const uint32_t id : {4u, 1u, 0u, 2u, 5u}) {
        ASSERT_NE(acquire_texture(id), 0u) << id;
    }
    release_texture(5);
    // Preset to 1 so that the 0 read afterwards proves that a collect which builds a list also
    // lifts the pause.
    set_paused(1);

    collect();
    // Id 0 gives a0, id 1 gives b1, and id 4 gives a4 before b4. Id 2 has no records, id 3 was not
    // loaded and id 5 is gone again, so they add nothing.
    EXPECT_EQ(listed(block), (std::vector<uint32_t>{a0, b1, a4, b4}));
    EXPECT_EQ(paused(), 0u);
}

TEST_F(TextureScrollingList, ARecordReachedThroughTwoIdsIsListedForEach) {
    const uint32_t scroll = make_scroll({});
    const uint32_t record = make_texture(1, scroll, 0);
    // Both ids now load to the same record address.
    share_texture(3, record);
    acquire_texture(1);
    acquire_texture(3);
    collect();
    // The collect goes by texture id and does not drop duplicates, so one scroll record fills two
    // entries.
    EXPECT_EQ(listed(block), (std::vector<uint32_t>{scroll, scroll}));
}

TEST_F(TextureScrollingList, WithoutScrollRecordsCollectBuildsNothingAndLeavesThePause) {
    make_texture(0, 0, 0);
    acquire_texture(0);
    set_paused(1);
    // Taken after the texture is loaded, so an equal total means that not even an empty list was
    // allocated.
    const uint32_t free_before = free_total();
    collect();
    EXPECT_EQ(cells(block).u32(tanm::state::list), 0u);
    EXPECT_EQ(cells(block).s32(tanm::state::length), 0);
    EXPECT_EQ(paused(), 1u);
    EXPECT_EQ(free_total(), free_before);
}

TEST_F(TextureScrollingList, ACollectOverAListDoesNothingAndAClearReturnsTheListsBytes) {
    const uint32_t first = make_scroll({}), later = make_scroll({});
    make_texture(2, first, 0);
    make_texture(0, later, 0);
    acquire_texture(2);
    collect();
    const uint32_t list = cells(block).u32(tanm::state::list);
    ASSERT_NE(list, 0u);

    // A newly loaded texture gives the second collect something to find; the unchanged address,
    // contents and pause show that it stops as soon as a list exists. Picking up new textures
    // therefore takes a clear first.
    acquire_texture(0);
    set_paused(1);
    collect();
    EXPECT_EQ(cells(block).u32(tanm::state::list), list);
    EXPECT_EQ(listed(block), std::vector<uint32_t>{first});
    EXPECT_EQ(paused(), 1u);

    clear();
    EXPECT_EQ(cells(block).u32(tanm::state::list), 0u);
    EXPECT_EQ(cells(block).s32(tanm::state::length), 0);
    // The baseline without a list: a repeated clear must not move it, and the clear after the next
    // collect must come back to it.
    const uint32_t free_without_list = free_total();
    clear(); // without a list too
    EXPECT_EQ(free_total(), free_without_list);

    collect();
    // The rebuilt list now includes texture 0, ahead of texture 2, although it was loaded later.
    EXPECT_EQ(listed(block), (std::vector<uint32_t>{later, first}));
    EXPECT_EQ(paused(), 0u);
    EXPECT_LT(free_total(), free_without_list);
    clear();
    EXPECT_EQ(free_total(), free_without_list);
}

/// One qzTexAnimSet argument: a word or a double.
struct Value {
    // Selects which of the two members below is passed; the other one is left at zero and ignored.
    bool is_double;
    uint32_t word;
    double real;
};
Value w(uint32_t word) {
    return {false, word, 0.0};
}
Value d(double real) {
    return {true, 0, real};
}

TEST_F(TextureScrollingList, SetStoresEachKeysValuesReadFromTheVariadicList) {
    struct Case {
        const char* name;
        std::vector<Value> list; // after the record, ended here by the test's own 0 key
        Scroll expected;
        // Scale is not part of Scroll, so it is expected separately; make_scroll starts both axes
        // at 1.0.
        float scale_s, scale_t;
        uint8_t expected_pause;
    };
    // The four floats all differ, so a value stored in a neighbouring field shows up in the
    // comparison.
    const Scroll start = {.speed_s = 0.125f,
                          .speed_t = 0.25f,
                          .offset_s = 0.375f,
                          .offset_t = 0.5f,
                          .mode_s = 0,
                          .mode_t = 0,
                          .enabled = 1};
    // Copies the start values and applies one change, so a case names only the fields its keys
    // should touch and the rest are checked as unchanged.
    const auto with = [&start](auto change) {
        Scroll s = start;
        change(s);
        return s;
    };
    // Words are cut down when stored: 0x301 pauses as 1, 0x100 disables as 0, and mode 0x102
    // becomes 2. A key is the signed low half of its word, so 0xABCD0004 is key 4 and 0x0000FFFF
    // is -1. The cases that end the list early go on with key 4 and value 0, which would clear
    // enabled if they were read.
    const Case cases[] = {
        {"pause, its low byte", {w(1), w(0x301)}, start, 1.0f, 1.0f, 1},
        {"scale", {w(2), d(2.5), d(-0.75)}, start, 2.5f, -0.75f, 0},
        {"speed, rounded to single",
         {w(3), d(0.1), d(-3.0)},
         with([](Scroll& s) {
             s.speed_s = 0.1f;
             s.speed_t = -3.0f;
         }),
         1.0f,
         1.0f,
         0},
        {"enabled, its low byte", {w(4), w(0x100)}, with([](Scroll& s) { s.enabled = 0; }), 1.0f, 1.0f, 0},
        {"offset clamped",
         {w(5), d(1.5), d(-0.25)},
         with([](Scroll& s) {
             // Offsets are held to the range 0 to 1: 1.5 becomes 1.0 and -0.25 becomes 0.0.
             s.offset_s = 1.0f;
             s.offset_t = 0.0f;
         }),
         1.0f,
         1.0f,
         0},
        {"offset within range",
         {w(5), d(0.625), d(1.0)},
         with([](Scroll& s) {
             s.offset_s = 0.625f;
             s.offset_t = 1.0f;
         }),
         1.0f,
         1.0f,
         0},
        {"modes as bytes",
         {w(6), w(0x102), w(7)},
         with([](Scroll& s) {
             s.mode_s = 2;
             s.mode_t = 7;
         }),
         1.0f,
         1.0f,
         0},
        {"a key is the word's low half", {w(0xABCD0004u), w(0)}, with([](Scroll& s) { s.enabled = 0; }), 1.0f, 1.0f, 0},
        {"several keys, doubles after odd word counts",
         {w(4), w(0), w(3), d(0.5), d(0.75), w(6), w(3), w(1), w(2), d(4.0), d(8.0)},
         with([](Scroll& s) {
             s.enabled = 0;
             s.speed_s = 0.5f;
             s.speed_t = 0.75f;
             s.mode_s = 3;
             s.mode_t = 1;
         }),
         4.0f,
         8.0f,
         0},
        {"key 7 ends the list", {w(7), w(4), w(0)}, start, 1.0f, 1.0f, 0},
        {"a negative key ends the list", {w(0x0000FFFFu), w(4), w(0)}, start, 1.0f, 1.0f, 0},
        {"key 0 ends the list", {w(0), w(4), w(0)}, start, 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t scroll = make_scroll(start);
        // The scroll record is new for each case, but the pause belongs to the module's block and
        // would carry over from the first case.
        set_paused(0);
        game::kit::GuestCall call(rdram(), &ctx_, game::kit::ArgumentLayout::Prototype::variadic);
        call.word(scroll);
        for (const Value& v : c.list) {
            // Words and doubles must be added in list order, since the routine learns from each
            // key what kind of value to read next. In the case with several keys, the record and
            // the words 4, 0, 3 come before the first double.
            if (v.is_double) {
                call.double_precision(v.real);
            } else {
                call.word(v.word);
            }
        }
        // This closing 0 ends the lists that run through valid keys to their end; without it the
        // routine would read on past the arguments.
        call.word(0).call_export(block, tanm::slot::set);

        const Scroll got = scroll_at(scroll);
        EXPECT_EQ(got.speed_s, c.expected.speed_s);
        EXPECT_EQ(got.speed_t, c.expected.speed_t);
        EXPECT_EQ(got.offset_s, c.expected.offset_s);
        EXPECT_EQ(got.offset_t, c.expected.offset_t);
        EXPECT_EQ(got.mode_s, c.expected.mode_s);
        EXPECT_EQ(got.mode_t, c.expected.mode_t);
        EXPECT_EQ(got.enabled, c.expected.enabled);
        EXPECT_EQ(float_at(scroll + tanm::scroll::scale_s), c.scale_s);
        EXPECT_EQ(float_at(scroll + tanm::scroll::scale_t), c.scale_t);
        EXPECT_EQ(paused(), c.expected_pause);
    }
}

} // namespace
} // namespace texture_scrolling_list_test
} // namespace engine_test
