// The cheat list's item handlers on the synthetic image, through the cheat page's items and
// the handler table, with the module's own steppers: which main-data byte or word each cheat
// writes (the eight word values out of list order), each range with its wrap-around, one step
// per press, the sound cheat's range following the emitter module's count, and the list
// switch's item states by the revealed flags, rewritten at every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/engine/audio/emitters.h"
#include "selection_world.h"

namespace selection_cheat_items_test {
namespace {

using namespace selection_test;
namespace emit_slot = game::engine::emitters::slot;

constexpr uint32_t none = slct::action::none;
constexpr uint32_t left = slct::action::left;
constexpr uint32_t right = slct::action::right;
constexpr uint32_t word_values = slct_globals::cheat_word_cd74; // the eight word values, 32 bytes
constexpr uint32_t word_bytes = 32;
constexpr uint32_t byte_values = slct_globals::cheat_bytes; // the ten byte values
constexpr uint32_t byte_count = 10;

class SelectionCheatItems : public SelectionWorld {
protected:
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        show(slct_state::cheat_page);
        spy_behaviours()[{four_cc("EMIT"), emit_slot::get_sound_count}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, sound_count_);
        };
        clear_values();
    }

    /// Runs the handler of the cheat page's item `index` once, with `direction` on the stick.
    void run_item(int32_t index, uint32_t direction) {
        answers().direction = direction;
        const int16_t h = static_cast<int16_t>(ram.read_u16(item(slct_state::cheat_page, index) + slct::item::handler));
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, handler(h), {});
    }
    /// A press and its release.
    void press(int32_t index, uint32_t direction) {
        run_item(index, direction);
        run_item(index, none);
    }
    void clear_values() {
        for (uint32_t b = 0; b < word_bytes; ++b) {
            ram.write_u8(word_values + b, 0);
        }
        for (uint32_t b = 0; b < byte_count; ++b) {
            ram.write_u8(byte_values + b, 0);
        }
    }
    std::vector<uint8_t> values() {
        std::vector<uint8_t> v = ram.read_bytes(word_values, word_bytes);
        const std::vector<uint8_t> bytes = ram.read_bytes(byte_values, byte_count);
        v.insert(v.end(), bytes.begin(), bytes.end());
        return v;
    }
    /// All values zero but the one at `address` (a word or a byte), which holds `value`.
    static std::vector<uint8_t> only(uint32_t address, bool word, uint8_t value) {
        std::vector<uint8_t> v(word_bytes + byte_count, 0);
        const uint32_t at = address >= word_values ? address - word_values : word_bytes + address - byte_values;
        v[at + (word ? 3 : 0)] = value;
        return v;
    }
    uint32_t value_of(uint32_t address, bool word) { return word ? ram.read_u32(address) : ram.read_u8(address); }
    void set_value(uint32_t address, bool word, uint32_t value) {
        if (word) {
            ram.write_u32(address, value);
        } else {
            ram.write_u8(address, static_cast<uint8_t>(value));
        }
    }

    uint32_t sound_count_ = 5;
};

TEST_F(SelectionCheatItems, EachCheatStepsItsOwnValueThroughItsRangeInTheStorageOrder) {
    // Cheat k is item k + 1; its value and range, in list order.
    const struct {
        int32_t cheat;
        uint32_t address;
        bool word;
        uint32_t maximum;
    } cheats[] = {
        {1, slct_globals::cheat_word_cd74, true, 7},   {2, slct_globals::cheat_word_cd84, true, 3},   {3, slct_globals::cheat_word_cd7c, true, 3},
        {4, slct_globals::cheat_word_cd78, true, 8},   {5, slct_globals::cheat_word_cd80, true, 6},   {6, slct_globals::cheat_word_cd8c, true, 1},
        {7, slct_globals::cheat_word_cd90, true, 3},   {8, slct_globals::cheat_word_cd88, true, 3},   {9, slct_globals::cheat_bytes, false, 1},
        {10, slct_globals::cheat_bytes + 1, false, 2}, {11, slct_globals::cheat_bytes + 2, false, 2}, {12, slct_globals::cheat_bytes + 3, false, 6},
        {13, slct_globals::cheat_bytes + 4, false, 4}, {14, slct_globals::cheat_bytes + 5, false, 1}, {15, slct_globals::cheat_bytes + 6, false, 2},
        {16, slct_globals::cheat_bytes + 7, false, 5}, {17, slct_globals::cheat_bytes + 8, false, 1}, {18, slct_globals::cheat_bytes + 9, false, 2},
    };
    for (const auto& c : cheats) {
        SCOPED_TRACE(testing::Message() << "cheat " << c.cheat);
        const int32_t index = c.cheat + 1;
        clear_values();
        spy_calls().clear();
        press(index, right);
        EXPECT_EQ(values(), only(c.address, c.word, 1)) << "only its own value changes, by one";
        EXPECT_EQ(calls_to(four_cc("EMIT"), emit_slot::get_sound_count).size(), c.cheat == 16 ? 2u : 0u)
            << "the sound cheat asks for the count at every call";
        // Held right steps once.
        run_item(index, right);
        run_item(index, right);
        run_item(index, none);
        EXPECT_EQ(value_of(c.address, c.word), 2u % (c.maximum + 1));
        set_value(c.address, c.word, 0);
        press(index, left);
        EXPECT_EQ(value_of(c.address, c.word), c.maximum) << "left at 0 gives the maximum";
        press(index, right);
        EXPECT_EQ(value_of(c.address, c.word), 0u) << "right at the maximum gives 0";
        EXPECT_TRUE(calls_to(four_cc("sndm")).empty()) << "no sound";
    }
}

TEST_F(SelectionCheatItems, TheSoundCheatsRangeIsTheEmittersCountAtEachCall) {
    constexpr int32_t sound_item = 17;
    const uint32_t sound = slct_globals::sound_cheat;
    const struct {
        uint32_t count;
        uint8_t before;
        uint32_t direction;
        uint8_t after;
    } cases[] = {
        {0, 0, right, 0}, {0, 0, left, 0},  // no sound to choose: it stays off
        {5, 9, right, 0},                   // above a count that became smaller: right wraps to 0
        {5, 9, left, 8},                    // and left lowers it by one
        {5, 5, right, 0}, {7, 5, right, 6}, // the same value, a larger list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << ", " << int{c.before} << ", direction "
                                        << c.direction);
        sound_count_ = c.count;
        ram.write_u8(sound, c.before);
        press(sound_item, c.direction);
        EXPECT_EQ(ram.read_u8(sound), c.after);
    }
}

class SelectionCheatList : public SelectionCheatItems {
protected:
    void SetUp() override {
        SelectionCheatItems::SetUp();
        item0_state_ = item_state(slct_state::cheat_page, 0);
        item1_state_ = item_state(slct_state::cheat_page, 1);
    }
    int32_t list() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::cheat_list_page))); }
    void set_list(int32_t value) { ram.write_u32(cell(slct_state::cheat_list_page), static_cast<uint32_t>(value)); }
    void reveal(std::vector<int32_t> cheats) {
        for (uint32_t k = 0; k < 18; ++k) {
            ram.write_u8(slct_globals::cheat_revealed_flags + k, 0);
        }
        for (const int32_t c : cheats) {
            ram.write_u8(slct_globals::cheat_revealed_flags + static_cast<uint32_t>(c - 1), 0x80);
        }
    }
    void mark_states(int16_t value) {
        for (int32_t k = 2; k < 20; ++k) {
            ram.write_u16(item(slct_state::cheat_page, k) + slct::item::state, static_cast<uint16_t>(value));
        }
    }
    /// Switches once with `direction`, a press on a released stick.
    void switch_list(uint32_t direction) {
        ram.write_u32(cell(slct_state::last_direction_int), 0);
        run_item(0, direction);
    }
    std::vector<int16_t> states() {
        std::vector<int16_t> s;
        for (int32_t k = 0; k < 20; ++k) {
            s.push_back(item_state(slct_state::cheat_page, k));
        }
        return s;
    }
    /// The states of list `shown` with cheats `revealed`; items 0 and 1 as the page data has them.
    std::vector<int16_t> expected(int32_t shown, const std::vector<int32_t>& revealed) {
        std::vector<int16_t> s = {item0_state_, item1_state_};
        for (int32_t cheat = 1; cheat <= 18; ++cheat) {
            const bool on_show = (cheat >= 9) == (shown == 1);
            const bool is_revealed = std::find(revealed.begin(), revealed.end(), cheat) != revealed.end();
            s.push_back(static_cast<int16_t>(on_show ? (is_revealed ? 1 : 0) : 2));
        }
        return s;
    }

    int16_t item0_state_ = 0, item1_state_ = 0;
};

TEST_F(SelectionCheatList, TheSwitchShowsOneListAndSetsEveryCheatItemsState) {
    ASSERT_EQ(list(), 1) << "the image's list shown first";
    const std::vector<int32_t> revealed = {1, 4, 8, 9, 13, 18};
    reveal(revealed);
    const struct {
        const char* name;
        int32_t before;
        uint32_t direction;
        int32_t after;
        bool applied;
    } cases[] = {
        {"list 0 shown", 0, none, 0, true},
        {"right flips to list 1", 0, right, 1, true},
        {"left flips back", 1, left, 0, true},
        {"right from list 1 wraps to 0", 1, right, 0, true},
        {"list 1 shown", 1, none, 1, true},
        {"another value, no press: 0 and no state changes", 5, none, 0, false},
        {"another value with right: 0 at once, and applied", 5, right, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_list(c.before);
        mark_states(7);
        switch_list(c.direction);
        EXPECT_EQ(list(), c.after);
        if (c.applied) {
            EXPECT_EQ(states(), expected(c.after, revealed));
        } else {
            std::vector<int16_t> untouched = {item0_state_, item1_state_};
            untouched.resize(20, 7);
            EXPECT_EQ(states(), untouched);
        }
    }
}

TEST_F(SelectionCheatList, TheStatesFollowTheFlagsAtEveryCall) {
    set_list(0);
    reveal({});
    switch_list(none);
    EXPECT_EQ(states(), expected(0, {})) << "nothing revealed: list 0's items hidden, list 1's skipped";
    // A cheat revealed while the page is open turns selectable at the next call.
    reveal({3});
    run_item(0, none);
    EXPECT_EQ(states(), expected(0, {3}));
    set_list(1);
    reveal({10, 18});
    run_item(0, none);
    EXPECT_EQ(states(), expected(1, {10, 18}));
}

} // namespace
} // namespace selection_cheat_items_test
