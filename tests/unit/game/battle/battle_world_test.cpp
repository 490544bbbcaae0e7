// The battle world itself: the module loads from the synthetic image at a new address each
// time, with its data where the code reads it.
#include "battle_world.h"

namespace battle_world_test {
namespace {

using namespace battle_test;

class BattleWorldTest : public BattleWorld {};

TEST_F(BattleWorldTest, TheModuleLoadsWithItsImageData) {
    load();
    EXPECT_EQ(ram.read_u32(cell(batl_state::two_player_camera)), data_word(batl_state::two_player_camera));
    EXPECT_EQ(data_float(batl_state::two_player_camera), 0.6875f);
    EXPECT_EQ(ram.read_u32(cell(batl_state::start_pending)), 1u); // the entry ran
}

} // namespace
} // namespace battle_world_test
