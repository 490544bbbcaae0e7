// The environment's commands as the graphics microcode runs them: a frame that sets
// its colour and depth images and a scissor, then calls the list the environment draw
// and the depth-fog overlay appended, walked by the renderer's display-list
// interpreter. Every strip of the overlay becomes a textured rectangle over its three
// rows, drawn in two-cycle mode with the environment's fog colour.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "environment_world.h"

namespace engine_test {
namespace environment_interpreter_test {
namespace {

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

class EnvironmentInterpreted : public EnvironmentWorld {
protected:
    /// The draw calls that carry a rectangle, in the order they were recorded.
    std::vector<Vexo::DrawCall> rectangles() {
        std::vector<Vexo::DrawCall> found;
        for (const Vexo::FramebufferPair& pair : guest_.workload().fbPairs) {
            for (const Vexo::Projection& projection : pair.projections) {
                for (const Vexo::DrawCall& call : projection.drawCalls) {
                    if (!call.rect.isNull()) {
                        found.push_back(call);
                    }
                }
            }
        }
        return found;
    }

    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(EnvironmentInterpreted, TheOverlayDrawsOneFoggedRectanglePerStripOfDepthRows) {
    screen_height = 12;
    make_model(model_id::sky, {{{0, 0, 0, 1, 1, 1}, {0}}});
    make_model(model_id::scenery, {{{0, 0, 0, 1, 1, 1}, {0}}});
    const uint32_t block = acquire(env::module.tag());
    const uint32_t image = image_of(env::module.tag(), block);
    acquire_environment(environment_id::backdrop);
    call_slot(block, env::slot::set_channel_env, {0, environment_id::backdrop});
    caller().word(0).call(image + env::qzEnvDrawChannel_offset);
    caller().word(0).call(image + env::qzEnvDrawFogOverlay_offset);
    test::DisplayListEncoder appended(rdram(), physical(ram.read_u32(list_cursor)));
    appended.end();

    const uint32_t colour = alloc(320 * 12 * 2 + 64);
    const uint32_t frame = alloc(0x100);
    test::DisplayListEncoder list(rdram(), physical(frame));
    test::GuestListInterpreter::put_images(list, colour, depth_buffer);
    test::put(list, {0xED000000u, (320u * 4u) << 12 | (12u * 4u)}); // scissor over the frame
    list.call(physical(list_start));
    list.end();

    EXPECT_EQ(guest_.run(frame), "");
    const std::vector<Vexo::DrawCall> drawn = rectangles();
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t k = 0; k < drawn.size(); ++k) {
        SCOPED_TRACE(k);
        const Vexo::DrawCall& call = drawn[k];
        EXPECT_EQ((call.otherMode.high >> 20) & 3u, 1u); // two-cycle
        const Vexo::float4 fog = call.rdpParams.fogColor;
        EXPECT_FLOAT_EQ(fog.x, 0x9A / 255.0f);
        EXPECT_FLOAT_EQ(fog.y, 0xBC / 255.0f);
        EXPECT_FLOAT_EQ(fog.z, 0xDE / 255.0f);
        EXPECT_FLOAT_EQ(fog.w, 1.0f);
        // From the bottom strip up.
        if (k > 0) {
            EXPECT_LT(call.rect.uly, drawn[k - 1].rect.uly);
        }
    }
}

} // namespace
} // namespace environment_interpreter_test
} // namespace engine_test
