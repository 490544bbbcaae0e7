// The placement file of the synthetic course's scene, served by the file module under
// the name tdta builds from its texts and the scene's track tag: the lights, the prop's
// matrix steps and the battle points in call order with every parameter in its place,
// the bytes of the records that have no effect, and the files that place nothing (no
// file, another version, empty lists).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "game/engine/math/float_matrices.h"
#include "track_world.h"

namespace engine_test {
namespace track_data_placement_test {
namespace {

namespace sr = synthetic_rom;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace filr_slot = game::front_end::file_reader::slot;

class Placement : public TrackWorld {
protected:
    void place() {
        test::spies::spy_calls().clear();
        tdta_call(tdta::slot::load_placement_file);
    }

    /// The calls the placement made, as (tag, slot), leaving out the file module's reads.
    std::vector<std::pair<uint32_t, uint32_t>> call_order() {
        std::vector<std::pair<uint32_t, uint32_t>> order;
        for (const SpyCall& c : spy_calls()) {
            // The file module's shutdown is the module loader's, at its release.
            if (!(c.tag == filr_tag && (c.slot == filr_slot::read || c.slot == 0)) && !(c.tag == scen_tag)) {
                order.emplace_back(c.tag, c.slot);
            }
        }
        return order;
    }
};

TEST_F(Placement, LightsPropsAndBattlePointsGoToTheirModulesInFileOrder) {
    const sr::track::Placement file = sr::track::course_placement(sr::track::synthetic_course());
    ASSERT_EQ(file.lights.size(), 2u);
    ASSERT_EQ(file.props.size(), 1u);
    place();
    EXPECT_EQ(placement_opens_, 1);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {misc_tag, misc_slot::acquire_file_reader},
        {filr_tag, filr_slot::open},
        {lght_tag, 3},
        {lght_tag, 3},
        {four_cc("FMTX"), fmtx_slot::identity},
        {four_cc("FMTX"), fmtx_slot::rotate},
        {four_cc("FMTX"), fmtx_slot::rotate},
        {four_cc("FMTX"), fmtx_slot::scale},
        {smak_tag, 1},
        {batl_tag, 4},
        {batl_tag, 4},
        {filr_tag, filr_slot::close},
        {misc_tag, misc_slot::release_file_reader},
    };
    EXPECT_EQ(call_order(), expected);

    const SpyCall open = calls_to(filr_tag, filr_slot::open).at(0);
    EXPECT_EQ(open.word(1), 0u);
    EXPECT_EQ(open.word(2), 0x1B6u);
    EXPECT_NE(cell(tdta::state::file_module), 0u) << "the file module's table, kept";

    const std::vector<SpyCall> lights = calls_to(lght_tag, 3);
    for (size_t k = 0; k < lights.size(); ++k) {
        const sr::track::PlacementLight& l = file.lights[k];
        EXPECT_EQ(lights[k].f12, l.position.x);
        EXPECT_EQ(lights[k].f14, l.position.y);
        const std::vector<float> words = {l.position.x, l.position.y, l.position.z, l.radius,   l.first.x,
                                          l.first.y,    l.first.z,    l.second.x,   l.second.y, l.second.z};
        for (size_t w = 0; w < words.size(); ++w) {
            EXPECT_EQ(lights[k].single_word(w), words[w]) << k << "," << w;
        }
        EXPECT_EQ(lights[k].word(10), l.kind) << "the kind byte alone, zero-extended";
    }

    const sr::track::PlacementProp& prop = file.props[0];
    const std::vector<SpyCall> rotations = calls_to(four_cc("FMTX"), fmtx_slot::rotate);
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_EQ(rotations[0].single_word(1), prop.rotation_z);
    EXPECT_EQ(rotations[0].word(2), uint32_t{'z'});
    EXPECT_EQ(rotations[1].single_word(1), prop.rotation_x);
    EXPECT_EQ(rotations[1].word(2), uint32_t{'x'});
    const SpyCall scale = calls_to(four_cc("FMTX"), fmtx_slot::scale).at(0);
    EXPECT_EQ((std::vector<float>{scale.single_word(1), scale.single_word(2), scale.single_word(3)}),
              (std::vector<float>{prop.scale.x, prop.scale.y, prop.scale.z}));
    const SpyCall smak = calls_to(smak_tag, 1).at(0);
    EXPECT_EQ(smak.word(0), prop.kind);
    EXPECT_EQ(smak.word(1), rotations[0].word(0)) << "the matrix the steps built";
    EXPECT_EQ(floats_at(smak.word(1) + 0x30, 3),
              (std::vector<float>{prop.position.x, prop.position.y, prop.position.z}));

    const std::vector<SpyCall> points = calls_to(batl_tag, 4);
    EXPECT_EQ(points[0].word(0), 1u);
    EXPECT_EQ(points[1].word(0), 0u);
    EXPECT_EQ(calls_to(misc_tag, misc_slot::release_file_reader).size(), 1u);
}

TEST_F(Placement, FilesThatPlaceNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opened;
        size_t bytes_read;
    };
    const Case cases[] = {
        {"no file", {}, false, 0},
        {"version 2", {2, 1, 2, 3, 4}, true, 1},
        {"version 3 with four empty lists", {3, 0, 0, 0, 0}, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placement_ = c.bytes;
        place();
        EXPECT_TRUE(calls_to(lght_tag).empty());
        EXPECT_TRUE(calls_to(smak_tag).empty());
        EXPECT_TRUE(calls_to(batl_tag).empty());
        EXPECT_EQ(calls_to(filr_tag, filr_slot::close).size(), c.opened ? 1u : 0u);
        EXPECT_EQ(placement_read_, c.bytes_read);
        EXPECT_EQ(calls_to(misc_tag, misc_slot::release_file_reader).size(), 1u);
    }
}

TEST_F(Placement, BytesWithoutMeaningChangeNothingAndArenaLessScenesSkipThePoints) {
    // What reaches the modules: every light word, the matrix steps' values, the prop's
    // kind and matrix, and each battle point as the call finds it.
    std::vector<std::vector<uint32_t>> effects;
    spy_behaviours()[{batl_tag, 4}] = [&effects](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        std::vector<uint32_t> point = {args.word(0)};
        for (uint32_t k = 0; k < 3; ++k) {
            point.push_back(game::kit::guest_word(rdram, args.word(1) + 4 * k));
        }
        effects.push_back(point);
    };
    const auto place_effects = [&]() {
        effects.clear();
        place();
        for (const SpyCall& c : calls_to(lght_tag, 3)) {
            effects.emplace_back(c.words.begin(), c.words.begin() + 11);
        }
        for (const uint32_t slot : {fmtx_slot::rotate, fmtx_slot::scale}) {
            for (const SpyCall& c : calls_to(four_cc("FMTX"), slot)) {
                effects.push_back({c.slot, c.word(1), c.word(2), c.word(3)});
            }
        }
        for (const SpyCall& c : calls_to(smak_tag, 1)) {
            effects.push_back({c.word(0)});
            for (uint32_t k = 0; k < 16; ++k) {
                effects.back().push_back(word(c.word(1) + 4 * k));
            }
        }
        return effects;
    };
    sr::track::Placement file = sr::track::course_placement(sr::track::synthetic_course());
    std::vector<uint8_t> bytes = sr::track::placement_bytes(file);
    placement_ = bytes;
    const std::vector<std::vector<uint32_t>> before = place_effects();
    ASSERT_FALSE(before.empty());
    // The prop's bytes +0x00, +0x02..+0x07 and +0x1C..+0x1F, and a point's first four.
    const size_t prop = 2 + 2 * 44 + 1;
    for (const size_t at : {prop + 0, prop + 2, prop + 7, prop + 0x1C, prop + 0x1F, prop + 44 + 1, prop + 44 + 1 + 3}) {
        bytes[at] ^= 0x5A;
    }
    placement_ = bytes;
    EXPECT_EQ(place_effects(), before);
    // A track scene stores no battle table: its points are read and passed over.
    ram.write_u32(tdta::module_words::battle, 0);
    place();
    EXPECT_TRUE(calls_to(batl_tag).empty());
    EXPECT_EQ(placement_read_, bytes.size());
}

} // namespace
} // namespace track_data_placement_test
} // namespace engine_test
