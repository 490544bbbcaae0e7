// The weapon object module: the twelve records its entry makes, the weapon model held
// while it is loaded and given back by its shutdown, which deletes the display objects
// the records still hold (reading the table afresh for each) and frees the table; and a
// heap too full for the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_world.h"
#include "game/battle/battle.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/weapon_objects.h"

namespace weapon_objects_test {
namespace {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
namespace wpon = game::tracks::weapon_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace batl_words = game::battle::battle::slot_words;

const uint32_t dobj = four_cc("DOBJ"), model_type = four_cc("QZMD");

class WeaponObjects : public engine_test::EngineWorld {
protected:
    WeaponObjects() : EngineWorld({dobj, model_type}) {}

    void SetUp() override {
        assets_ = {{model_type, std::vector<module_test::ModuleSlot>(8, std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        ram.write_u32(batl_words::display_objects, acquire(dobj));
    }

    void load() {
        block_ = acquire(wpon::module.tag());
        ASSERT_NE(block_, 0u);
        image_ = image_of(wpon::module.tag(), block_);
    }
    uint32_t table() { return word(image_ + wpon::state::table); }
    game::kit::GuestRecord weapon(uint32_t table, uint32_t i) { return {rdram(), table + i * wpon::weapon::bytes}; }
    uint32_t model_references() { return call(qzAssetGetRefCount, {model_type, wpon::weapon_model}); }
    std::vector<uint32_t> deleted() {
        std::vector<uint32_t> objects;
        for (const auto& c : calls_to(dobj, dobj_slot::free)) {
            objects.push_back(c.word(0));
        }
        return objects;
    }

    uint32_t block_ = 0;
    uint32_t image_ = 0;
};

TEST_F(WeaponObjects, TheEntryMakesTwelveEmptyRecordsAndHoldsTheModel) {
    load();
    EXPECT_EQ(word(block_), image_ + wpon::wpon_shutdown_offset);
    ASSERT_NE(table(), 0u);
    for (uint32_t i = 0; i < wpon::weapon_count; ++i) {
        const auto w = weapon(table(), i);
        EXPECT_EQ(w.s32(wpon::weapon::display_object), -1) << i;
        EXPECT_EQ(w.u8(wpon::weapon::flag), 0u) << i;
        EXPECT_EQ(w.f32(wpon::weapon::value), 0.0f) << i;
        EXPECT_EQ(w.s32(wpon::weapon::count), 0) << i;
    }
    EXPECT_EQ(word(image_ + wpon::state::unread), 0u);
    EXPECT_EQ(model_references(), 1u);
}

TEST_F(WeaponObjects, LoadingAndUnloadingLeavesTheModelsCountAndTheHeapAsTheyWere) {
    call(qzAssetAcquire, {model_type, wpon::weapon_model}); // another user holds the model already
    const uint32_t free_before = free_total();
    load();
    EXPECT_EQ(model_references(), 2u);
    release(wpon::module.tag());
    EXPECT_EQ(model_references(), 1u);
    EXPECT_EQ(free_total(), free_before) << "the table is freed with the module";
    EXPECT_TRUE(deleted().empty()) << "no record held an object";
}

TEST_F(WeaponObjects, TheShutdownDeletesEveryHeldObjectInRecordOrder) {
    load();
    // Handle 0 is an object; any negative handle is none.
    weapon(table(), 2).set_s32(wpon::weapon::display_object, 7);
    weapon(table(), 0).set_s32(wpon::weapon::display_object, 0);
    weapon(table(), 5).set_s32(wpon::weapon::display_object, -5);
    weapon(table(), 11).set_s32(wpon::weapon::display_object, 40);
    release(wpon::module.tag());
    EXPECT_EQ(deleted(), (std::vector<uint32_t>{0, 7, 40}));
    EXPECT_EQ(model_references(), 0u);
}

TEST_F(WeaponObjects, TheShutdownReadsTheTableAfreshAfterEachDeletion) {
    load();
    weapon(table(), 1).set_s32(wpon::weapon::display_object, 3);
    weapon(table(), 4).set_s32(wpon::weapon::display_object, 8);
    // The first deletion moves the table to another block, whose records name other objects.
    const uint32_t moved = alloc(wpon::table_bytes);
    for (uint32_t i = 0; i < wpon::weapon_count; ++i) {
        weapon(moved, i).set_s32(wpon::weapon::display_object, -1);
    }
    weapon(moved, 4).set_s32(wpon::weapon::display_object, 21);
    const uint32_t cell = image_ + wpon::state::table;
    spy_behaviours()[{dobj, dobj_slot::free}] = [cell, moved](uint8_t* rdram, trelic_context*) {
        game::kit::guest_word(rdram, cell) = moved;
    };
    const uint32_t free_before = free_total();
    release(wpon::module.tag());
    EXPECT_EQ(deleted(), (std::vector<uint32_t>{3, 21}));
    EXPECT_GT(free_total(), free_before);
}

TEST_F(WeaponObjects, AHeapTooFullForTheTableLeavesNoTableAndNothingToDelete) {
    // Room to load the module (its file's chunks and its block), none for the table after it.
    const uint32_t spare = alloc(0x400);
    for (uint32_t size = 1u << 23; size >= 8; size /= 2) {
        while (alloc(size) != 0) {
        }
    }
    call(qzMemFree, {spare});
    const uint32_t low_word = word(0x80000000u);
    load();
    EXPECT_EQ(table(), 0u);
    EXPECT_EQ(word(0x80000000u), low_word) << "nothing written at address 0";
    EXPECT_EQ(model_references(), 1u);
    release(wpon::module.tag());
    EXPECT_TRUE(deleted().empty());
    EXPECT_EQ(model_references(), 0u);
}

} // namespace
} // namespace weapon_objects_test
