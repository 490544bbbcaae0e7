// UPFX's drawing into the frame-vertex spy: the sprite triangle's exact corners, a trail's
// sprites half a chain point apart sliding with the phase, its alpha from the head and
// tail colours and the fade cap, and a staggered path's particles on the key frames of the
// worked example with colour mode 3.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "effects_world.h"
#include "game/engine/render_core/graphics_manager.h"

namespace engine_test {
namespace particle_effects_drawing_test {
namespace {

namespace gm = game::engine::graphics_manager::slot;

particles::ParticleEffectFile trail(int32_t points, int32_t sprites) {
    particles::ParticleEffectFile f;
    f.description.trail_points = points;
    f.description.particle_count = sprites;
    f.id = 1;
    return f;
}

particles::ParticleEffectFile staggered_path() {
    particles::ParticleEffectFile f;
    f.description.mode = 0;
    f.header = particles::PathHeader{4, 2.0f, 0, 0.1f, 8, 22 * 4 * 8};
    std::vector<int16_t> keys;
    for (int16_t frame = 0; frame < 22; ++frame) {
        for (int16_t particle = 0; particle < 4; ++particle) {
            const std::vector<int16_t> r =
                key_record({static_cast<int16_t>(frame * 100 + particle), 0, 0}, {128, 64, 32}, 255, 5);
            keys.insert(keys.end(), r.begin(), r.end());
        }
    }
    f.keys = keys;
    f.id = 2;
    return f;
}

class ParticleDrawing : public EffectsWorld {
protected:
    void SetUp() override {
        effect_files_ = {particles::particle_effect_file(trail(5, 8)), particles::particle_effect_file(trail(5, 4)),
                         particles::particle_effect_file(staggered_path())};
        EffectsWorld::SetUp();
        ASSERT_NE(load_particles(), 0u);
        for (uint32_t id = 0; id < effect_files_.size(); ++id) {
            ASSERT_NE(acquire_effect(id), 0u);
        }
        camera_[13] = -100.0f; // the camera 100 units behind the emitters at the origin
    }
    /// The chain of trail `i`: point j at (-10 j, 0, 0), L points live.
    void chain(int32_t i, int16_t live, float phase) {
        const uint32_t points = entry(i).u32(upfx::entry::points);
        for (uint32_t j = 0; j < 5; ++j) {
            put_floats(points + 12 * j, {-10.0f * static_cast<float>(j), 0.0f, 0.0f});
        }
        emitter_of(i).set_u16(upfx::emitter::count2, static_cast<uint16_t>(live));
        emitter_of(i).set_f32(upfx::emitter::phase, phase);
        emitter_of(i).set_u16(upfx::emitter::fade_alpha, 255);
    }
    void draw_trail(int32_t i) {
        caller().signed_word(i).word(0).call(upfx::module.address_of(upfx::qzUpfxDrawTrail_offset));
    }
};

TEST_F(ParticleDrawing, TheSpriteTriangleHasItsApexAlongUAndItsBaseAcrossW) {
    const uint32_t position = alloc(12), u = alloc(12), w = alloc(12), set = alloc(12), colour = alloc(8);
    put_floats(position, {1.0f, 2.0f, 3.0f});
    put_floats(u, {0.0f, 1.0f, 0.0f});
    put_floats(w, {1.0f, 0.0f, 0.0f});
    for (uint32_t k = 0; k < 6; ++k) {
        ram.write_u16(set + 2 * k, static_cast<uint16_t>(32 * (k + 1)));
    }
    for (uint32_t k = 0; k < 4; ++k) {
        ram.write_u16(colour + 2 * k, static_cast<uint16_t>(10 * (k + 1)));
    }
    const auto draw = [&](float length) {
        vertices_.clear();
        caller().word(position).word(u).word(w).single(length).single(4.0f).word(set).word(colour).call(
            upfx::module.address_of(upfx::qzUpfxDrawSprite_offset));
    };
    draw(10.0f);
    // Half base = width x 0.4375 (the image's constant) = 1.75; the base centre 5 back.
    ASSERT_EQ(vertices_.size(), 3u);
    const int16_t expected[3][5] = {{1, 12, 3, 32, 64}, {2, -3, 3, 96, 128}, {0, -3, 3, 160, 192}};
    for (uint32_t v = 0; v < 3; ++v) {
        SCOPED_TRACE("corner " + std::to_string(v));
        EXPECT_EQ(vertices_[v].x, expected[v][0]);
        EXPECT_EQ(vertices_[v].y, expected[v][1]);
        EXPECT_EQ(vertices_[v].z, expected[v][2]);
        EXPECT_EQ(vertices_[v].s, expected[v][3]);
        EXPECT_EQ(vertices_[v].t, expected[v][4]);
        EXPECT_EQ(vertices_[v].a, 40);
    }
    const auto colours = calls_to(four_cc("GMGR"), gm::set_prim_fill_color);
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.back().registers(), (std::array<uint32_t, 4>{10, 20, 30, 40}));
    draw(-10.0f);
    EXPECT_EQ(vertices_[0].y, -8) << "mirrored: the apex on the other side of the base";
    EXPECT_EQ(vertices_[1].y, 7);
}

TEST_F(ParticleDrawing, EightSpritesOnFivePointsLieHalfAPointApartFromThePhase) {
    chain(0, 5, 3.8f);
    draw_trail(0);
    // Orientation 1: u = (0, 20, 0) with the geometry scale 20, so each apex lies at the
    // sprite's x: -10 (chain place) x 20.
    ASSERT_EQ(vertices_.size(), 24u);
    const float places[8] = {3.8f, 0.3f, 0.8f, 1.3f, 1.8f, 2.3f, 2.8f, 3.3f};
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(vertices_[3 * k].x, -200.0f * places[k], 1.0f) << "sprite " << k;
    }
    vertices_.clear();
    chain(0, 1, 0.0f);
    draw_trail(0);
    EXPECT_TRUE(vertices_.empty()) << "a chain of one point draws nothing";
    chain(0, 2, 0.0f);
    draw_trail(0);
    EXPECT_EQ(vertices_.size(), 3u * 2u) << "two points: only the sprites of chain index 0";
}

TEST_F(ParticleDrawing, ASpritesAlphaBlendsHeadAndTailTowardTheTailAndTheFadeCapsIt) {
    // Head alpha 200, tail alpha 100, L = 4, one sprite a point from phase 2.0: t = 0.5.
    spawn_of(1).set_u16(upfx::spawn::head_colour + 6, 200);
    effect_of(1).set_u16(upfx::effect::colour + 6, 100);
    chain(1, 4, 2.0f);
    draw_trail(1);
    // Sprites at places 2.0 (t 0.5), 3.0 (past the chain), 0.0 (t 0) and 1.0 (t 0.25).
    ASSERT_EQ(vertices_.size(), 9u);
    EXPECT_EQ(vertices_[0].a, 50);
    EXPECT_EQ(vertices_[3].a, 200);
    EXPECT_EQ(vertices_[6].a, 93) << "c = 0.75: (200 x 0.25 + 100 x 0.75) x 0.75";
    vertices_.clear();
    chain(1, 4, 2.0f);
    emitter_of(1).set_u16(upfx::emitter::fade_alpha, 30);
    draw_trail(1);
    for (const AddedVertex& v : vertices_) {
        EXPECT_LE(v.a, 30);
    }
}

TEST_F(ParticleDrawing, AStaggeredPathsParticlesTakeTheirKeyFramesAndModeThreeColours) {
    const int32_t path_entry = 2;
    {
        game::kit::GuestCall call = keyed(path_entry);
        call.signed_word(upfx::key::geometry_scale).double_precision(1.0);
        send(call);
    }
    effect_of(path_entry).set_u16(upfx::effect::colour, 255);
    GuestRecord m = emitter_of(path_entry);
    m.set_f32(upfx::emitter::phase, 0.5f);
    m.set_u16(upfx::emitter::fade_alpha, 255);
    caller().signed_word(path_entry).word(0).call(upfx::module.address_of(upfx::qzUpfxDrawPath_offset));
    ASSERT_EQ(vertices_.size(), 12u);
    // Key frames 5, 10, 15 and 20 with a = 0: x = frame x 100 + particle.
    const int16_t apex_x[4] = {500, 1001, 1502, 2003};
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(vertices_[3 * j].x, apex_x[j]) << "particle " << j;
    }
    EXPECT_EQ(vertices_[6].r, 128) << "key 128 x effect 255 / 255";
    // Phase 1.9: particle 3 (x = 34) wraps to key frame 14 on a normal cycle; on the last
    // cycle the particles staggered past the cycle's end (1, 2 and 3) are left out.
    m.set_f32(upfx::emitter::phase, 1.9f);
    vertices_.clear();
    caller().signed_word(path_entry).word(0).call(upfx::module.address_of(upfx::qzUpfxDrawPath_offset));
    ASSERT_EQ(vertices_.size(), 12u);
    EXPECT_NEAR(vertices_[9].x, 1403, 1);
    m.set_u16(upfx::emitter::count2, 1);
    vertices_.clear();
    caller().signed_word(path_entry).word(0).call(upfx::module.address_of(upfx::qzUpfxDrawPath_offset));
    EXPECT_EQ(vertices_.size(), 3u);
}

} // namespace
} // namespace particle_effects_drawing_test
} // namespace engine_test
