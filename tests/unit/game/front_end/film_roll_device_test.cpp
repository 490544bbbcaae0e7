// The film-roll transition drawn on lavapipe with the validation layer: frol's roll runs
// on emulated RAM between two adjacent framebuffers and gives the origins its frames
// show; each framebuffer is a render target of the renderer (the old picture in one, the
// new in the other, every row a colour of its own), and the renderer's film-roll
// composite makes the picture that starts at an origin. At the roll's start the picture
// is the old one whole, in the middle the old one's lower rows run on into the new one's
// upper rows, and at the end the new one is shown whole; both directions of the roll.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "film_roll_world.h"
#include "renderer/app/film_roll.h"
#include "renderer/app/frame_presentation.h"
#include "renderer/common/render_worker.h"
#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_change_pool.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "shader_gpu.h"
#include "vulkan_test_device.h"

namespace front_end_test {
namespace film_roll_device_test {
namespace {

constexpr uint32_t width = 320;
constexpr uint32_t height = 240;
constexpr uint32_t frame_bytes = frol::line_bytes * height;
constexpr uint32_t physical_mask = 0x1FFFFFFFu;

/// Row r of a picture: a 5551 colour of its own, the two pictures apart by their blue.
uint16_t row_colour(uint32_t row, bool second) {
    const uint32_t r5 = row % 32;
    const uint32_t g5 = row / 32 + (second ? 0 : 16);
    const uint32_t b5 = second ? 31 : 0;
    return static_cast<uint16_t>((r5 << 11) | (g5 << 6) | (b5 << 1) | 1);
}

/// The framebuffer's bytes as the renderer copies them out of RDRAM.
std::vector<uint8_t> picture(bool second) {
    std::vector<uint8_t> bytes(frame_bytes);
    for (uint32_t row = 0; row < height; ++row) {
        const uint16_t pixel = row_colour(row, second);
        for (uint32_t x = 0; x < width; ++x) {
            std::memcpy(bytes.data() + row * frol::line_bytes + 2 * x, &pixel, 2);
        }
    }
    return bytes;
}

using Rows = std::vector<std::array<uint8_t, 4>>;

class FilmRollOnDevice : public FilmRollWorld {
protected:
    static void SetUpTestSuite() {
        pravik::test::VulkanTestDevice* shared = pravik::test::VulkanTestDevice::get();
        if (shared == nullptr) {
            return;
        }
        device = &shared->device();
        library = std::make_unique<Vexo::ShaderLibrary>(false, false);
        library->setup(&shared->renderInterface(), device);
        library->setupMultisampling(&shared->renderInterface(), device, pravik::RenderMultisampling{});
    }
    static void TearDownTestSuite() { library.reset(); }

    void SetUp() override {
        ASSERT_NE(device, nullptr) << "no lavapipe device";
        FilmRollWorld::SetUp();
        worker =
            std::make_unique<Vexo::RenderWorker>(device, "Present Graphics", pravik::RenderCommandListType::DIRECT);
        buffers_ = alloc(2 * frame_bytes);
        ASSERT_NE(buffers_, 0u);
    }
    void TearDown() override {
        composite.reset();
        targets.reset();
        framebuffers.reset();
        pool.reset();
        worker.reset();
        FilmRollWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0);
    }

    /// The renderer's two framebuffers at the game's two, the old picture at `first`.
    void draw_targets(uint32_t first, uint32_t second) {
        framebuffers = std::make_unique<Vexo::FramebufferManager>();
        targets = std::make_unique<Vexo::RenderTargetManager>();
        pool = std::make_unique<Vexo::FramebufferChangePool>();
        composite = std::make_unique<Vexo::FilmRollComposite>();
        for (const auto& [address, is_new] : {std::pair{first, false}, std::pair{second, true}}) {
            const uint32_t physical = address & physical_mask;
            framebuffers->get(physical, 2, width, height);
            Vexo::RenderTarget* target = targets->get(Vexo::RenderTargetKey(physical, width, 2, 1));
            Vexo::Framebuffer description;
            Vexo::RenderWorkerScope scope(worker.get());
            ASSERT_TRUE(Vexo::uploadRDRAMImage(worker.get(), description, *pool, *target, picture(is_new), physical,
                                               width, height, 2, library.get()));
        }
        old_rows = rows_of(*target_at(first)->getResolvedTexture());
        new_rows = rows_of(*target_at(second)->getResolvedTexture());
    }
    Vexo::RenderTarget* target_at(uint32_t address) {
        return targets->get(Vexo::RenderTargetKey(address & physical_mask, width, 2, 1));
    }

    /// The picture the present shows for the origin: the film-roll composite when the
    /// origin lies inside a framebuffer, else the framebuffer's own target.
    Rows shown_picture(uint32_t origin, uint32_t first, uint32_t second) {
        const std::optional<Vexo::FilmRoll> roll = Vexo::chooseFilmRoll(origin & physical_mask, *framebuffers, *targets,
                                                                        second & physical_mask, first & physical_mask);
        if (!roll) {
            return rows_of(*target_at(origin)->getResolvedTexture());
        }
        pravik::RenderTexture* picture = nullptr;
        {
            Vexo::RenderWorkerScope scope(worker.get());
            picture = composite->build(*worker, *roll, library.get());
        }
        return rows_of(*picture);
    }

    /// Each row's colour, after checking the row is one colour across.
    Rows rows_of(pravik::RenderTexture& texture) {
        shader_gpu::Commands commands(*device);
        pravik::RenderBuffer& buffer = commands.readBack(texture, width, height, 4);
        commands.submitAndWait();
        const std::vector<uint32_t> texels = shader_gpu::readWords<uint32_t>(buffer, size_t{width} * height);
        Rows rows(height);
        for (uint32_t y = 0; y < height; ++y) {
            const uint32_t first = texels[y * width];
            for (uint32_t x = 0; x < width; ++x) {
                EXPECT_EQ(texels[y * width + x], first) << "row " << y << " pixel " << x;
            }
            std::memcpy(rows[y].data(), &first, 4);
        }
        return rows;
    }

    static inline pravik::RenderDevice* device = nullptr;
    static inline std::unique_ptr<Vexo::ShaderLibrary> library;
    std::unique_ptr<Vexo::RenderWorker> worker;
    std::unique_ptr<Vexo::FramebufferManager> framebuffers;
    std::unique_ptr<Vexo::RenderTargetManager> targets;
    std::unique_ptr<Vexo::FramebufferChangePool> pool;
    std::unique_ptr<Vexo::FilmRollComposite> composite;
    Rows old_rows, new_rows;
    uint32_t buffers_ = 0;
};

TEST_F(FilmRollOnDevice, TheOldPictureRollsOutAsTheNewOneRollsIn) {
    for (const int32_t mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "upward" : "downward");
        shown_ = mode == 1 ? buffers_ : buffers_ + frame_bytes; // the old picture is shown
        drawn_ = mode == 1 ? buffers_ + frame_bytes : buffers_;
        spy_calls().clear();
        frol_call(frol_slot::prepare, {static_cast<uint32_t>(mode)});
        frol_call(frol_slot::roll);
        const std::vector<uint32_t> origins = shown_origins(spy_calls());
        ASSERT_EQ(origins.size(), 41u);
        draw_targets(shown_, drawn_);
        ASSERT_EQ(target_at(shown_)->format, pravik::RenderFormat::R8G8B8A8_UNORM);
        // The two pictures differ on every row, and no two rows of one are alike.
        for (uint32_t y = 0; y < height; ++y) {
            ASSERT_NE(old_rows[y], new_rows[y]) << y;
            if (y > 0) {
                ASSERT_NE(old_rows[y], old_rows[y - 1]) << y;
                ASSERT_NE(new_rows[y], new_rows[y - 1]) << y;
            }
        }

        // Start, a step in, the middle, the last step and the end.
        for (const uint32_t frame : {0u, 1u, 20u, 39u, 40u}) {
            SCOPED_TRACE(frame);
            const Rows shown = shown_picture(origins[frame], shown_, drawn_);
            // Rows of the old picture that have rolled out so far.
            const uint32_t gone = frame == 40 ? height : 6 * frame;
            for (uint32_t y = 0; y < height; ++y) {
                if (mode == 1) {
                    // Upward: the old picture's rows from `gone` on, then the new one's from its top.
                    const auto& expected = y + gone < height ? old_rows[y + gone] : new_rows[y + gone - height];
                    ASSERT_EQ(shown[y], expected) << "row " << y;
                } else {
                    // Downward: the new picture's last `gone` rows above the old one's from its top.
                    const auto& expected = y < gone ? new_rows[height - gone + y] : old_rows[y - gone];
                    ASSERT_EQ(shown[y], expected) << "row " << y;
                }
            }
        }
    }
}

} // namespace
} // namespace film_roll_device_test
} // namespace front_end_test
