// STRG as the engine loads it: at a new address at each load, every export slot holding
// its routine where the module lies now, nothing acquired beside it or called at its end,
// and a reload that writes its export table afresh.
#include <gtest/gtest.h>

#include "game/kit/module_exports.h"
#include "strings_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace strings_module_test {
namespace {

class StringsModule : public StringsWorld {
protected:
    void expect_loaded_at(uint32_t block) {
        const uint32_t image = image_of(strg::module.tag(), block);
        EXPECT_EQ(strg::module.base(), image);
        EXPECT_EQ(file_of(strg::module.tag()).module.header.section_sizes[0], strg::code_bytes);
        ASSERT_EQ(file_of(strg::module.tag()).export_slots, strg::slot::count);
        for (uint32_t s = 0; s < strg::slot::count; ++s) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, s), image + strg::module.exports()[s]) << s;
        }
        for (const game::kit::Routine& routine : strg::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
    }
};

TEST_F(StringsModule, LoadsAtTwoAddressesAcquiresNothingAndAReloadWritesItsTableAfresh) {
    expect_loaded_at(block_);
    EXPECT_EQ(game::kit::export_slot(rdram(), block_, strg::slot::length), routine_address(strg::qzStrLen_offset));
    // Nothing else of the world is loaded: no neighbour is acquired, no spy's entry ran.
    for (const uint32_t tag : world_tags) {
        if (tag != strg::module.tag()) {
            EXPECT_EQ(get(tag), 0u) << std::hex << tag;
        }
    }
    EXPECT_TRUE(spy_loads().empty());
    EXPECT_TRUE(spy_calls().empty());

    // A caller's word left in the old table, and the old place taken by the heap.
    const uint32_t first = block_;
    const uint32_t free_loaded = free_total();
    ram.write_u32(first + 4 * strg::slot::length, 0x80123450u);
    release(strg::module.tag());
    EXPECT_EQ(get(strg::module.tag()), 0u);
    EXPECT_GT(free_total(), free_loaded);
    EXPECT_TRUE(spy_calls().empty()) << "its shut-down calls nobody";
    bool taken = false;
    for (int k = 0; k < 4000 && !taken; ++k) {
        const uint32_t small = alloc(0x40);
        ASSERT_NE(small, 0u);
        taken = small >= first && small < first + 0x40;
    }
    ASSERT_TRUE(taken);

    block_ = acquire(strg::module.tag());
    ASSERT_NE(block_, 0u);
    EXPECT_NE(block_, first);
    expect_loaded_at(block_);
    const uint32_t hello = text("hello");
    EXPECT_EQ(call_slot(block_, strg::slot::length, {hello}).v0, 5u);
    EXPECT_TRUE(spy_loads().empty());
}

} // namespace
} // namespace strings_module_test
} // namespace engine_test
