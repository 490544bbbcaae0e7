// The frustum and draw-distance hook: the far plane grows by the draw-distance
// factor, the culling planes kept beside the matrix widen by the cull factor,
// and a widened pair handed back by the game is undone. The switches are read
// once and the hook's memory is process-wide, so each case runs in a child.
#include <gtest/gtest.h>

#include <string>

#include "guest_map/main_segment/game_globals.h"
#include "qev/hooks/frustum.h"
#include "qev/hooks/intro_and_aspect.h"
#include "qev/hooks/renderer_hooks.h"
#include "hooks_test_support.h"

namespace hooks_frustum_test {
namespace {

constexpr uint32_t matrix = 0x80150000u;
constexpr uint32_t track_cell =
    game::main_segment::game_globals::record + game::main_segment::game_globals::current_track;
constexpr uint32_t planes = 0xD8;

struct Frustum {
    float left, right, bottom, top, near_plane, far_plane;
    bool operator==(const Frustum&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Frustum& f) {
    return out << "{" << f.left << ", " << f.right << ", " << f.bottom << ", " << f.top << ", " << f.near_plane << ", "
               << f.far_plane << "}";
}

constexpr Frustum standard = {-2.0f, 2.0f, -1.5f, 1.5f, 1.0f, 1000.0f};

/// A case's emulated RAM with every switch unset (unless the case sets it after).
struct Scene {
    test::EmulatedRam ram;

    explicit Scene(int32_t track = 42) {
        for (const char* name : {"QEV_DRAW_DIST", "QEV_CULL_WIDEN", "QEV_FAR_CHANNEL", "QEV_DBG_FRUSTUM"}) {
            hooks_test::set_switch(name, nullptr);
        }
        ram.write_u32(track_cell, static_cast<uint32_t>(track));
    }

    void set_track(int32_t track) { ram.write_u32(track_cell, static_cast<uint32_t>(track)); }

    /// The culling frustum the game keeps beside the matrix at `destination`.
    void write_planes(const Frustum& f, uint32_t destination = matrix) {
        const float values[] = {f.left, f.right, f.bottom, f.top, f.near_plane, f.far_plane};
        for (uint32_t i = 0; i < 6; ++i) {
            ram.write_f32(destination + planes + 4 * i, values[i]);
        }
    }

    Frustum read_planes(uint32_t destination = matrix) const {
        return {ram.read_f32(destination + planes), ram.read_f32(destination + planes + 4),
                ram.read_f32(destination + planes + 8), ram.read_f32(destination + planes + 12),
                ram.read_f32(destination + planes + 16), ram.read_f32(destination + planes + 20)};
    }

    /// The values the game's routine goes on with.
    Frustum adjust(Frustum f, uint32_t destination = matrix) {
        qev::adjust_frustum(ram.rdram(), destination, &f.left, &f.right, &f.bottom, &f.top, &f.near_plane,
                            &f.far_plane);
        return f;
    }
};

Frustum with_far(Frustum f, float far_plane) {
    f.far_plane = far_plane;
    return f;
}

Frustum with_sides(Frustum f, float left, float right) {
    f.left = left;
    f.right = right;
    return f;
}

// ---- Draw distance ------------------------------------------------------------------

struct FarCase {
    const char* what;
    const char* draw_dist_switch;
    float setting; // 0: never set
    int32_t track;
    float near_plane, far_plane;
    float expected_far;
};

const FarCase far_cases[] = {
    {"no setting, no change", nullptr, 0.0f, 42, 1.0f, 1000.0f, 1000.0f},
    {"setting 2", nullptr, 2.0f, 42, 1.0f, 1000.0f, 2000.0f},
    {"setting 4, far just inside", nullptr, 4.0f, 42, 0.5f, 4999.0f, 19996.0f},
    {"far 5000 stays", nullptr, 2.0f, 42, 1.0f, 5000.0f, 5000.0f},
    {"far 6000 stays", nullptr, 4.0f, 42, 1.0f, 6000.0f, 6000.0f},
    {"near 0 stays", nullptr, 2.0f, 42, 0.0f, 1000.0f, 1000.0f},
    {"far 0 stays", nullptr, 2.0f, 42, 1.0f, 0.0f, 0.0f},
    {"track 6 caps 2.0 at 1.5", nullptr, 2.0f, 6, 1.0f, 1000.0f, 1500.0f},
    {"track 6 keeps 1.5", nullptr, 1.5f, 6, 1.0f, 1000.0f, 1500.0f},
    {"switch wins over the setting", "3", 2.0f, 42, 1.0f, 1000.0f, 3000.0f},
    {"switch is not capped on track 6", "3", 0.0f, 6, 1.0f, 1000.0f, 3000.0f},
    {"switch at its limit", "64", 0.0f, 42, 1.0f, 10.0f, 640.0f},
    {"switch beyond its limit", "100", 0.0f, 42, 1.0f, 1000.0f, 4000.0f},
    {"switch 0", "0", 0.0f, 42, 1.0f, 1000.0f, 4000.0f},
    {"switch that is no number", "far", 2.0f, 42, 1.0f, 1000.0f, 4000.0f},
};

void far_case(const FarCase& c) {
    Scene scene(c.track);
    hooks_test::set_switch("QEV_DRAW_DIST", c.draw_dist_switch);
    if (c.setting > 0.0f) {
        qev::set_draw_distance(c.setting);
    }
    Frustum in = standard;
    in.near_plane = c.near_plane;
    in.far_plane = c.far_plane;
    scene.write_planes(in);

    const Frustum out = scene.adjust(in);
    CHILD_CHECK_EQ(out, with_far(in, c.expected_far));
    // The culling planes follow the far plane; their sides stay (no widening here).
    CHILD_CHECK_EQ(scene.read_planes(), with_far(in, c.expected_far));

    // The switch was read on the first call.
    hooks_test::set_switch("QEV_DRAW_DIST", "8");
    scene.write_planes(in);
    CHILD_CHECK_EQ(scene.adjust(in), with_far(in, c.expected_far));
}

TEST(FrustumHook, FarPlaneGrowsByTheDrawDistanceFactor) {
    for (const FarCase& c : far_cases) {
        SCOPED_TRACE(c.what);
        RUN_IN_CHILD(far_case(c));
    }
}

void setting_range_case() {
    Scene scene;
    scene.write_planes(standard);
    for (float ignored : {0.0f, -1.0f, 64.5f, 1000.0f}) {
        qev::set_draw_distance(ignored);
    }
    CHILD_CHECK_EQ(scene.adjust(standard), standard);
    qev::set_draw_distance(64.0f);
    qev::set_draw_distance(-2.0f);
    CHILD_CHECK_EQ(scene.adjust(standard).far_plane, 64000.0f);
}

TEST(FrustumHook, DrawDistanceSettingTakesOnlyFactorsUpTo64) {
    RUN_IN_CHILD(setting_range_case());
}

void far_channel_case(const char* value, bool written) {
    Scene scene;
    hooks_test::set_switch("QEV_FAR_CHANNEL", value);
    qev::set_draw_distance(2.0f);
    scene.write_planes(standard);
    CHILD_CHECK_EQ(scene.adjust(standard).far_plane, 2000.0f); // the matrix always gets it
    CHILD_CHECK_EQ(scene.read_planes().far_plane, written ? 2000.0f : 1000.0f);
}

TEST(FrustumHook, FarChannelSwitchExactly0KeepsTheCullingFarPlane) {
    RUN_IN_CHILD(far_channel_case(nullptr, true));
    RUN_IN_CHILD(far_channel_case("0", false));
    RUN_IN_CHILD(far_channel_case("00", true));
    RUN_IN_CHILD(far_channel_case("", true));
}

// ---- Planes channel -----------------------------------------------------------------

void planes_missing_case() {
    Scene scene;
    qev::aspect_ratio_hook(2.0f);
    qev::set_draw_distance(2.0f);

    // The words beside the matrix are not this frustum (near differs): nothing is written.
    Frustum other = standard;
    other.near_plane = 0.75f;
    scene.write_planes(other);
    CHILD_CHECK_EQ(scene.adjust(standard), with_far(standard, 2000.0f));
    CHILD_CHECK_EQ(scene.read_planes(), other);

    // Destinations outside the range where a record fits, planes or not.
    for (uint32_t destination : {0x80000000u, 0x807FFF14u}) {
        scene.write_planes(standard, destination);
        CHILD_CHECK_EQ(scene.adjust(standard, destination), with_far(standard, 2000.0f));
        CHILD_CHECK_EQ(scene.read_planes(destination), standard);
    }
    // The last destination that fits is used.
    scene.write_planes(standard, 0x807FFF10u);
    scene.adjust(standard, 0x807FFF10u);
    CHILD_CHECK_EQ(scene.read_planes(0x807FFF10u), with_far(with_sides(standard, -4.0f, 4.0f), 2000.0f));
}

TEST(FrustumHook, PlanesAreChangedOnlyWhereTheGameKeepsThisFrustum) {
    RUN_IN_CHILD(planes_missing_case());
}

// ---- Cull widening ------------------------------------------------------------------

void aspect_widening_case() {
    Scene scene;
    // The renderer reaches the hook through its slot.
    Vexo::RendererHooks::aspectRatioHook = qev::aspect_ratio_hook;
    CHILD_CHECK_EQ(Vexo::RendererHooks::aspectRatioHook(1.5f), 1.5f);
    CHILD_CHECK_EQ(qev::aspect_ratio_hook(0.5f), 0.5f); // ignored, returned
    CHILD_CHECK_EQ(qev::aspect_ratio_hook(9.0f), 9.0f); // ignored, returned

    const Frustum sky = with_far(standard, 6000.0f); // no far scaling: widening alone
    scene.write_planes(sky);
    CHILD_CHECK_EQ(scene.adjust(sky), sky); // the matrix keeps the game's sides
    CHILD_CHECK_EQ(scene.read_planes(), with_sides(sky, -3.0f, 3.0f));

    // The game hands the widened pair back: it gets its own sides, and the planes widen once.
    CHILD_CHECK_EQ(scene.adjust(with_sides(sky, -3.0f, 3.0f)), sky);
    CHILD_CHECK_EQ(scene.read_planes(), with_sides(sky, -3.0f, 3.0f));

    // Off-centre frustum: the centre stays, the half-width grows.
    const Frustum shifted = with_sides(sky, 1.0f, 5.0f);
    scene.write_planes(shifted);
    scene.adjust(shifted);
    CHILD_CHECK_EQ(scene.read_planes(), with_sides(sky, 0.0f, 6.0f));

    // Left not below right: no widening.
    const Frustum flipped = with_sides(sky, 2.0f, -2.0f);
    scene.write_planes(flipped);
    CHILD_CHECK_EQ(scene.adjust(flipped), flipped);
    CHILD_CHECK_EQ(scene.read_planes(), flipped);
}

TEST(FrustumHook, AspectRatioWidensOnlyTheCullingPlanesAndIsUndoneOnTheWayBack) {
    RUN_IN_CHILD(aspect_widening_case());
}

void cull_switch_case(const char* value, float expected_half_width) {
    Scene scene;
    hooks_test::set_switch("QEV_CULL_WIDEN", value);
    qev::aspect_ratio_hook(1.5f);
    const Frustum sky = with_far(standard, 6000.0f);
    scene.write_planes(sky);
    scene.adjust(sky);
    CHILD_CHECK_EQ(scene.read_planes(), with_sides(sky, -expected_half_width, expected_half_width));
}

TEST(FrustumHook, CullWidenSwitchReplacesTheAspectFactor) {
    RUN_IN_CHILD(cull_switch_case(nullptr, 3.0f));
    RUN_IN_CHILD(cull_switch_case("2", 4.0f));
    RUN_IN_CHILD(cull_switch_case("8", 16.0f));
    RUN_IN_CHILD(cull_switch_case("9", 2.0f)); // out of range: 1, no widening
    RUN_IN_CHILD(cull_switch_case("wide", 2.0f));
}

void widening_memory_case() {
    Scene scene;
    qev::aspect_ratio_hook(2.0f);
    // Half-integer sides widen to integer ones, so no widened pair is another frustum's own.
    const auto half_width = [](int k) { return static_cast<float>(k) + 0.5f; };
    const auto frustum = [&](int k) { return with_sides(with_far(standard, 6000.0f), -half_width(k), half_width(k)); };
    const auto widen = [&](int k) {
        scene.write_planes(frustum(k));
        scene.adjust(frustum(k));
    };
    for (int k = 1; k <= 8; ++k) {
        widen(k); // eight records
    }
    widen(1); // already remembered: takes no record
    widen(9); // replaces the oldest, frustum 1's

    const auto handed_back = [&](int k) { return with_sides(frustum(k), -2.0f * half_width(k), 2.0f * half_width(k)); };
    CHILD_CHECK_EQ(scene.adjust(handed_back(2)), frustum(2));
    CHILD_CHECK_EQ(scene.adjust(handed_back(9)), frustum(9));
    CHILD_CHECK_EQ(scene.adjust(handed_back(1)), handed_back(1)); // frustum 1 is forgotten
}

TEST(FrustumHook, RemembersTheLastEightWideningsOncePerPair) {
    RUN_IN_CHILD(widening_memory_case());
}

// ---- QEV_DBG_FRUSTUM ---------------------------------------------------------------

void trace_case() {
    Scene scene(3);
    hooks_test::set_switch("QEV_DBG_FRUSTUM", "1");
    std::string err = hooks_test::captured_stderr([] {
        qev::set_draw_distance(2.0f);
        qev::set_draw_distance(2.0f); // unchanged: quiet
    });
    CHILD_CHECK_EQ(err, "[frustum] Draw Distance setting -> x2.00\n");

    scene.write_planes(standard);
    err = hooks_test::captured_stderr([&] { scene.adjust(standard); });
    CHILD_CHECK_EQ(err,
                   "[frustum] currentTrack -> 3\n"
                   "[frustum] dst=80150000 l=-2.0000 r=2.0000 t=-1.5000 b=1.5000 near=1.0000 far=1000.0000 "
                   "(aspect=1.333)\n"
                   "[frustum] draw distance x2.00 (far 1000.0 -> 2000.0), cull widen x1.00; channel found, planes "
                   "follow\n");

    // Nothing changed: nothing printed.
    scene.write_planes(standard);
    err = hooks_test::captured_stderr([&] { scene.adjust(standard); });
    CHILD_CHECK_EQ(err, "");

    // Track 6 changes the factor only.
    scene.set_track(6);
    scene.write_planes(standard);
    err = hooks_test::captured_stderr([&] { scene.adjust(standard); });
    CHILD_CHECK_EQ(err,
                   "[frustum] currentTrack -> 6\n"
                   "[frustum] draw distance x1.50 (far 1000.0 -> 1500.0), cull widen x1.00; channel found, planes "
                   "follow\n");

    // Another matrix without planes, a new factor; a flat frustum shows aspect 0.
    scene.set_track(3);
    const Frustum flat = {-1.0f, 1.0f, 0.5f, 0.5f, 2.0f, 100.0f};
    err = hooks_test::captured_stderr([&] { scene.adjust(flat, 0x80160000u); });
    CHILD_CHECK_EQ(err,
                   "[frustum] currentTrack -> 3\n"
                   "[frustum] dst=80160000 l=-1.0000 r=1.0000 t=0.5000 b=0.5000 near=2.0000 far=100.0000 "
                   "(aspect=0.000)\n"
                   "[frustum] draw distance x2.00 (far 100.0 -> 200.0), cull widen x1.00; channel NOT found, planes "
                   "unchanged\n");
}

TEST(FrustumHook, DebugSwitchTracesChangesOnly) {
    RUN_IN_CHILD(trace_case());
}

void quiet_case() {
    Scene scene;
    scene.write_planes(standard);
    const std::string err = hooks_test::captured_stderr([&] {
        qev::set_draw_distance(2.0f);
        scene.adjust(standard);
    });
    CHILD_CHECK_EQ(err, "");
}

TEST(FrustumHook, NoTraceWithoutTheDebugSwitch) {
    RUN_IN_CHILD(quiet_case());
}

// ---- Intro skip ----------------------------------------------------------------------

void intro_case(const char* value, bool expected) {
    hooks_test::set_switch("QEV_NO_INTRO_SKIP", value);
    CHILD_CHECK_EQ(qev::intro_skip_enabled(), expected);
    hooks_test::set_switch("QEV_NO_INTRO_SKIP", expected ? "1" : nullptr); // read once
    CHILD_CHECK_EQ(qev::intro_skip_enabled(), expected);
}

TEST(IntroSkip, OnUnlessTheSwitchIsSetToAnything) {
    RUN_IN_CHILD(intro_case(nullptr, true));
    RUN_IN_CHILD(intro_case("", false));
    RUN_IN_CHILD(intro_case("0", false));
}

} // namespace
} // namespace hooks_frustum_test
