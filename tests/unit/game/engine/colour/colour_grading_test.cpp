// COLR as the engine loads it: at a new address each time, answering through its slots,
// GMGR acquired at the entry and released at shutdown, targets zero after every load;
// and its scene passes over the loaded terrain chunks and models: the mode rules, the
// weights, the wait for the graphics task before any write, and the single-model tint.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour_world.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace colour_grading_test {
namespace {

using Rgb = std::array<uint8_t, 3>;

ColourVertex vertex(uint16_t flag, uint8_t r, uint8_t g, uint8_t b) {
    return {flag, {r, g, b, 0xA5}};
}

Rgb rgb_of(const ColourVertex& v) {
    return {v.rgba[0], v.rgba[1], v.rgba[2]};
}

class ColourGrading : public ColourWorld {
protected:
    void set_target(int32_t mode, float a, float b, float c) {
        caller().signed_word(mode).single(a).single(b).single(c).call_export(get(four_cc("COLR")),
                                                                             colr::slot::set_target);
    }
    void tint(int32_t mode, float x, float y, float z) {
        caller().signed_word(mode).single(x).single(y).single(z).call_export(get(four_cc("COLR")), colr::slot::tint);
    }
    void modulate(int32_t mode) {
        call_slot(get(four_cc("COLR")), colr::slot::modulate, {static_cast<uint32_t>(mode)});
    }
    void tint_model(uint32_t id, float r, float g, float b, float factor) {
        caller().word(id).single(r).single(g).single(b).single(factor).call_export(get(four_cc("COLR")),
                                                                                   colr::slot::tint_model);
    }
    std::array<float, 3> target(uint32_t cell) {
        const game::kit::GuestRecord s = cells();
        return {s.f32(cell), s.f32(cell + 4), s.f32(cell + 8)};
    }
};

TEST_F(ColourGrading, LoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    uint32_t first = 0;
    for (int load = 0; load < 2; ++load) {
        const uint32_t block = load_colr();
        ASSERT_NE(block, 0u);
        EXPECT_NE(block, first);
        first = block;
        const uint32_t image = image_of(four_cc("COLR"), block);
        EXPECT_EQ(colr::module.base(), image);
        ASSERT_EQ(colr::module.exports().size(), file_of(four_cc("COLR")).export_slots);
        for (uint32_t slot = 0; slot < colr::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + colr::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : colr::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_EQ(cells().u32(colr::state::gmgr), get(four_cc("GMGR")));
        set_target(1, 0.25f, 0.5f, 0.75f);
        EXPECT_EQ(target(colr::state::target1), (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
        release(four_cc("COLR"));
        EXPECT_EQ(ref_count(static_cast<uint32_t>(find_id(four_cc("GMGR")))), 0u);
        ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
    }
}

TEST_F(ColourGrading, AReloadStartsWithBothTargetsZero) {
    load_colr();
    set_target(0, 0.5f, 0.5f, 0.5f);
    set_target(1, 0.5f, 0.5f, 0.5f);
    release(four_cc("COLR"));
    ASSERT_NE(alloc(0x100), 0u);
    load_colr();
    EXPECT_EQ(target(colr::state::target0), (std::array<float, 3>{}));
    EXPECT_EQ(target(colr::state::target1), (std::array<float, 3>{}));
}

TEST_F(ColourGrading, OnlyModeOneSetsTheSecondTarget) {
    load_colr();
    set_target(0, 0.125f, 0.25f, 0.375f);
    set_target(2, 0.5f, 0.625f, 0.75f);
    EXPECT_EQ(target(colr::state::target0), (std::array<float, 3>{0.5f, 0.625f, 0.75f}));
    EXPECT_EQ(target(colr::state::target1), (std::array<float, 3>{}));
    set_target(1, 1.0f, 0.875f, 0.0625f);
    EXPECT_EQ(target(colr::state::target1), (std::array<float, 3>{1.0f, 0.875f, 0.0625f}));
}

TEST_F(ColourGrading, SceneTintWaitsThenMovesEveryWeightedChunkAndModelByItsWeight) {
    load_colr();
    set_target(0, 1.0f, 0.5f, 0.0f);
    const std::vector<ColourVertex> black = {vertex(1, 0, 0, 0), vertex(0, 0, 0, 0)};
    const uint32_t chunk = make_vertices(black);
    const uint32_t model = make_vertices(black);
    const uint32_t unweighted = make_vertices(black);
    const uint32_t negative_zero = make_vertices(black);
    const uint32_t not_a_number = make_vertices(black);
    load_chunk(1, chunk, 2, 0.5f);
    load_chunk(2, unweighted, 2, 0.0f);
    load_model(0, model, 2, 0.25f);
    load_model(3, negative_zero, 2, -0.0f);
    load_chunk(3, not_a_number, 2, std::numeric_limits<float>::quiet_NaN());
    watched = chunk;
    watched_count = 2;

    tint(0, 1.0f, 1.0f, 1.0f);
    ASSERT_EQ(waits(), 1u);
    EXPECT_EQ(seen_at_wait.at(0), black); // nothing written before the wait
    // Chunk: factors 1 - 1 x 0.5, as the game's table for black has it.
    EXPECT_EQ(rgb_of(vertices_at(chunk, 2)[0]), (Rgb{127, 63, 0}));
    EXPECT_EQ(rgb_of(vertices_at(chunk, 2)[1]), (Rgb{223, 111, 0}));
    // Model: factors 0.75; the linear vertex takes 0.25 of the way (63.75, 31.875), the cubed one 1 - 0.421875.
    EXPECT_EQ(rgb_of(vertices_at(model, 2)[0]), (Rgb{63, 31, 0}));
    EXPECT_EQ(rgb_of(vertices_at(model, 2)[1]), (Rgb{147, 73, 0}));
    EXPECT_EQ(vertices_at(unweighted, 2), black);
    EXPECT_EQ(vertices_at(negative_zero, 2), black);
    // A NaN weight goes on: NaN factors store 255.
    EXPECT_EQ(rgb_of(vertices_at(not_a_number, 2)[0]), (Rgb{255, 255, 255}));
    EXPECT_TRUE(pattern_kept(chunk, 2) && pattern_kept(model, 2));
}

TEST_F(ColourGrading, ZeroAmountsKeepRgbColoursAndTintsCompound) {
    load_colr();
    const std::vector<ColourVertex> colours = {vertex(1, 200, 150, 100), vertex(0, 10, 20, 30)};
    const uint32_t vertices = make_vertices(colours);
    load_model(2, vertices, 2, 1.0f);
    tint(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(vertices_at(vertices, 2), colours);
    // Toward the zero target by half, twice: 200 -> 100 -> 50 on the linear vertex.
    tint(0, 0.5f, 0.5f, 0.5f);
    tint(0, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(rgb_of(vertices_at(vertices, 2)[0]), (Rgb{50, 37, 25}));
    EXPECT_EQ(waits(), 3u);
}

TEST_F(ColourGrading, ModulateBlendsTheTargetWithOneByTheWeight) {
    load_colr();
    const uint32_t vertices = make_vertices({vertex(1, 200, 100, 50)});
    load_chunk(0, vertices, 1, 0.5f);
    // Targets zero after the load: every channel scales by 1 - w.
    modulate(0);
    EXPECT_EQ(rgb_of(vertices_at(vertices, 1)[0]), (Rgb{100, 50, 25}));
    set_target(0, 1.0f, 1.0f, 1.0f);
    modulate(0);
    EXPECT_EQ(rgb_of(vertices_at(vertices, 1)[0]), (Rgb{100, 50, 25}));
    EXPECT_EQ(waits(), 2u);
}

TEST_F(ColourGrading, ModeTwoTintsWithTheFirstTargetAndModulatesWithTheSecondInHsv) {
    load_colr();
    set_target(0, 0.0f, 0.0f, 1.0f);
    set_target(1, 1.0f, 1.0f, 0.5f);
    const uint32_t grey = make_vertices({vertex(1, 0, 0, 0)});
    load_chunk(0, grey, 1, 1.0f);
    // HSV toward value 1 of the first target: a grey at the image's full byte value. The second
    // target would leave it black, an RGB tint would make it blue.
    tint(2, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(rgb_of(vertices_at(grey, 1)[0]), (Rgb{254, 254, 254}));

    const uint32_t coloured = make_vertices({vertex(1, 200, 120, 40)});
    load_model(1, coloured, 1, 1.0f);
    call(qzAssetRelease, {four_cc("QZCT"), 0});
    // HSV with the second target halves the value only: every channel about halves. The first
    // target would make it grey, an RGB modulate would keep red and green.
    modulate(2);
    const Rgb halved = {100, 60, 20};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(vertices_at(coloured, 1)[0].rgba[k], halved[k], 1) << k;
    }
}

TEST_F(ColourGrading, TintModelTintsOneModelInRgbWhateverItsWeight) {
    load_colr();
    const uint32_t model = make_vertices({vertex(1, 200, 200, 200), vertex(0, 200, 200, 200)});
    const uint32_t other = make_vertices({vertex(1, 200, 200, 200)});
    load_model(1, model, 2, 0.0f);
    load_model(2, other, 1, 1.0f);
    tint_model(3, 1.0f, 1.0f, 1.0f, 0.0f); // not loaded: no wait, no change
    EXPECT_EQ(waits(), 0u);
    watched = model;
    watched_count = 2;
    tint_model(1, 0.0f, 0.0f, 1.0f, 0.5f);
    ASSERT_EQ(waits(), 1u);
    EXPECT_EQ(rgb_of(seen_at_wait.at(0)[0]), (Rgb{200, 200, 200}));
    EXPECT_EQ(rgb_of(vertices_at(model, 2)[0]), (Rgb{100, 100, 227}));
    EXPECT_EQ(rgb_of(vertices_at(model, 2)[1]), (Rgb{25, 25, 248}));
    EXPECT_EQ(rgb_of(vertices_at(other, 1)[0]), (Rgb{200, 200, 200}));
}

} // namespace
} // namespace colour_grading_test
} // namespace engine_test
