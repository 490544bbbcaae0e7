// Dropping items to the ground with the program's own collision queries, display objects,
// terrain and models over the synthetic terrain (row 1's cells are ramps rising along x from
// 0 to 50): the item lands where the query the drop makes finds the ground, its own display
// object left out of it, and stays where it is with nothing within the drop's depth.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "collider_car_stage.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "track_object_editor_world.h"

namespace track_object_editor_drop_test {
namespace {

using namespace dev_tools_test;
namespace scen = game::world::scene;
namespace isct = game::engine::collision_queries;

constexpr uint32_t tedt_tag = four_cc("tedt");

class TrackObjectEditorDropOnTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        focused_handles().clear();
        stage_ = std::make_unique<collider_car::Stage>(
            std::vector<collider_car::Placed>{}, std::array<float, 3>{0.0f, 0.0f, 0.0f},
            std::vector<game::sections::ModulePlacedFunction>{
                {tedt_tag, tedt::tedt_entry_offset, tedt_register_only},
                {tedt_tag, tedt::tedt_focusCamera_offset, tedt_focus_logged}},
            3);
        ASSERT_TRUE(stage_->ready());
        collider_car::Stage& s = *stage_;
        uint8_t* rdram = s.ram.rdram();
        game::kit::guest_word(rdram, tedt::slot_words::display_objects) = s.objects;
        game::kit::guest_word(rdram, tedt::slot_words::intersection) = s.queries;
        game::kit::guest_word(rdram, tedt::slot_words::float_vectors) = acquire(four_cc("FVEC"));
        game::kit::guest_word(rdram, tedt::slot_words::float_matrices) = acquire(four_cc("FMTX"));
        // scen's export block as far as the drop reads it: the scene record's terrain byte.
        const uint32_t scene_block = s.alloc(4 * scen::slot::count);
        const uint32_t scene = s.alloc(scen::scene_record::bytes);
        game::kit::guest_word(rdram, scene_block + 4 * scen::slot::scene_record) = scene;
        game::kit::guest_put_u8(rdram, scene + scen::scene_record::terrain_id,
                                static_cast<uint8_t>(synthetic_rom::terrain::synthetic_terrain_id));
        game::kit::guest_word(rdram, tedt::slot_words::scene) = scene_block;
        const uint32_t block = acquire(tedt_tag);
        ASSERT_NE(block, 0u);
        image_ = tedt::module.address_of(0);
        for (const tedt::ObjectList& list : tedt::lists) {
            game::kit::guest_word(rdram, image_ + list.records) = s.alloc(list.capacity * list.record_bytes);
            game::kit::guest_word(rdram, image_ + list.handles) = s.alloc(list.capacity * 4);
        }
    }

    uint32_t acquire(uint32_t tag) { return test::v0(test::call(stage_->ram.rdram(), qzModuleAcquire, {tag})); }
    uint32_t cell(uint32_t offset) { return game::kit::guest_word(stage_->ram.rdram(), image_ + offset); }
    uint32_t editor(uint32_t field) const { return image_ + tedt::state::editor + field; }

    /// Item 0 of `list` at `at`, with a display object of its own (of `model`, standing at
    /// `object_z`, when given), selected.
    uint32_t place(const tedt::ObjectList& list, uint32_t position_field, std::array<float, 3> at, int model = -1,
                   float object_z = 0.0f) {
        collider_car::Stage& s = *stage_;
        uint8_t* rdram = s.ram.rdram();
        const uint32_t object = s.call(s.objects, game::engine::display_objects::slot::alloc, {});
        if (model >= 0) {
            s.call(s.objects, game::engine::display_objects::slot::set_model, {object, static_cast<uint32_t>(model)});
            s.call(s.objects, game::engine::display_objects::slot::add_flags,
                   {object, game::engine::display_objects::flag::queried});
            s.call(s.objects, game::engine::display_objects::slot::set_joint_matrix,
                   {object, 0, s.new_matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at[0], at[1], object_z, 1}), 0});
        }
        game::kit::guest_word(rdram, cell(list.handles)) = object;
        s.put_floats(cell(list.records) + position_field, {at[0], at[1], at[2]});
        game::kit::guest_put_u8(rdram, editor(list.count), 1);
        game::kit::guest_word(rdram, editor(tedt::editor::selected)) = 0;
        return object;
    }

    /// The query the drop makes, asked directly: the nearest hit's z, or NaN for none.
    float ground_below(std::array<float, 3> at, uint32_t left_out) {
        collider_car::Stage& s = *stage_;
        const uint32_t start = s.alloc(12), end = s.alloc(12), hit = s.alloc(isct::hit::size);
        s.put_floats(start, {at[0], at[1], at[2]});
        s.put_floats(end, {at[0], at[1], at[2] - 100.0f});
        const uint32_t found =
            s.call(s.queries, isct::slot::sweep_nearest,
                   {start, end, 0, 255, left_out, synthetic_rom::terrain::synthetic_terrain_id, hit});
        return found == 0 ? NAN : game::kit::guest_f32(s.ram.rdram(), hit + isct::hit::point + 8);
    }
    float item_z(const tedt::ObjectList& list, uint32_t position_field) {
        return game::kit::guest_f32(stage_->ram.rdram(), cell(list.records) + position_field + 8);
    }
    void run(uint32_t offset) {
        game::kit::GuestCall::call_with_words(stage_->ram.rdram(), &stage_->ctx, image_ + offset, {});
    }

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t image_ = 0;
};

TEST_F(TrackObjectEditorDropOnTerrain, APropLandsOnTheRampWhereTheQueryFindsItPastItsOwnObject) {
    // Over the ramp of cell (1, 1), 25 into its rising half: the ramp is at 37.5 there. The
    // prop's own box stands at 50..50.5, between it and the ramp.
    const std::array<float, 3> at = {175.0f, 150.0f, 80.0f};
    const uint32_t object = place(tedt::props, tedt::prop::position, at, collider_car::solid_model, 50.0f);
    const float with_the_box = ground_below(at, game::engine::display_objects::no_object);
    EXPECT_NEAR(with_the_box, 50.5f, 1e-4f) << "the box is there to be met";
    const float expected = ground_below(at, object);
    EXPECT_NEAR(expected, 37.5f, 1e-4f);
    run(tedt::tedt_dropProp_offset);
    EXPECT_EQ(item_z(tedt::props, tedt::prop::position), expected);
    EXPECT_EQ(focused_handles(), (std::vector<int32_t>{static_cast<int32_t>(object)}));
    // The object's matrix carries the new place.
    const uint32_t matrix = stage_->alloc(64);
    stage_->call(stage_->objects, game::engine::display_objects::slot::get_joint_matrix, {object, 0, matrix});
    EXPECT_EQ(game::kit::guest_f32(stage_->ram.rdram(), matrix + 56), expected);
    EXPECT_EQ(game::kit::guest_f32(stage_->ram.rdram(), matrix + 48), at[0]);
}

TEST_F(TrackObjectEditorDropOnTerrain, APickupOffTheTerrainLandsOnTheGroundPlaneAndOneTooHighStays) {
    const std::array<float, 3> low = {-60.0f, -60.0f, 60.0f};
    place(tedt::letters, tedt::pickup::position, low);
    const float plane = ground_below(low, game::engine::display_objects::no_object);
    EXPECT_NEAR(plane, 0.0f, 1e-5f);
    run(tedt::tedt_dropLetter_offset);
    EXPECT_EQ(item_z(tedt::letters, tedt::pickup::position), plane) << "the plane z = 0 at the latest";

    const std::array<float, 3> high = {175.0f, 150.0f, 250.0f};
    place(tedt::power_ups, tedt::pickup::position, high);
    EXPECT_TRUE(std::isnan(ground_below(high, game::engine::display_objects::no_object)));
    focused_handles().clear();
    run(tedt::tedt_dropPowerUp_offset);
    EXPECT_EQ(item_z(tedt::power_ups, tedt::pickup::position), 250.0f) << "nothing within 100 below";
    EXPECT_TRUE(focused_handles().empty());
}

} // namespace
} // namespace track_object_editor_drop_test
