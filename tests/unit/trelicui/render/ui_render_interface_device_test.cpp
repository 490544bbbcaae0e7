// The UI's render interface on lavapipe with the validation layer on (any message fails
// the test): frames drawn into a tiny B8G8R8A8 target and read back, on the one-sample
// path and on the device's multisampled one; the blend, scissor, transform, textures by
// name from both kinds of queued bytes, generated and released textures, streaming
// buffers that grow in mid-frame, warm frames that make no device object, a uidoc
// document, and the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "counting_device.h"
#include "gpu_harness.h"
#include "png_file_builder.h"
#include "renderer/ui_render_interface_impl.h"
#include "trelicui/ui_render_interface.h"
#include "uidoc/context.h"
#include "uidoc/matrix.h"

namespace ui_render_interface_device_test {
namespace {

using trelicui::RmlRenderInterface_Vexo_impl;
using uidoc::Colour;

// The target is 16 × 16, so the pixels the tests look at run from 0 to 15 both ways.
constexpr uint32_t Size = 16;
constexpr Colour Red{255, 0, 0, 255};
constexpr Colour Green{0, 255, 0, 255};
// What the target holds before the UI draws: opaque blue.
constexpr pravik::RenderColor Background{0.0f, 0.0f, 1.0f, 1.0f};
// The same blue as Background in 8-bit form, so untouched pixels can be compared with a tolerance
// of 0.
constexpr Colour BackgroundColour{0, 0, 255, 255};

// Vertices and indices collected for one render_geometry call. Several quads in one Geometry
// therefore make a single draw with many vertices, which the stream tests use to reach a given
// size.
struct Geometry {
    std::vector<uidoc::Vertex> vertices;
    std::vector<int> indices;

    void quad(float x0, float y0, float x1, float y1, Colour colour, uidoc::Vector2f uv0 = {0, 0},
              uidoc::Vector2f uv1 = {1, 1}) {
        // Indices count from the quad's own first vertex: a second quad starts at 4 and adds 4, 5,
        // 6, 4, 6, 7.
        const int first = static_cast<int>(vertices.size());
        vertices.push_back({{x0, y0}, colour, {uv0.x, uv0.y}});
        vertices.push_back({{x1, y0}, colour, {uv1.x, uv0.y}});
        vertices.push_back({{x1, y1}, colour, {uv1.x, uv1.y}});
        vertices.push_back({{x0, y1}, colour, {uv0.x, uv1.y}});
        for (int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(first + i);
        }
    }
    void draw(uidoc::RenderInterface& ui, uidoc::TextureHandle texture = 0, uidoc::Vector2f translation = {}) const {
        // The pointers lead into this object's vectors, and the object is often a temporary, so
        // they hold for the length of the call and no longer.
        ui.render_geometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), texture, translation);
    }
};

Geometry quad(float x0, float y0, float x1, float y1, Colour colour) {
    Geometry geometry;
    geometry.quad(x0, y0, x1, y1, colour);
    return geometry;
}

std::vector<char> chars(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The largest count up to eight the device offers for the swap-chain format.
uint32_t deviceSampleCount(pravik::RenderDevice& device) {
    const uint32_t mask = device.getSampleCountsSupported(pravik::RenderFormat::B8G8R8A8_UNORM);
    for (uint32_t count : {8u, 4u, 2u}) {
        // A sample count is its own bit in the mask. A mask of 5, for counts 1 and 4, fails at 8
        // and gives 4.
        if ((mask & count) != 0) {
            return count;
        }
    }
    return 1;
}

// One frame as the present path draws it: the game's picture (a clear here) in the
// bound target, then the UI between start and end; then the target read back.
class UiFrames {
public:
    // Without a device it returns at once and leaves the rest null. The interface is made last, so
    // a non-null ui tells ready() that all the others exist too.
    explicit UiFrames(uint32_t sampleLimit) {
        if (!gpu.ready()) {
            return;
        }
        target = gpu.texture(pravik::RenderFormat::B8G8R8A8_UNORM, Size, Size, pravik::RenderTextureFlag::RENDER_TARGET);
        // The descriptor points at this local array, which therefore has to live until
        // createFramebuffer has returned.
        const pravik::RenderTexture* attachments[] = {target.get()};
        pravik::RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        framebuffer = gpu.device->createFramebuffer(desc);
        // What the UI makes goes through the counter, for the tests that count it.
        counting = std::make_unique<Vexo::test::CountingDevice>(gpu.device);
        // Only the interface gets the counting device. The target and its framebuffer were made on
        // the plain one and stay out of the counts.
        ui = std::make_unique<RmlRenderInterface_Vexo_impl>(gpu.renderInterface, counting.get(), sampleLimit);
    }

    bool ready() const { return ui != nullptr; }

    // The width and height are what the UI is told; the target keeps its 16 × 16 pixels. That lets
    // a test draw for a smaller or an empty window and still read the full picture back.
    void frame(const std::function<void(RmlRenderInterface_Vexo_impl&)>& draw, uint32_t width = Size,
               uint32_t height = Size, pravik::RenderColor background = Background) {
        gpu.run([&](pravik::RenderCommandList& list) {
            const pravik::RenderTextureBarrier toTarget{target.get(), pravik::RenderTextureLayout::COLOR_WRITE};
            // The target must be in the colour-write layout before it is bound and cleared, and
            // that holds again on later frames.
            list.barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toTarget, 1);
            list.setFramebuffer(framebuffer.get());
            list.clearColor(0, background, nullptr, 0);
            ui->start(&list, width, height);
            draw(*ui);
            // The framebuffer is handed over because on the multisampled path the picture is drawn
            // off screen and then blended into this target.
            ui->end(&list, framebuffer.get());
        });
        pixels = gpu.readBack(*target, Size, Size, 4);
    }

    // The target holds B8G8R8A8.
    Colour at(int x, int y) const {
        // Rows are packed without padding at four bytes a pixel: pixel (3, 2) starts at byte (2 ×
        // 16 + 3) × 4 = 140. Red and blue change places on the way out.
        const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * Size + x) * 4;
        return {p[2], p[1], p[0], p[3]};
    }

    // Members are destroyed from the last to the first: the interface goes before the counting
    // device it calls, and the device in gpu goes after everything made from it.
    Vexo::test::Gpu gpu;
    std::unique_ptr<pravik::RenderTexture> target;
    std::unique_ptr<pravik::RenderFramebuffer> framebuffer;
    std::unique_ptr<Vexo::test::CountingDevice> counting;
    std::unique_ptr<RmlRenderInterface_Vexo_impl> ui;
    std::vector<uint8_t> pixels;
};

::testing::AssertionResult near(Colour actual, Colour expected, int tolerance = 2) {
    // The largest difference in any one channel decides. The channels are promoted to int before
    // the subtraction, so a negative difference does not wrap.
    const int d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                            std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    if (d <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // The casts print numbers; an 8-bit channel would be streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
}

// The frames of one test, on the path its sample limit gives.
template <typename Base>
class UiFramesTest : public Base {
protected:
    // Asked for in SetUp rather than in a constructor, where an override in a derived fixture
    // would not be reached yet.
    virtual uint32_t sampleLimit() const { return RmlRenderInterface_Vexo_impl::largest_sample_count; }
    void SetUp() override {
        frames = std::make_unique<UiFrames>(sampleLimit());
        if (!frames->ready()) {
            // A fatal failure in SetUp keeps the test body from running, so the bodies may use
            // frames without checking it.
            GTEST_FAIL() << "no lavapipe device";
        }
    }
    void TearDown() override { frames.reset(); }
    RmlRenderInterface_Vexo_impl& ui() { return *frames->ui; }

    std::unique_ptr<UiFrames> frames;
};

// Both paths: one sample (a limit of 1) and whatever the device offers (up to eight).
class UiRenderPaths : public UiFramesTest<::testing::TestWithParam<uint32_t>> {
protected:
    uint32_t sampleLimit() const override { return GetParam(); }
};

TEST_P(UiRenderPaths, TheSampleCountIsTheDevicesUpToTheLimitAndOnlyThenAreThereOffscreenTargets) {
    // With the limit of 8 the device may still offer one sample alone. Then 1 is expected here as
    // well, and no off-screen textures below.
    const uint32_t expected = GetParam() == 1 ? 1 : deviceSampleCount(*frames->gpu.device);
    EXPECT_EQ(ui().sample_count(), expected);
    frames->frame([](auto&) {});
    EXPECT_EQ(ui().offscreen_texture() != nullptr, expected > 1);
    EXPECT_EQ(ui().resolve_texture() != nullptr, expected > 1);
    // With nothing drawn the frame's picture is untouched (the cleared off-screen target
    // composites as nothing).
    EXPECT_TRUE(near(frames->at(3, 3), BackgroundColour, 0));
}

TEST_P(UiRenderPaths, TranslucentGeometryBlendsBySourceAlphaOverTheFrame) {
    frames->frame([](auto& ui) {
        quad(0, 0, Size, Size, Colour{255, 0, 0, 128}).draw(ui);
        // A second layer over half of it: both blend, in order.
        quad(0, 0, Size / 2, Size, Colour{0, 255, 0, 64}).draw(ui);
    });
    // colour = src × a + dst × (1 − a); alpha = a + dst.a × (1 − a).
    const float a1 = 128.0f / 255.0f;
    // With a1 = 128/255 this is (128, 0, 127, 255): half the red over half the blue.
    const Colour once{static_cast<uint8_t>(255 * a1 + 0.5f), 0, static_cast<uint8_t>(255 * (1 - a1) + 0.5f), 255};
    EXPECT_TRUE(near(frames->at(12, 8), once));
    const float a2 = 64.0f / 255.0f;
    // With a2 = 64/255 this is (96, 64, 95, 255). It starts from a colour already rounded once,
    // hence the wider tolerance of 3.
    const Colour twice{static_cast<uint8_t>(once.r * (1 - a2) + 0.5f), static_cast<uint8_t>(255 * a2 + 0.5f),
                       static_cast<uint8_t>(once.b * (1 - a2) + 0.5f), 255};
    EXPECT_TRUE(near(frames->at(3, 8), twice, 3));

    // Over a half-transparent frame the alpha adds what the source leaves uncovered.
    frames->frame([](auto& ui) { quad(0, 0, Size, Size, Colour{255, 0, 0, 128}).draw(ui); }, Size, Size,
                  pravik::RenderColor{0.0f, 0.0f, 1.0f, 0.5f});
    // Only the alpha differs from the opaque case: 0.502 + 0.5 × 0.498 = 0.751, about 191 of 255.
    // The colour does not depend on the target's alpha.
    const Colour overHalf{once.r, 0, once.b, static_cast<uint8_t>(255 * (a1 + 0.5f * (1 - a1)) + 0.5f)};
    EXPECT_TRUE(near(frames->at(8, 8), overHalf));
}

// Lavapipe's multisampled scissor passes the samples of the half pixel before its left
// and top edges, so the pixels checked outside lie one further away.
TEST_P(UiRenderPaths, TheScissorCutsWhenEnabledCoversTheFrameWhenNotAndIsClampedToTheTarget) {
    frames->frame([](auto& ui) {
        // Four pixels from 4 on are 4 to 7, so 7 is still red and 8 is already background.
        ui.set_scissor_region(4, 4, 4, 4);
        ui.enable_scissor_region(true);
        quad(0, 0, Size, Size, Red).draw(ui);
    });
    EXPECT_TRUE(near(frames->at(5, 5), Red, 0));
    EXPECT_TRUE(near(frames->at(7, 7), Red, 0));
    EXPECT_TRUE(near(frames->at(2, 5), BackgroundColour, 0));
    EXPECT_TRUE(near(frames->at(5, 2), BackgroundColour, 0));
    EXPECT_TRUE(near(frames->at(8, 5), BackgroundColour, 0));
    EXPECT_TRUE(near(frames->at(5, 8), BackgroundColour, 0));

    frames->frame([](auto& ui) {
        ui.enable_scissor_region(false); // the region set before no longer counts
        quad(0, 0, Size, Size, Green).draw(ui);
        // Clamped to the target this leaves x from 0 to 16 and y from 10 to 16: row 8 stays green
        // and row 10 turns red. The green quad before it keeps the full frame, so a scissor change
        // applies to later draws only.
        ui.set_scissor_region(-100, 10, 1000, 1000); // past every edge
        ui.enable_scissor_region(true);
        quad(0, 0, Size, Size, Red).draw(ui);
    });
    EXPECT_TRUE(near(frames->at(0, 0), Green, 0));
    EXPECT_TRUE(near(frames->at(15, 8), Green, 0));
    EXPECT_TRUE(near(frames->at(0, 10), Red, 0));
    EXPECT_TRUE(near(frames->at(15, 15), Red, 0));
}

TEST_P(UiRenderPaths, TheTranslationThenTheTransformPlaceGeometryAndNullRestoresTheIdentity) {
    frames->frame([](auto& ui) {
        const uidoc::Matrix4 right = uidoc::Matrix4::translation(8, 0);
        ui.set_transform(right.m.data());
        quad(0, 0, 4, 4, Red).draw(ui, 0, {0, 2}); // lands at (8..12, 2..6)
        // Were the matrix still in force, the green quad would land at x 8 to 12 and colour (9,
        // 13), which is expected to stay background.
        ui.set_transform(nullptr);
        quad(0, 12, 4, 16, Green).draw(ui);
    });
    EXPECT_TRUE(near(frames->at(9, 3), Red, 0));
    EXPECT_TRUE(near(frames->at(1, 1), BackgroundColour, 0));
    // Lies inside the red quad's place without the translation of 2 downwards, so it catches a
    // translation that was left out.
    EXPECT_TRUE(near(frames->at(9, 1), BackgroundColour, 0));
    EXPECT_TRUE(near(frames->at(1, 13), Green, 0));
    EXPECT_TRUE(near(frames->at(9, 13), BackgroundColour, 0));
}

TEST_P(UiRenderPaths, QueuedPixelsAndPngFilesLoadByNameAndDrawTheirTexels) {
    // Raw pixels: a 2 × 2 image of four colours, drawn texel for pixel.
    const std::vector<uint8_t> four = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ui().queue_image({trelicui::ImageFromBytes::RawRGBA, 2, 2, "?/game/mode/thumb", chars(four)});
    // A PNG file of one colour.
    std::vector<uint8_t> yellowPixels;
    for (int i = 0; i < 16; ++i) {
        yellowPixels.insert(yellowPixels.end(), {255, 255, 0, 255});
    }
    // The size is given as 0 × 0 because an encoded file carries its own; the load below reports
    // 4.
    ui().queue_image({trelicui::ImageFromBytes::EncodedFile, 0, 0, "?/mods/m1/thumb",
                      chars(test::pngFile(4, 4, yellowPixels))});

    uidoc::TextureHandle raw = 0;
    uidoc::TextureHandle png = 0;
    uidoc::Vector2i rawSize;
    uidoc::Vector2i pngSize;
    frames->frame([&](auto& ui) {
        ASSERT_TRUE(ui.load_texture(raw, rawSize, "?/game/mode/thumb"));
        ASSERT_TRUE(ui.load_texture(png, pngSize, "?/mods/m1/thumb"));
        Geometry image;
        // Two texels over two pixels puts each pixel's centre on a texel's centre, and the white
        // vertex colour leaves the texel as it is.
        image.quad(0, 0, 2, 2, Colour{255, 255, 255, 255});
        image.draw(ui, raw);
        Geometry tinted;
        tinted.quad(8, 8, 12, 12, Colour{255, 255, 255, 255});
        tinted.draw(ui, png);
    });
    // Handles are given out in load order, starting at first_texture_handle and rising by one.
    EXPECT_EQ(raw, RmlRenderInterface_Vexo_impl::first_texture_handle);
    EXPECT_EQ(png, raw + 1);
    EXPECT_EQ(rawSize.x, 2);
    EXPECT_EQ(rawSize.y, 2);
    EXPECT_EQ(pngSize.x, 4);
    EXPECT_TRUE(near(frames->at(0, 0), Red, 1));
    EXPECT_TRUE(near(frames->at(1, 0), Green, 1));
    EXPECT_TRUE(near(frames->at(0, 1), Colour{0, 0, 255, 255}, 1));
    EXPECT_TRUE(near(frames->at(1, 1), Colour{255, 255, 255, 255}, 1));
    EXPECT_TRUE(near(frames->at(10, 10), Colour{255, 255, 0, 255}, 1));
}

// The launcher redraws the same page every frame: once its streams have grown and its
// textures exist, a frame makes nothing on the device.
TEST_P(UiRenderPaths, AFrameOfAnUnchangedPageMakesNoDeviceObjectOnceWarm) {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    uidoc::TextureHandle texture = 0;
    ASSERT_TRUE(ui().generate_texture(texture, pixels, {2, 2}));
    Geometry many; // more vertex bytes than the first stream holds
    // 150 quads are 600 vertices of 20 bytes, 12000 bytes in all against the 10240 of the first
    // buffer.
    for (int i = 0; i < 150; ++i) {
        many.quad(0, 0, Size / 2, Size, Colour{255, 0, 0, 64});
    }
    // One page with an untextured draw, a draw by the white handle and a scissored, translated,
    // textured one, so that objects made on first use by any of these would show in the count.
    const auto page = [&](RmlRenderInterface_Vexo_impl& ui) {
        many.draw(ui);
        quad(Size / 2, 0, Size, Size / 2, Green).draw(ui, RmlRenderInterface_Vexo_impl::white_handle);
        ui.set_scissor_region(8, 8, 8, 8);
        ui.enable_scissor_region(true);
        Geometry textured;
        textured.quad(0, 0, Size, Size, Colour{255, 255, 255, 255});
        textured.draw(ui, texture, {1.0f, 1.0f});
        ui.enable_scissor_region(false);
    };
    frames->frame(page);
    // Two frames run before counting starts, since the first has to grow the vertex stream in the
    // middle of drawing.
    frames->frame(page);
    const Vexo::test::DeviceCreations warm = frames->counting->creations();
    for (int frame = 0; frame < 10; ++frame) {
        frames->frame(page);
    }
    // Counters are subtracted, so what the warm-up made does not matter; even one object in the
    // ten frames fails the test.
    const Vexo::test::DeviceCreations made = frames->counting->creations() - warm;
    EXPECT_EQ(made.total(), 0u) << "ten frames made " << Vexo::test::describe(made);
    // Shows that the counted frames really drew: the point is in the green quad and outside the
    // scissored corner.
    EXPECT_TRUE(near(frames->at(12, 4), Green, 0));
}

// The names replace the bare parameter index in the test's name. On a device that offers one
// sample both instances take the same path.
INSTANTIATE_TEST_SUITE_P(Paths, UiRenderPaths, ::testing::Values(1u, 8u), [](const auto& info) {
    return info.param == 1 ? std::string("OneSample") : std::string("DeviceSamples");
});

// Keeps the base's limit, the largest sample count, so these cases run on the multisampled path
// where the device has one.
class UiRenderInterface : public UiFramesTest<::testing::Test> {};

TEST_F(UiRenderInterface, UnqueuedNamesGetTheTransparentPlaceholderAndTheFirstImageUnderANameStays) {
    uidoc::TextureHandle handle = 99;
    uidoc::Vector2i size;
    // An unknown name is no failure: the load succeeds with a 1 × 1 placeholder, and that answer
    // is not remembered against the name.
    ASSERT_TRUE(ui().load_texture(handle, size, "?/mods/late/thumb"));
    EXPECT_EQ(handle, RmlRenderInterface_Vexo_impl::transparent_handle);
    EXPECT_EQ(size.x, 1);
    EXPECT_EQ(size.y, 1);

    // Queued later: the next load finds it. A second image under the name is dropped,
    // even once the first one's texture has been released.
    ui().queue_image({trelicui::ImageFromBytes::RawRGBA, 1, 1, "?/mods/late/thumb", {char(255), 0, 0, char(255)}});
    ASSERT_TRUE(ui().load_texture(handle, size, "?/mods/late/thumb"));
    EXPECT_GE(handle, RmlRenderInterface_Vexo_impl::first_texture_handle);
    ui().release_texture(handle);
    EXPECT_FALSE(ui().has_texture(handle));
    // Green under a name that already has a red image. The frame below expects red, so the first
    // image's bytes must outlive the release of its texture.
    ui().queue_image({trelicui::ImageFromBytes::RawRGBA, 1, 1, "?/mods/late/thumb", {0, char(255), 0, char(255)}});
    uidoc::TextureHandle again = 0;
    ASSERT_TRUE(ui().load_texture(again, size, "?/mods/late/thumb"));
    EXPECT_GT(again, handle); // handles are never reused
    frames->frame([&](auto& ui) {
        Geometry image;
        image.quad(0, 0, Size, Size, Colour{255, 255, 255, 255});
        image.draw(ui, again);
        // The placeholder draws nothing visible.
        image.draw(ui, RmlRenderInterface_Vexo_impl::transparent_handle);
    });
    EXPECT_TRUE(near(frames->at(4, 4), Red, 1));
}

TEST_F(UiRenderInterface, FilesThatAreNeitherDdsNorPngAndShortPixelsFailWithoutAHandle) {
    struct Case {
        trelicui::ImageFromBytes image;
    };
    // The second case has the PNG signature and one byte more. The fourth has 12 bytes where 2 × 2
    // pixels need 16, and the last has bytes enough but a width of zero.
    const std::vector<Case> cases = {
        {{trelicui::ImageFromBytes::EncodedFile, 0, 0, "text", chars({'h', 'e', 'l', 'l', 'o'})}},
        {{trelicui::ImageFromBytes::EncodedFile, 0, 0, "cut png", chars({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0})}},
        {{trelicui::ImageFromBytes::EncodedFile, 0, 0, "empty", {}}},
        {{trelicui::ImageFromBytes::RawRGBA, 2, 2, "short pixels", std::vector<char>(12, 0)}},
        {{trelicui::ImageFromBytes::RawRGBA, 0, 4, "no width", std::vector<char>(16, 0)}},
    };
    for (const Case& c : cases) {
        ui().queue_image(c.image);
        // An arbitrary value that must survive, since a failed load may not write the handle.
        uidoc::TextureHandle handle = 12345;
        uidoc::Vector2i size;
        EXPECT_FALSE(ui().load_texture(handle, size, c.image.name)) << c.image.name;
        EXPECT_EQ(handle, 12345u) << c.image.name;
    }
    // The built-in white and transparent textures are not part of this count, and a failed load
    // leaves nothing behind in it.
    EXPECT_EQ(ui().texture_count(), 0u);
}

TEST_F(UiRenderInterface, GeneratedTexturesTakeRisingHandlesAndReleasedOnesDrawNothing) {
    uidoc::TextureHandle empty = 7;
    const uint8_t pixel[4] = {0, 255, 0, 255};
    // A size with a zero side holds no pixels; the call still succeeds and answers with the white
    // texture.
    EXPECT_TRUE(ui().generate_texture(empty, pixel, {0, 3}));
    EXPECT_EQ(empty, RmlRenderInterface_Vexo_impl::white_handle);

    uidoc::TextureHandle first = 0;
    uidoc::TextureHandle second = 0;
    ASSERT_TRUE(ui().generate_texture(first, pixel, {1, 1}));
    ASSERT_TRUE(ui().generate_texture(second, pixel, {1, 1}));
    EXPECT_EQ(second, first + 1);

    // Wider than a 256-byte row: the upload goes row by row at the aligned pitch.
    std::vector<uint8_t> wide(70 * 2 * 4);
    // Sets red and alpha alone, so every texel is opaque red and a row read at the wrong pitch
    // would show. A row is 70 × 4 = 280 bytes, which the 256-byte alignment takes to 512.
    for (size_t i = 0; i < wide.size(); i += 4) {
        wide[i] = 255;
        wide[i + 3] = 255;
    }
    uidoc::TextureHandle wideHandle = 0;
    ASSERT_TRUE(ui().generate_texture(wideHandle, wide.data(), {70, 2}));

    ui().release_texture(RmlRenderInterface_Vexo_impl::white_handle); // ignored
    frames->frame([&](auto& ui) {
        Geometry image;
        image.quad(0, 0, 8, 8, Colour{255, 255, 255, 255});
        image.draw(ui, second);
        // Released before the draw that names it, so that draw is skipped and the background shows
        // at (12, 4). The order matters: a texture released after its draw is still drawn from.
        ui.release_texture(first);
        Geometry released;
        released.quad(8, 0, 16, 8, Colour{255, 255, 255, 255});
        released.draw(ui, first); // gone: left out
        Geometry untextured;
        untextured.quad(0, 8, 8, 16, Red);
        untextured.draw(ui, RmlRenderInterface_Vexo_impl::white_handle);
        Geometry stretched;
        stretched.quad(8, 8, 16, 16, Colour{255, 255, 255, 255});
        stretched.draw(ui, wideHandle);
    });
    EXPECT_TRUE(near(frames->at(4, 4), Green, 1));
    EXPECT_TRUE(near(frames->at(12, 4), BackgroundColour, 0));
    EXPECT_TRUE(near(frames->at(4, 12), Red, 0));
    EXPECT_TRUE(near(frames->at(12, 12), Red, 1));
    EXPECT_FALSE(ui().has_texture(first));
    EXPECT_TRUE(ui().has_texture(RmlRenderInterface_Vexo_impl::white_handle));
}

// An idle menu: the picture resolved off screen is blended again, not drawn again, for as
// long as the frame's draws are the ones before; any change to what a draw depends on
// draws it anew.
TEST_F(UiRenderInterface, AFrameLikeTheOneBeforeIsBlendedAgainAndAnyChangeDrawsAnew) {
    // With one sample there is no off-screen picture to blend again, so there would be nothing to
    // count.
    if (ui().sample_count() < 2) {
        GTEST_SKIP() << "the device offers one sample only for B8G8R8A8";
    }
    const uint8_t greenPixel[4] = {0, 255, 0, 255};
    uidoc::TextureHandle green = 0;
    ASSERT_TRUE(ui().generate_texture(green, greenPixel, {1, 1}));

    // One field for each thing a draw depends on. The changed pages further down start from the
    // default page and depart from it in what their names say.
    struct Page {
        float left = 0.0f;
        Colour colour = Red;
        uidoc::TextureHandle texture = RmlRenderInterface_Vexo_impl::white_handle;
        uidoc::Vector2f translation{};
        bool scissor = false;
        float matrixScale = 1.0f;
    };
    const auto page = [](const Page& p) {
        // The page is copied into the lambda, which is returned and would outlive a reference to
        // the parameter.
        return [p](RmlRenderInterface_Vexo_impl& ui) {
            // A scale along x alone: with 2.0 the quad from 0 to 8 reaches 16, so (12, 4) turns
            // red.
            const float scale[16] = {p.matrixScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            ui.set_transform(scale);
            // The region is set on all pages, so the scissored page differs from the base in the
            // enable flag and not in the rectangle.
            ui.set_scissor_region(0, 0, 4, Size);
            ui.enable_scissor_region(p.scissor);
            quad(p.left, 0, p.left + 8, 8, p.colour).draw(ui, p.texture, p.translation);
            ui.enable_scissor_region(false);
            ui.set_transform(nullptr);
        };
    };
    const Page base;
    frames->frame(page(base));
    const uint64_t drawn = ui().offscreen_frames_drawn();
    // Over another background the same page is still blended in, and drawn no more.
    frames->frame(page(base), Size, Size, pravik::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    // The count stands still although the background changed, because the background is no part of
    // the off-screen picture; it comes in when that picture is blended.
    EXPECT_EQ(ui().offscreen_frames_drawn(), drawn);
    EXPECT_TRUE(near(frames->at(4, 4), Red, 0));
    EXPECT_TRUE(near(frames->at(12, 4), Colour{0, 0, 0, 255}, 0));

    struct Change {
        const char* what;
        Page page;
        int x, y;
        Colour expected;
    };
    Page moved = base;
    moved.left = 8.0f;
    Page recoloured = base;
    recoloured.colour = Green;
    Page textured = base;
    textured.colour = Colour{255, 255, 255, 255};
    textured.texture = green;
    Page translated = base;
    translated.translation = {0.0f, 8.0f};
    Page scissored = base;
    scissored.scissor = true;
    Page transformed = base;
    transformed.matrixScale = 2.0f;
    // Each page is compared with the one just before it, not with the first. Hence the last entry:
    // going back to the base page counts as a change too.
    const Change changes[] = {
        {"geometry moved", moved, 12, 4, Red},
        {"a vertex colour", recoloured, 4, 4, Green},
        {"another texture", textured, 4, 4, Green},
        {"the translation", translated, 4, 12, Red},
        {"the scissor", scissored, 6, 4, BackgroundColour},
        {"the transform", transformed, 12, 4, Red},
        {"back to the first page", base, 4, 4, Red},
    };
    for (const Change& change : changes) {
        const uint64_t before = ui().offscreen_frames_drawn();
        frames->frame(page(change.page));
        // Exactly one more, so a change may not be missed and may not cost two drawings either.
        EXPECT_EQ(ui().offscreen_frames_drawn(), before + 1) << change.what;
        EXPECT_TRUE(near(frames->at(change.x, change.y), change.expected, 1)) << change.what;
    }

    // A texture released after its draw in the same frame is still drawn from.
    uidoc::TextureHandle shortLived = 0;
    ASSERT_TRUE(ui().generate_texture(shortLived, greenPixel, {1, 1}));
    frames->frame([&](RmlRenderInterface_Vexo_impl& ui) {
        quad(0, 0, 8, 8, Colour{255, 255, 255, 255}).draw(ui, shortLived);
        // The draw may be carried out after this call, so the release must not destroy the texture
        // before the frame is finished.
        ui.release_texture(shortLived);
    });
    EXPECT_TRUE(near(frames->at(4, 4), Green, 1));
    // A new size draws anew even with the same draws.
    const uint64_t beforeResize = ui().offscreen_frames_drawn();
    // Two frames but one drawing: the first is drawn for the new size, and the second finds the
    // size and the draws unchanged.
    frames->frame(page(base), Size / 2, Size / 2);
    frames->frame(page(base), Size / 2, Size / 2);
    EXPECT_EQ(ui().offscreen_frames_drawn(), beforeResize + 1);
    EXPECT_TRUE(near(frames->at(4, 4), Red, 0));
}

TEST_F(UiRenderInterface, StreamingBuffersGrowInMidFrameKeepingTheEarlierDrawsUntilTheNextFrame) {
    // Two draws of more vertex bytes together than the first buffer holds (10240).
    Geometry left;
    Geometry right;
    for (int i = 0; i < 100; ++i) { // 400 vertices, 8000 bytes
        left.quad(0, 0, Size / 2, Size, Red);
    }
    for (int i = 0; i < 50; ++i) { // 200 vertices, 4000 bytes
        right.quad(Size / 2, 0, Size, Size, Green);
    }
    size_t retiredInFrame = 0;
    frames->frame([&](auto& ui) {
        left.draw(ui);
        // The first 8000 bytes fit into 10240, so nothing has been replaced yet; the next 4000 do
        // not fit and force a larger buffer.
        EXPECT_EQ(ui.retired_buffer_count(), 0u);
        right.draw(ui);
        retiredInFrame = ui.retired_buffer_count();
    });
    EXPECT_GE(retiredInFrame, 1u);
    // The stream grows to one and a half times what the frame needs so far: 12000 × 3 / 2 = 18000
    // bytes.
    EXPECT_EQ(ui().vertex_stream().capacity, (8000u + 4000u) * 3 / 2);
    // These vertices lie in the buffer that was replaced. It has to stay alive until the frame has
    // been drawn, which is why it is retired and not freed on the spot.
    EXPECT_TRUE(near(frames->at(2, 8), Red, 0));
    EXPECT_TRUE(near(frames->at(13, 8), Green, 0));

    // Checked before anything is drawn, so the retired buffers must be let go by the time the next
    // frame starts.
    frames->frame([&](auto& ui) { EXPECT_EQ(ui.retired_buffer_count(), 0u); });
}

TEST_F(UiRenderInterface, ASizeChangeRecreatesTheOffscreenTargetsAndAnEmptyWindowDrawsNothing) {
    if (ui().sample_count() < 2) {
        GTEST_SKIP() << "the device offers one sample only for B8G8R8A8";
    }
    frames->frame([](auto&) {});
    const pravik::RenderTexture* first = ui().offscreen_texture();
    frames->frame([](auto&) {});
    // Same size, same texture: the targets are not made again from frame to frame.
    EXPECT_EQ(ui().offscreen_texture(), first);
    frames->frame([](auto& ui) { quad(0, 0, Size, Size, Red).draw(ui); }, 8, 8);
    EXPECT_NE(ui().offscreen_texture(), first);
    EXPECT_TRUE(near(frames->at(2, 2), Red, 0));

    const pravik::RenderTexture* eight = ui().offscreen_texture();
    frames->frame([](auto& ui) { quad(0, 0, Size, Size, Green).draw(ui); }, 0, 0);
    // A window of 0 × 0 neither draws nor replaces the targets; the ones for 8 × 8 are kept.
    EXPECT_EQ(ui().offscreen_texture(), eight);
    EXPECT_TRUE(near(frames->at(2, 2), BackgroundColour, 0));
}

TEST_F(UiRenderInterface, AnEmptyWindowDrawsNothingOnTheOneSamplePath) {
    // SetUp built the frames with the largest limit. They are dropped first, so the old device is
    // gone before the new one is created.
    frames.reset();
    frames = std::make_unique<UiFrames>(1);
    ASSERT_TRUE(frames->ready());
    frames->frame([](auto& ui) { quad(0, 0, Size, Size, Green).draw(ui); }, 0, 0);
    EXPECT_TRUE(near(frames->at(2, 2), BackgroundColour, 0));
}

TEST_F(UiRenderInterface, ADocumentDrawsItsBoxesAndItsQueuedImage) {
    std::vector<uint8_t> green;
    for (int i = 0; i < 4; ++i) {
        green.insert(green.end(), {0, 255, 0, 255});
    }
    // Queued before the document is laid out, under the very name the img element gives as its
    // source, because that name is the key of the lookup.
    ui().queue_image({trelicui::ImageFromBytes::RawRGBA, 2, 2, "?/mods/m2/thumb", chars(green)});
    uidoc::Context context("ui");
    context.set_render_interface(&ui());
    // The same size as the target, so a px in the markup is a pixel in the picture read back.
    context.set_dimensions({int(Size), int(Size)});
    uidoc::Document* document = context.load_document_from_markup(
        R"(<div style="position: absolute; left: 0px; top: 0px; width: 8px; height: 16px; background-color: #ff0000"/>)"
        R"(<img src="?/mods/m2/thumb" style="position: absolute; left: 8px; top: 4px; width: 8px; height: 8px"/>)");
    ASSERT_NE(document, nullptr);
    document->show();
    frames->frame([&](auto& ui) {
        // The update lays the document out and has to come before render, which draws the result
        // within the same frame.
        context.update();
        context.render(ui);
    });
    EXPECT_TRUE(near(frames->at(3, 8), Red, 0));
    EXPECT_TRUE(near(frames->at(12, 8), Green, 1));
    // The image starts at y = 4, so the point above it shows the background, where an image placed
    // at the top would be green.
    EXPECT_TRUE(near(frames->at(12, 1), BackgroundColour, 0));
}

TEST(UiRenderInterfaceOwner, CreatesGetsReplacesAndDestroysAndQueuesFromManyThreads) {
    Vexo::test::Gpu gpu;
    ASSERT_TRUE(gpu.ready());
    // Declared after gpu and so destroyed before it, while the device it was created with still
    // exists.
    trelicui::RmlRenderInterface_Vexo owner;
    EXPECT_EQ(owner.get(), nullptr);
    owner.create(gpu.renderInterface, gpu.device);
    uidoc::RenderInterface* first = owner.get();
    ASSERT_NE(first, nullptr);

    constexpr int Threads = 4;
    constexpr int PerThread = 16;
    std::vector<std::thread> producers;
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value, as the loop changes it while the threads run.
        // The owner is taken by reference and outlives them, since they are joined below.
        producers.emplace_back([&owner, t] {
            for (int i = 0; i < PerThread; ++i) {
                const std::string name = "?/mods/t" + std::to_string(t) + "_" + std::to_string(i) + "/thumb";
                // Even images are raw pixels and odd ones PNG files, so both ways of queueing run
                // at once. The names are distinct across threads, as a repeated one would be
                // dropped.
                if (i % 2 == 0) {
                    owner.queue_image_from_bytes_rgba(name, {char(t), char(i), 0, char(255)}, 1, 1);
                } else {
                    owner.queue_image_from_bytes_file(
                        name, chars(test::pngFile(1, 1, {uint8_t(t), uint8_t(i), 0, 255})));
                }
            }
        });
    }
    for (std::thread& producer : producers) {
        // All 64 images are queued before the first load; a load that came too early would get the
        // placeholder.
        producer.join();
    }
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < PerThread; ++i) {
            uidoc::TextureHandle handle = 0;
            uidoc::Vector2i size;
            const std::string name = "?/mods/t" + std::to_string(t) + "_" + std::to_string(i) + "/thumb";
            ASSERT_TRUE(owner.get()->load_texture(handle, size, name)) << name;
            // The load also succeeds for a name it does not know, so its result proves little. A
            // handle in this range shows that the image arrived.
            EXPECT_GE(handle, RmlRenderInterface_Vexo_impl::first_texture_handle) << name;
        }
    }

    // Called without a destroy() before it, so the owner has to replace the implementation it
    // holds.
    owner.create(gpu.renderInterface, gpu.device);
    EXPECT_NE(owner.get(), nullptr);
    uidoc::TextureHandle handle = 0;
    uidoc::Vector2i size;
    // The new implementation starts with no images.
    ASSERT_TRUE(owner.get()->load_texture(handle, size, "?/mods/t0_0/thumb"));
    EXPECT_EQ(handle, RmlRenderInterface_Vexo_impl::transparent_handle);
    owner.destroy();
    EXPECT_EQ(owner.get(), nullptr);
}

} // namespace
} // namespace ui_render_interface_device_test
