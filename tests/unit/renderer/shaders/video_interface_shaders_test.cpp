// The video-interface output records on lavapipe, against a CPU model of the same
// steps: sample the video area (nearest or linear, positions clamped half a texel
// inside it), raise to the gamma, black past the video area, the divot filter's
// median, and the pixel-scaled variant's snapping towards texel centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/app/vi_renderer.h"
#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/shader_creation.h"
#include "renderer/shaders/shader_push_blocks.h"
#include "renderer_spirv.h"
#include "support/library_on_device.h"

namespace video_interface_shaders_test {
namespace {

using namespace Vexo;
using pravik::RenderFormat;

constexpr int textureSide = 8;
using Colour = std::array<double, 3>;

enum class Variant { Nearest, Linear, PixelScaled };

struct Source {
    std::array<std::array<std::array<uint8_t, 4>, textureSide>, textureSide> texels{}; // [y][x][channel]

    // Border addressing with opaque black, as the library's border samplers.
    Colour fetch(int x, int y) const {
        if (x < 0 || y < 0 || x >= textureSide || y >= textureSide) {
            return {0.0, 0.0, 0.0};
        }
        const auto& t = texels[y][x];
        return {t[0] / 255.0, t[1] / 255.0, t[2] / 255.0};
    }
};

struct Settings {
    double videoWidth, videoHeight;
    double gamma;
    bool divot;
    double threshold;
};

class Model {
public:
    Model(const Source& source, const Settings& settings, Variant variant, int width, int height)
        : source(source), settings(settings), variant(variant), width(width), height(height) {}

    Colour pixel(int x, int y) const {
        double px = (x + 0.5) / width * settings.videoWidth;
        double py = (y + 0.5) / height * settings.videoHeight;
        if (variant == Variant::PixelScaled) {
            // fwidth of an affine position: its step per output pixel.
            px = snap(px, settings.videoWidth / width);
            py = snap(py, settings.videoHeight / height);
        }
        Colour centre = videoColour(px, py);
        if (settings.divot) {
            const Colour left = videoColour(px - 1.0, py);
            const Colour right = videoColour(px + 1.0, py);
            for (int c = 0; c < 3; c++) {
                const double m = std::max(std::min(left[c], right[c]), std::min(std::max(left[c], right[c]), centre[c]));
                if (std::abs(left[c] - right[c]) <= settings.threshold && std::abs(centre[c] - m) >= settings.threshold) {
                    centre[c] = m;
                }
            }
        }
        return centre;
    }

private:
    static double snap(double p, double step) {
        const double c = std::floor(p + 0.5);
        return std::clamp((p - c) / step + c, c - 0.5, c + 0.5);
    }

    Colour videoColour(double px, double py) const {
        const double tx = px / textureSide, ty = py / textureSide;
        const double limitX = settings.videoWidth / textureSide, limitY = settings.videoHeight / textureSide;
        const double half = 0.5 / textureSide;
        Colour colour = sample(std::clamp(tx, half, limitX - half), std::clamp(ty, half, limitY - half));
        const double inside = std::max(1.0 - (tx >= limitX ? 1.0 : 0.0) - (ty >= limitY ? 1.0 : 0.0), 0.0);
        for (double& channel : colour) {
            channel = std::pow(channel, settings.gamma) * inside;
        }
        return colour;
    }

    Colour sample(double tx, double ty) const {
        if (variant == Variant::Nearest) {
            return source.fetch(int(std::floor(tx * textureSide)), int(std::floor(ty * textureSide)));
        }
        const double u = tx * textureSide - 0.5, v = ty * textureSide - 0.5;
        const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        const double a = u - x0, b = v - y0;
        Colour result{};
        for (int c = 0; c < 3; c++) {
            result[c] = (1 - a) * (1 - b) * source.fetch(x0, y0)[c] + a * (1 - b) * source.fetch(x0 + 1, y0)[c] +
                        (1 - a) * b * source.fetch(x0, y0 + 1)[c] + a * b * source.fetch(x0 + 1, y0 + 1)[c];
        }
        return result;
    }

    const Source& source;
    Settings settings;
    Variant variant;
    int width, height;
};

class VideoInterface : public Vexo::test::LibraryOnDevice {
protected:
    // Draws the variant's record over `source` into a B8G8R8A8 target and compares every
    // pixel with the model within `tolerance` (in 8-bit steps).
    void drawAndCompare(const Source& source, const Settings& settings, Variant variant, int width, int height,
                        double tolerance) {
        // The record and sampler the present path takes for the variant's filtering mode.
        const UserConfiguration::Filtering filtering =
            variant == Variant::Nearest  ? UserConfiguration::Filtering::Nearest
            : variant == Variant::Linear ? UserConfiguration::Filtering::Linear
                                         : UserConfiguration::Filtering::AntiAliasedPixelScaling;
        const VIRecordChoice choice = chooseVIRecord(*library, filtering);
        drawAndCompare(source, settings, variant, width, height, tolerance, *choice.record, choice.sampler);
    }

    void drawAndCompare(const Source& source, const Settings& settings, Variant variant, int width, int height,
                        double tolerance, const ShaderRecord& record, const pravik::RenderSampler* sampler) {
        std::unique_ptr<pravik::RenderTexture> texture =
            gpu->texture(RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, 0);
        gpu->upload(*texture, RenderFormat::R8G8B8A8_UNORM, textureSide, textureSide, source.texels.data(), 4);
        VideoInterfaceDescriptorSet set(gpu->device, sampler);
        set.descriptorSet->setTexture(set.gInput, texture.get(), pravik::RenderTextureLayout::SHADER_READ, nullptr);
        const VideoInterfaceCB constants = {{float(settings.videoWidth), float(settings.videoHeight)},
                                            {float(textureSide), float(textureSide)},
                                            float(settings.gamma),
                                            settings.divot ? 1u : 0u,
                                            float(settings.threshold)};
        std::unique_ptr<pravik::RenderTexture> target =
            gpu->texture(RenderFormat::B8G8R8A8_UNORM, width, height, pravik::RenderTextureFlag::RENDER_TARGET);
        gpu->drawFullScreen(*target, width, height, *record.pipeline, *record.pipelineLayout, set.descriptorSet.get(),
                            &constants, sizeof(constants));
        const std::vector<uint8_t> bgra = gpu->readBack(*target, width, height, 4);
        const Model model(source, settings, variant, width, height);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                const Colour expected = model.pixel(x, y);
                const uint8_t* got = &bgra[(y * width + x) * 4];
                EXPECT_NEAR(got[2], expected[0] * 255.0, tolerance) << x << "," << y << " red";
                EXPECT_NEAR(got[1], expected[1] * 255.0, tolerance) << x << "," << y << " green";
                EXPECT_NEAR(got[0], expected[2] * 255.0, tolerance) << x << "," << y << " blue";
                EXPECT_EQ(got[3], 255) << x << "," << y << " alpha";
            }
        }
    }
};

Source gradientSource() {
    Source source;
    for (int y = 0; y < textureSide; y++) {
        for (int x = 0; x < textureSide; x++) {
            source.texels[y][x] = {uint8_t(20 + x * 28), uint8_t(30 + y * 25), uint8_t(200 - x * 9 - y * 11), 77};
        }
    }
    return source;
}

TEST_F(VideoInterface, NearestWithoutDivotAtGammaOneShowsEachSourceTexel) {
    const Source source = gradientSource();
    // A 6 x 5 video area of the 8 x 8 texture shown at its own size.
    drawAndCompare(source, {6.0, 5.0, 1.0, false, 0.0}, Variant::Nearest, 6, 5, 0.0);
}

TEST_F(VideoInterface, GammaRaisesEveryColourChannel) {
    drawAndCompare(gradientSource(), {6.0, 5.0, 2.2, false, 0.0}, Variant::Nearest, 6, 5, 1.0);
}

TEST_F(VideoInterface, DivotFilterReplacesLoneOutliersByTheMedianAndSeesBlackPastTheEdge) {
    Source source = gradientSource();
    // Red spikes between close neighbours give way to the median; a smaller green bump
    // stays. Past the video area's right edge the right neighbour is black.
    for (int y = 0; y < textureSide; y++) {
        source.texels[y][1][0] = 30;
        source.texels[y][2][0] = 250;
        source.texels[y][3][0] = 50;
        source.texels[y][4][1] = uint8_t(source.texels[y][4][1] + 20);
        source.texels[y][4][2] = 20;
        source.texels[y][5] = {30, 30, 120, 255};
    }
    const Settings settings = {6.0, 5.0, 1.0, true, 0.2};
    const Model model(source, settings, Variant::Nearest, 6, 5);
    for (int y = 0; y < 5; y++) {
        // The fixture must make the filter act: on the red spike, and on the last
        // column's blue, whose right neighbour counts as black rather than texel 6.
        ASSERT_NEAR(model.pixel(2, y)[0], 50 / 255.0, 1e-9);
        ASSERT_NEAR(model.pixel(5, y)[2], 20 / 255.0, 1e-9);
        ASSERT_EQ(model.pixel(4, y)[1], source.fetch(4, y)[1]);
    }
    drawAndCompare(source, settings, Variant::Nearest, 6, 5, 1.0);
}

// Drawn as the present path draws them: an anisotropic sampler here would spread
// lavapipe's taps even at level 0, away from the bilinear scaling of the model.
TEST_F(VideoInterface, LinearAndPixelScaledScaleAsTheModel) {
    const Source source = gradientSource();
    // Lavapipe's bilinear weights are 8-bit fractions: allow two steps.
    drawAndCompare(source, {4.0, 4.0, 1.0, false, 0.0}, Variant::Linear, 8, 8, 2.0);
    drawAndCompare(source, {7.0, 6.0, 1.0, false, 0.0}, Variant::Linear, 5, 4, 2.0);
    drawAndCompare(source, {3.0, 2.0, 1.0, true, 0.1}, Variant::Linear, 7, 5, 2.0);
    // Whole multiples land every pixel on a texel centre (sharp texels); others blend
    // only across texel edges.
    drawAndCompare(source, {4.0, 3.0, 1.0, false, 0.0}, Variant::PixelScaled, 8, 6, 1.0);
    drawAndCompare(source, {3.0, 3.0, 1.5, false, 0.0}, Variant::PixelScaled, 7, 8, 2.0);
}

} // namespace
} // namespace video_interface_shaders_test
