// The scene ledger of the selection pages: entering a scene page the way the game changes
// pages (leave the page before, enter the scene's) takes exactly one more reference to the
// scene's terrain, environment and, on the car selection page, the caption texture of the text
// variant; leaving it for a page without a scene gives every count in the engine's asset
// directory back to what it was. The directory's entries have no files: the counts are real,
// the assets need not load.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/environment/environment_asset.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_scene_assets_test {
namespace {

using namespace selection_test;
namespace ms = game::main_segment;
namespace camera_record = game::car::camera::record;

const uint32_t terrain_tag = game::engine::vertex_attributes::terrain_asset_type;
const uint32_t environment_tag = game::engine::environment_asset::asset_type;
constexpr uint32_t texture_tag = ms::texture_asset_tag;

/// The ids the directory holds of each type: enough for every scene's terrain, environment
/// and caption texture.
constexpr uint32_t terrain_ids = 12;
constexpr uint32_t environment_ids = 19;
constexpr uint32_t texture_ids = 1453;

/// A page without a scene (its enter handler only raises the latches, it has no leave
/// handler): the scene pages are entered from it and left for it.
constexpr uint32_t plain_page = slct_state::page_1ff2c;

using AssetKey = std::pair<uint32_t, uint32_t>; // (type tag, id)
using Counts = std::map<AssetKey, int32_t>;

struct SceneCase {
    const char* name;
    uint32_t page;
    int16_t enter_handler, leave_handler; // the page record's, as the fixture has them
    int32_t players;
    int32_t text_variant;
    int32_t terrain, environment;
    int32_t caption_texture; // -1 none
};
void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}
const SceneCase scene_cases[] = {
    {"FrontScene", slct_state::page_1f728, fixture_handler::enter_front_scene, fixture_handler::leave_front_scene, 1,
     0, 10, 11, -1},
    {"CarChoiceVariant0", slct_state::page_1fe60, fixture_handler::enter_car_choice_scene,
     fixture_handler::leave_car_select, 1, 0, 3, 18, 1452},
    {"CarChoiceVariant1", slct_state::page_1fe60, fixture_handler::enter_car_choice_scene,
     fixture_handler::leave_car_select, 2, 1, 3, 18, 1449},
    {"CarChoiceVariant2", slct_state::page_1fe60, fixture_handler::enter_car_choice_scene,
     fixture_handler::leave_car_select, 1, 2, 3, 18, 1448},
    {"CarChoiceVariant3", slct_state::page_1fe60, fixture_handler::enter_car_choice_scene,
     fixture_handler::leave_car_select, 1, 3, 3, 18, -1},
    {"Lineup", slct_state::page_1ff9c, fixture_handler::enter_car_lineup_scene,
     fixture_handler::leave_car_lineup_scene, 1, 0, 11, 0, -1},
    {"PlayersCarsOne", slct_state::page_1fed0, fixture_handler::enter_player_cars_scene,
     fixture_handler::leave_player_cars_scene, 1, 0, 3, 18, -1},
    {"PlayersCarsTwo", slct_state::page_1fed0, fixture_handler::enter_player_cars_scene,
     fixture_handler::leave_player_cars_scene, 2, 0, 3, 18, -1},
    {"MainScene", slct_state::page_1fc38, fixture_handler::enter_main_scene, fixture_handler::leave_main_scene, 1, 0,
     9, 11, -1},
    {"Scene11", slct_state::page_1fc80, fixture_handler::enter_scene11, fixture_handler::leave_scene11, 3, 0, 11, 0,
     -1},
};

class SelectionSceneAssets : public SelectionWorld, public ::testing::WithParamInterface<SceneCase> {
protected:
    std::vector<module_test::AssetFiles> asset_types() const override {
        return {{terrain_tag, std::vector<module_test::ModuleSlot>(terrain_ids)},
                {environment_tag, std::vector<module_test::ModuleSlot>(environment_ids)},
                {texture_tag, std::vector<module_test::ModuleSlot>(texture_ids)}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        change_page(plain_page);
    }

    /// A page change as the page actions make it.
    void change_page(uint32_t page_offset) {
        run(slct::slct_leavePage_offset);
        run(slct::slct_enterPage_offset, {cell(page_offset)});
    }
    /// Every reference count of the engine's asset directory, by type and id.
    Counts counts() {
        Counts all;
        const int32_t types = static_cast<int16_t>(ram.read_u16(ms::asset_globals::type_count));
        const uint32_t type_array = ram.read_u32(ms::asset_globals::types);
        for (int32_t t = 0; t < types; ++t) {
            const uint32_t type = type_array + static_cast<uint32_t>(t) * ms::asset_type::record_size;
            const uint32_t tag = ram.read_u32(type + ms::asset_type::tag);
            const uint32_t entries = ram.read_u32(type + ms::asset_type::entries);
            for (uint32_t id = 0; id < ram.read_u16(type + ms::asset_type::count); ++id) {
                all[{tag, id}] = static_cast<int32_t>(
                    ram.read_u32(entries + id * ms::asset_entry::record_size + ms::asset_entry::ref_count));
            }
        }
        return all;
    }
    /// The entries whose count differs from `before`, with the difference.
    static Counts changes(const Counts& before, const Counts& after) {
        Counts changed;
        for (const auto& [key, count] : after) {
            const auto was = before.find(key);
            const int32_t difference = count - (was == before.end() ? 0 : was->second);
            if (difference != 0) {
                changed[key] = difference;
            }
        }
        return changed;
    }
    int32_t shown_environment() {
        const uint32_t camera = ram.read_u32(ram.read_u32(cell(slct_state::camera_slot)));
        return static_cast<int32_t>(ram.read_u32(camera + camera_record::env_id));
    }
};

TEST_P(SelectionSceneAssets, TheScenePageHoldsOneReferenceToEachOfItsAssetsAndLeavingGivesEveryCountBack) {
    const SceneCase& c = GetParam();
    ASSERT_EQ(ram.read_u16(cell(c.page) + slct::page::enter_handler), static_cast<uint16_t>(c.enter_handler));
    ASSERT_EQ(ram.read_u16(cell(c.page) + slct::page::leave_handler), static_cast<uint16_t>(c.leave_handler));
    ram.write_u32(slct_globals::players, static_cast<uint32_t>(c.players));
    ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(c.text_variant));
    const Counts before = counts();
    ASSERT_FALSE(before.empty());

    change_page(c.page);
    Counts held = {{{terrain_tag, static_cast<uint32_t>(c.terrain)}, 1},
                   {{environment_tag, static_cast<uint32_t>(c.environment)}, 1}};
    if (c.caption_texture >= 0) {
        held[{texture_tag, static_cast<uint32_t>(c.caption_texture)}] = 1;
    }
    EXPECT_EQ(changes(before, counts()), held) << "while the page is up";
    EXPECT_EQ(shown_environment(), c.environment);

    change_page(plain_page);
    EXPECT_EQ(changes(before, counts()), Counts{}) << "after leaving it";
    EXPECT_EQ(shown_environment(), -1);

    // A second visit takes and gives back the same.
    change_page(c.page);
    EXPECT_EQ(changes(before, counts()), held);
    change_page(plain_page);
    EXPECT_EQ(changes(before, counts()), Counts{});
}

INSTANTIATE_TEST_SUITE_P(Scenes, SelectionSceneAssets, ::testing::ValuesIn(scene_cases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace selection_scene_assets_test
