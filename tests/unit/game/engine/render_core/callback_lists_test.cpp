// CBCK's ordered lists: additions by order and before another function, removals
// that close the gap, the order test of contains, and runs that see the list change.
#include <gtest/gtest.h>

#include "game/engine/render_core/callback_lists.h"
#include "registered_functions.h"
#include "graphics_world.h"

namespace graphics_test {
namespace callback_lists_test {
namespace {

namespace cb = game::engine::callback_lists;

constexpr uint32_t A = 0x80700010u, B = 0x80700020u, C = 0x80700030u, D = 0x80700040u, E = 0x80700050u, F = 0x80700060u,
                   G = 0x80700070u;

// One list entry as two guest words, the function and then its signed order. A function of 0 marks
// a free entry.
struct Entry {
    uint32_t function;
    int32_t order;
    bool operator==(const Entry&) const = default;
};

class CallbackLists : public GraphicsWorld {
protected:
    void SetUp() override {
        GraphicsWorld::SetUp();
        handle_ = acquire(cb::module.tag());
        // A fatal failure in SetUp makes gtest skip the test body, so no test calls through a zero
        // handle.
        ASSERT_NE(handle_, 0u);
    }

    uint32_t create(int32_t capacity) {
        return call_slot(handle_, cb::slot::create, {static_cast<uint32_t>(capacity)}).v0;
    }

    // Writes the entries straight into guest memory instead of going through add, so a test can
    // start from holes or duplicates. Entries past the given ones stay zero from create. Nothing
    // here checks the count, so callers must pass no more entries than the capacity.
    uint32_t list_of(const std::vector<Entry>& entries, int32_t capacity) {
        const uint32_t list = create(capacity);
        for (uint32_t i = 0; i < entries.size(); ++i) {
            ram.write_u32(list + cb::list::entry(i), entries[i].function);
            ram.write_u32(list + cb::list::entry(i) + 4, static_cast<uint32_t>(entries[i].order));
        }
        return list;
    }

    // Reads every place up to the capacity held in the list's first word, free ones included, so
    // expected lists must spell out their trailing zero entries.
    std::vector<Entry> entries(uint32_t list) {
        std::vector<Entry> found;
        const uint32_t capacity = ram.read_u32(list);
        for (uint32_t i = 0; i < capacity; ++i) {
            found.push_back({ram.read_u32(list + cb::list::entry(i)),
                             static_cast<int32_t>(ram.read_u32(list + cb::list::entry(i) + 4))});
        }
        return found;
    }

    // A `before` of 0 places the function by its order. The result is made signed so that a
    // refusal compares as -1.
    int32_t add(uint32_t list, uint32_t function, uint32_t before, int32_t order) {
        return static_cast<int32_t>(
            call_slot(handle_, cb::slot::add, {list, function, before, static_cast<uint32_t>(order)}).v0);
    }

    uint32_t handle_ = 0;
};

TEST_F(CallbackLists, CreateGivesAZeroFilledListWithItsCapacity) {
    const uint32_t list = create(4);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(list % 8, 0u);
    EXPECT_EQ(ram.read_u32(list), 4u);
    EXPECT_EQ(entries(list), (std::vector<Entry>(4, Entry{0, 0})));
}

TEST_F(CallbackLists, AdditionsGoByOrderBeforeAFunctionOrIntoTheFirstFreeEntry) {
    struct Case {
        const char* name;
        std::vector<Entry> start;
        uint32_t function, before;
        int32_t order;
        int32_t result;
        std::vector<Entry> after;
    };
    // By order, a function goes in front of the first larger order: 100 lands between 30 and 200,
    // while an equal 30 goes behind both existing 30s. A missing `before` function still returns 0
    // although the list stays as it was; only a full or null list gives -1.
    const Case cases[] = {
        {"between orders", {{A, 30}, {B, 200}, {0, 0}}, C, 0, 100, 0, {{A, 30}, {C, 100}, {B, 200}}},
        {"full", {{A, 30}, {C, 100}, {B, 200}}, D, 0, 5, -1, {{A, 30}, {C, 100}, {B, 200}}},
        {"negative order first", {{A, 30}, {0, 0}, {0, 0}}, D, 0, -5, 0, {{D, -5}, {A, 30}, {0, 0}}},
        {"after equal orders", {{A, 30}, {B, 30}, {0, 0}}, C, 0, 30, 0, {{A, 30}, {B, 30}, {C, 30}}},
        {"before a function", {{A, 30}, {B, 200}, {0, 0}}, E, A, 0, 0, {{E, 0}, {A, 30}, {B, 200}}},
        {"before a missing function", {{A, 30}, {0, 0}, {0, 0}}, E, G, 7, 0, {{A, 30}, {0, 0}, {0, 0}}},
        {"first free entry", {{0, 0}, {A, 30}, {0, 0}}, F, 0, 0, 0, {{F, 0}, {A, 30}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t list = list_of(c.start, 3);
        EXPECT_EQ(add(list, c.function, c.before, c.order), c.result);
        EXPECT_EQ(entries(list), c.after);
    }
    EXPECT_EQ(add(0, A, 0, 0), -1);
}

TEST_F(CallbackLists, RemoveClosesTheGapButSkipsAnEntryMovedIntoTheScannedPlace) {
    // Removing index 0 moves the second F into that place while the scan goes on at index 1, so
    // one F survives. G moves from index 2 to 1, and the vacated last place has only its function
    // word cleared.
    const uint32_t list = list_of({{F, 0}, {F, 0}, {G, 9}}, 3);
    EXPECT_EQ(call_slot(handle_, cb::slot::remove, {list, F}).v0, 0u);
    // The last entry's order word keeps its value.
    EXPECT_EQ(entries(list), (std::vector<Entry>{{F, 0}, {G, 9}, {0, 9}}));
    EXPECT_EQ(static_cast<int32_t>(call_slot(handle_, cb::slot::remove, {0, F}).v0), -1);
}

TEST_F(CallbackLists, ContainsComparesTheOrderWithTheLowByteOfTheArgument) {
    // 0x11E has the low byte 0x1E, which is 30, so it matches A's order, while 31 does not. 200
    // still fits in one unsigned byte and matches unchanged.
    const uint32_t list = list_of({{A, 30}, {B, 200}}, 2);
    EXPECT_EQ(call_slot(handle_, cb::slot::contains, {list, A, 0x11E}).v0, 1u);
    EXPECT_EQ(call_slot(handle_, cb::slot::contains, {list, A, 31}).v0, 0u);
    EXPECT_EQ(call_slot(handle_, cb::slot::contains, {list, B, 200}).v0, 1u);
    EXPECT_EQ(static_cast<int32_t>(call_slot(handle_, cb::slot::contains, {0, A, 30}).v0), -1);
}

// The callbacks are plain functions without access to the fixture, so their log, the list and the
// module handle live at namespace scope. The run test must set all three before each run.
std::vector<std::pair<char, uint32_t>> runs;
uint32_t run_list = 0;
uint32_t run_handle = 0;

TRELIC_FUNC void first_callback(uint8_t* rdram, trelic_context* ctx) {
    // r4 carries the first argument, which is the second argument that was given to run.
    runs.push_back({'F', static_cast<uint32_t>(ctx->r4)});
    // Removing itself moves the next function into its place: the run skips that one.
    game::kit::GuestCall(rdram, ctx).word(run_list).word(F).call_export(run_handle, cb::slot::remove);
}
TRELIC_FUNC void second_callback(uint8_t*, trelic_context* ctx) {
    runs.push_back({'G', static_cast<uint32_t>(ctx->r4)});
}
TRELIC_FUNC void third_callback(uint8_t*, trelic_context* ctx) {
    runs.push_back({'A', static_cast<uint32_t>(ctx->r4)});
}

TEST_F(CallbackLists, RunCallsEveryFunctionInIndexOrderAndSeesTheListChange) {
    test::RegisteredFunctions functions;
    functions.add(F, first_callback);
    functions.add(G, second_callback);
    functions.add(A, third_callback);
    // first_callback calls remove through this handle, so it must be set before a run reaches F.
    run_handle = handle_;
    runs.clear();

    // The free entry at index 0 is passed over and does not end the run: A and G behind it are
    // still called.
    run_list = list_of({{0, 0}, {A, 1}, {G, 2}}, 3);
    call_slot(handle_, cb::slot::run, {run_list, 0x1234});
    EXPECT_EQ(runs, (std::vector<std::pair<char, uint32_t>>{{'A', 0x1234}, {'G', 0x1234}}));

    runs.clear();
    // F removes itself at index 0, which leaves G at 0 and A at 1. The run goes on with index 1,
    // so A is called and G is not.
    run_list = list_of({{F, 0}, {G, 0}, {A, 0}}, 3);
    call_slot(handle_, cb::slot::run, {run_list, 7});
    EXPECT_EQ(runs, (std::vector<std::pair<char, uint32_t>>{{'F', 7}, {'A', 7}}));
    call_slot(handle_, cb::slot::run, {0, 7}); // no list: nothing
}

} // namespace
} // namespace callback_lists_test
} // namespace graphics_test
