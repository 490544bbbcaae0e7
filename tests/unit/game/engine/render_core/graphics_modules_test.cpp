// The graphics manager, callback lists and render state modules as the engine loads
// them: each from the synthetic image's module file through qzModuleAcquire, at a new
// address at each load, with every export slot answering at the routine of its offset
// and the port's replacements standing in the graphics manager's section.
#include <gtest/gtest.h>

#include "game/engine/render_core/callback_lists.h"
#include "qev/hooks/frame_time.h"
#include "qev/hooks/viewport.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/module_directory.h"
#include "graphics_world.h"
#include "game/engine/render_core/render_state.h"

namespace graphics_test {
namespace graphics_modules_test {
namespace {

class GraphicsModules : public GraphicsWorld {
protected:
    /// Every export slot holds the address of the routine the module's table places there.
    void expect_slots(const game::kit::GuestModule& module, const std::string& name, uint32_t block) {
        const uint32_t image = image_of(module.tag(), block);
        EXPECT_EQ(module.base(), image);
        for (uint32_t slot = 0; slot < module.exports().size(); ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + module.exports()[slot])
                << name << " slot " << slot;
        }
        for (const game::kit::Routine& routine : module.routines()) {
            const bool replaced =
                name == "GMGR" && routine.position == game::engine::graphics_manager::qzGfxGetFrameTime_offset;
            if (!replaced) {
                EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function)
                    << name << std::hex << routine.position;
            }
        }
    }

    void load_twice(const game::kit::GuestModule& module, const std::string& name) {
        const uint32_t first = acquire(module.tag());
        ASSERT_NE(first, 0u);
        expect_slots(module, name, first);
        release(module.tag());
        ASSERT_NE(call(qzMemAlloc, {0x100}), 0u); // its old place taken, the next load lies elsewhere
        const uint32_t second = acquire(module.tag());
        ASSERT_NE(second, 0u);
        EXPECT_NE(second, first);
        expect_slots(module, name, second);
        release(module.tag());
    }
};

TEST_F(GraphicsModules, EachLoadsAtTwoAddressesWithEverySlotAnswering) {
    load_twice(game::engine::callback_lists::module, "CBCK");
    load_twice(game::engine::graphics_manager::module, "GMGR");
    load_twice(game::engine::render_state::module, "STAT");
}

TEST_F(GraphicsModules, ThePortsFrameTimeAndViewportSetUpStandInTheGraphicsManagersSection) {
    const uint32_t block = acquire(game::engine::graphics_manager::module.tag());
    const uint32_t image = image_of(four_cc("GMGR"), block);
    EXPECT_EQ(LOOKUP_FUNC(game::kit::export_slot(rdram(), block, game::engine::graphics_manager::slot::get_frame_time)),
              qev::frame_time_hook);
    EXPECT_EQ(LOOKUP_FUNC(image + game::engine::graphics_manager::qzGfxSetupViewport_offset), qev::viewport_setup_patch);

    // The port's filter runs the module's own frame time.
    GuestCall(rdram(), &ctx_).single(0.0625f).call_export(block, game::engine::graphics_manager::slot::set_fixed_frame_time);
    EXPECT_EQ(call_slot(block, game::engine::graphics_manager::slot::get_frame_time).f0, 0.0625f);
}

TEST_F(GraphicsModules, TheRenderStateDataSlotsPointIntoItsZeroInitialisedData) {
    const uint32_t block = acquire(game::engine::render_state::module.tag());
    const uint32_t image = image_of(four_cc("STAT"), block);
    EXPECT_EQ(game::kit::export_slot(rdram(), block, game::engine::render_state::slot::sync_mode), image + 0x2D00u);
    EXPECT_EQ(game::kit::export_slot(rdram(), block, game::engine::render_state::slot::shared_word_2), image + 0x2D08u);
    // The load cleared the words of slots 11 and 12, which the module file holds non-zero.
    EXPECT_EQ(ram.read_u32(image + game::engine::render_state::state::user_word_a), 0u);
    EXPECT_EQ(ram.read_u32(image + game::engine::render_state::state::user_word_b), 0u);
    EXPECT_EQ(ram.read_u32(image + game::engine::render_state::state::user_pair_a), 0xC0FFEE01u);
}

} // namespace
} // namespace graphics_modules_test
} // namespace graphics_test
