#pragma once
// Checks a screenshot of the first picture: the 320 x 240 framebuffer shown at the
// largest scale that fits the image, centred (bars outside it), so each probe of the
// scene maps to one point of the PNG. Every probe's colour must lie within a small
// tolerance: smooth shading, 5-bit fill colours and filtering move values a little,
// a missing or misplaced shape moves them far.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "first_picture_scene.h"

namespace test::first_picture {

constexpr int colour_tolerance = 12;

/// The PNG at `path` shows the first picture; `width_out`/`height_out` get its size.
inline ::testing::AssertionResult screenshot_shows_first_picture(const std::string& path, int* width_out = nullptr,
                                                                 int* height_out = nullptr) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (rgba == nullptr) {
        return ::testing::AssertionFailure() << "no PNG at " << path;
    }
    if (width_out != nullptr) {
        *width_out = w;
    }
    if (height_out != nullptr) {
        *height_out = h;
    }
    const double scale = std::min(w / double(width), h / double(height));
    const double left = (w - width * scale) / 2, top = (h - height * scale) / 2;
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    std::string failures;
    for (const Probe& probe : probes()) {
        const int x = static_cast<int>(left + probe.x * scale), y = static_cast<int>(top + probe.y * scale);
        const stbi_uc* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        const int got[3] = {p[0], p[1], p[2]};
        const int want[3] = {probe.colour.r, probe.colour.g, probe.colour.b};
        bool near = true;
        for (int c = 0; c < 3; ++c) {
            near = near && std::abs(got[c] - want[c]) <= colour_tolerance;
        }
        if (!near) {
            failures += std::string("\n  ") + probe.what + " at " + std::to_string(x) + "," + std::to_string(y) +
                        ": got " + std::to_string(got[0]) + "," + std::to_string(got[1]) + "," +
                        std::to_string(got[2]) + ", want " + std::to_string(want[0]) + "," + std::to_string(want[1]) +
                        "," + std::to_string(want[2]);
        }
    }
    // Outside the picture the frame is black.
    if (left >= 2) {
        const stbi_uc* p = rgba + (static_cast<size_t>(h / 2) * static_cast<size_t>(w)) * 4;
        if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
            failures += "\n  the bar left of the picture is not black";
        }
    }
    stbi_image_free(rgba);
    if (!failures.empty()) {
        return ::testing::AssertionFailure() << path << " (" << w << "x" << h << ") differs:" << failures;
    }
    return result;
}

} // namespace test::first_picture
