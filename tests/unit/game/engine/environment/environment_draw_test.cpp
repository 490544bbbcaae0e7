// A channel's environment draw: the blank switch, the clear, the fog colour and the
// closing fog, the backdrop models with their levels, placements and surface words,
// sky models through their own projection with the module's far plane or given way
// to a fog fill above the module's dense-fog limit, and the hooks around it all.
#include <gtest/gtest.h>

#include "environment_world.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"

namespace engine_test {
namespace environment_draw_test {
namespace {

using game::kit::GuestRecord;
namespace flag = game::engine::environment_model_flag;

constexpr std::array<float, 6> unit_box = {0, 0, 0, 1, 1, 1};
constexpr uint32_t clip_ratio[4][2] = {
    {0xDB040004u, 1}, {0xDB04000Cu, 1}, {0xDB040014u, 0xFFFF}, {0xDB04001Cu, 0xFFFF}};

class EnvironmentDraw : public EnvironmentWorld {
protected:
    void SetUp() override {
        EnvironmentWorld::SetUp();
        block = acquire(env::module.tag());
        image = image_of(env::module.tag(), block);
        // Hooks are code addresses: spare slots of a spy, whose calls show in the log.
        const uint32_t spare = get(four_cc("MODL"));
        before_hook = game::kit::export_slot(rdram(), spare, 40);
        after_hook = game::kit::export_slot(rdram(), spare, 41);
    }

    /// The environment on channel 0, with its backdrop list replaced by `models`, and
    /// both hooks set.
    GuestRecord use(uint32_t id, const std::vector<synthetic_rom::EnvironmentModel>& models) {
        const GuestRecord record(rdram(), acquire_environment(id));
        const uint32_t list = alloc(4 * static_cast<uint32_t>(models.size()) + 4);
        for (size_t i = 0; i < models.size(); ++i) {
            // Held as the environment's load holds them; one without a record stays unloaded.
            call(qzAssetAcquire, {env_asset::model_asset_type, models[i].id});
            ram.write_u16(list + 4 * static_cast<uint32_t>(i), models[i].id);
            ram.write_u8(list + 4 * static_cast<uint32_t>(i) + 2, models[i].flags);
        }
        record.set_u32(env_record::models, list);
        record.set_u8(env_record::model_count, static_cast<uint8_t>(models.size()));
        call_slot(block, env::slot::set_channel_env, {0, id});
        call_slot(block, env::slot::set_hook, {id, env::before_draw_hook, before_hook});
        call_slot(block, env::slot::set_hook, {id, env::after_draw_hook, after_hook});
        return record;
    }

    void draw(uint32_t channel = 0) {
        clear_commands();
        caller().word(channel).call(image + env::qzEnvDrawChannel_offset);
    }

    /// The calls of the spies in order, as (tag, slot), leaving out GMGR's list cursor.
    std::vector<std::pair<uint32_t, uint32_t>> calls() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& c : spy_calls()) {
            if (!(c.tag == four_cc("GMGR") && c.slot == 2)) {
                out.emplace_back(c.tag, c.slot);
            }
        }
        return out;
    }

    std::vector<std::array<uint32_t, 3>> fills() {
        std::vector<std::array<uint32_t, 3>> out;
        for (const SpyCall& c : calls_to(four_cc("GMGR"), 20)) {
            out.push_back({c.word(0), c.word(1), c.word(2)});
        }
        return out;
    }

    std::vector<std::pair<float, float>> fogs() {
        std::vector<std::pair<float, float>> out;
        for (const SpyCall& c : calls_to(four_cc("STAT"), 17)) {
            out.emplace_back(c.f12, c.f14);
        }
        return out;
    }

    uint32_t block = 0;
    uint32_t image = 0;
    uint32_t before_hook = 0;
    uint32_t after_hook = 0;
};

const std::pair<uint32_t, uint32_t> before_call = {four_cc("MODL"), 40};
const std::pair<uint32_t, uint32_t> after_call = {four_cc("MODL"), 41};

TEST_F(EnvironmentDraw, BlankFillsBlackOnlyAndChannelsWithoutAnEnvironmentGetNothing) {
    use(environment_id::plain, {});
    ram.write_u32(game::kit::export_slot(rdram(), block, env::slot::environment_blank), 1);
    for (const uint32_t channel : {0u, 1u, 7u}) {
        draw(channel);
        EXPECT_EQ(calls(), (std::vector<std::pair<uint32_t, uint32_t>>{{four_cc("GMGR"), 20}})) << channel;
        EXPECT_EQ(fills(), (std::vector<std::array<uint32_t, 3>>{{0, 0, 0}}));
        EXPECT_TRUE(commands().empty());
    }
    GuestRecord(rdram(), image).set_s32(env::state::environment_blank, 0);
    call_slot(block, env::slot::set_channel_env, {2, 0x1FFFF}); // an id that names no environment
    for (const uint32_t channel : {1u, 2u, 3u}) {
        draw(channel);
        EXPECT_TRUE(commands().empty()) << channel;
        EXPECT_TRUE(fills().empty()) << channel;
        EXPECT_TRUE(fogs().empty()) << channel;
        EXPECT_TRUE(calls_to(four_cc("MODL"), 40).empty()) << channel;
    }
}

TEST_F(EnvironmentDraw, ClearFogColourAndClosingFogBetweenTheHooks) {
    use(environment_id::plain, {});
    draw();
    EXPECT_EQ(calls(),
              (std::vector<std::pair<uint32_t, uint32_t>>{
                  {four_cc("CHAN"), 1}, before_call, {four_cc("GMGR"), 20}, {four_cc("STAT"), 17}, after_call}));
    EXPECT_EQ(fills(), (std::vector<std::array<uint32_t, 3>>{{0x12, 0x34, 0x56}}));
    EXPECT_EQ(commands(), (std::vector<std::pair<uint32_t, uint32_t>>{{0xF8000000u, 0x9ABCDEFFu}}));
    EXPECT_EQ(fogs(), (std::vector<std::pair<float, float>>{{0.375f, 0.625f}}));
}

TEST_F(EnvironmentDraw, WithoutDrawModelsOnlyTheFogColourAndTheClosingFog) {
    make_model(model_id::sky, {{unit_box, {0}}});
    const GuestRecord record =
        use(environment_id::backdrop, {{model_id::sky, 0}, {model_id::sky, 0}, {model_id::sky, 0}});
    record.set_u8(env_record::draw_models, 0);
    draw();
    EXPECT_EQ(commands(), (std::vector<std::pair<uint32_t, uint32_t>>{{0xF8000000u, 0x9ABCDEFFu}}));
    // Render-state fog off in this environment: the closing fog is none.
    EXPECT_EQ(fogs(), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}}));
    EXPECT_TRUE(calls_to(four_cc("STAT"), 14).empty());
}

TEST_F(EnvironmentDraw, SkyModelGetsItsOwnProjectionAndTheFogTablesEnvironmentColour) {
    eye = {10.0f, 20.0f, 30.0f};
    make_model(model_id::sky, {{unit_box, {0x00E00000u, 0x00200001u}}}, 4.0f);
    make_model(model_id::scenery, {{unit_box, {0x00E00000u}}}, 2.0f);
    // Table fog with strength 0.25, below the dense-fog limit; render-state fog off.
    use(environment_id::backdrop, {{model_id::sky, flag::sky | flag::follow_eye},
                                   {model_id::scenery, flag::fogged | flag::keep_surface_mode | flag::clear_bit_22}});
    draw();
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{0xF8000000u, 0x9ABCDEFFu}};
    for (const auto& command : clip_ratio) {
        expected.emplace_back(command[0], command[1]);
    }
    expected.emplace_back(0xFB000000u, 0x9ABCDE3Fu); // alpha trunc(0.25 x 255) = 63
    EXPECT_EQ(commands(), expected);

    // The sky's frustum is the channel's with the module's far plane, installed and
    // then replaced by the channel's own projection.
    ASSERT_EQ(frustums.size(), 1u);
    const std::array<uint32_t, 7>& f = frustums[0];
    EXPECT_EQ(
        (std::array<float, 6>{std::bit_cast<float>(f[1]), std::bit_cast<float>(f[2]), std::bit_cast<float>(f[3]),
                              std::bit_cast<float>(f[4]), std::bit_cast<float>(f[5]), std::bit_cast<float>(f[6])}),
        (std::array<float, 6>{frustum[0], frustum[1], frustum[2], frustum[3], frustum[4], 4321.0f}));
    const std::vector<SpyCall> projections = calls_to(four_cc("FMTX"), 29);
    ASSERT_EQ(projections.size(), 2u);
    EXPECT_EQ(projections[0].word(0), f[0]);
    EXPECT_NE(projections[1].word(0), f[0]);
    EXPECT_EQ(floats_at(projections[1].word(0), 2), (std::vector<float>{100.0f, 101.0f})); // CHAN's key-1 matrix

    // Placements: the sky follows the eye in x and y; both are scaled back by their model scale.
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0],
              (std::array<float, 16>{0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.25f, 0, 10.0f, 20.0f, 0, 1}));
    EXPECT_EQ(placements[1], (std::array<float, 16>{0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}));
    for (const SpyCall& load : calls_to(four_cc("FMTX"), 26)) {
        EXPECT_EQ(load.word(1), 3u);
    }
    EXPECT_EQ(calls_to(four_cc("FMTX"), 28).size(), 2u);

    // Surface words as the draw saw them, and as they are afterwards.
    EXPECT_EQ(surface_words_drawn, (std::vector<uint32_t>{0x00C00000u, 0x00000001u, 0x00A00000u}));
    // Fog: the sky unfogged, the fogged scenery with the environment's (off) fog, the closing fog.
    EXPECT_EQ(fogs(), (std::vector<std::pair<float, float>>{{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(calls().back(), after_call);
}

TEST_F(EnvironmentDraw, SurfaceWordsAreRestoredAfterTheirDraw) {
    const uint32_t mdl = make_model(model_id::sky, {{unit_box, {0x00E00000u}}});
    struct Case {
        uint8_t flags;
        uint32_t seen;
    };
    const Case cases[] = {{0, 0x00C00000u},
                          {flag::keep_surface_mode, 0x00E00000u},
                          {flag::clear_bit_22, 0x00800000u},
                          {flag::keep_surface_mode | flag::clear_bit_22, 0x00A00000u}};
    const uint32_t surface = ram.read_u32(ram.read_u32(ram.read_u32(mdl)));
    for (const Case& c : cases) {
        use(environment_id::plain, {{model_id::sky, c.flags}});
        draw();
        EXPECT_EQ(surface_words_drawn, (std::vector<uint32_t>{c.seen})) << int{c.flags};
        EXPECT_EQ(ram.read_u32(surface + 4), 0x00E00000u);
    }
}

TEST_F(EnvironmentDraw, FoggedModelsTakeTheRenderStateFogOnlyWhenTheEnvironmentHasIt) {
    make_model(model_id::scenery, {{unit_box, {0}}});
    use(environment_id::plain, {{model_id::scenery, flag::fogged}, {model_id::scenery, 0}});
    draw();
    EXPECT_EQ(fogs(), (std::vector<std::pair<float, float>>{{0.375f, 0.625f}, {0, 0}, {0.375f, 0.625f}}));
}

TEST_F(EnvironmentDraw, DenseFogReplacesSkyModelsByOneFillAboveTheModulesLimit) {
    make_model(model_id::sky, {{unit_box, {0}}});
    make_model(model_id::scenery, {{unit_box, {0}}});
    struct Case {
        float strength;
        uint8_t clear;
        std::vector<std::array<uint32_t, 3>> fills;
        size_t surfaces;
    };
    // The image's limit is 0.6875: 0.68 is below it, 0.69 above.
    const Case cases[] = {
        {0.68f, 0, {}, 3},
        {0.69f, 0, {{0x9A, 0xBC, 0xDE}}, 1},
        {0.69f, 1, {{0x12, 0x34, 0x56}}, 1},
    };
    for (const Case& c : cases) {
        const GuestRecord record = use(
            environment_id::backdrop, {{model_id::sky, flag::sky}, {model_id::scenery, 0}, {model_id::sky, flag::sky}});
        record.set_f32(env_record::fog_strength, c.strength);
        record.set_u8(env_record::clear_enabled, c.clear);
        draw();
        EXPECT_EQ(fills(), c.fills) << c.strength << " " << int{c.clear};
        EXPECT_EQ(surface_words_drawn.size(), c.surfaces) << c.strength;
        EXPECT_EQ(calls().back(), after_call);
    }
}

TEST_F(EnvironmentDraw, LevelsComeFromTheDistanceToTheFirstPartWithSurfaces) {
    eye = {100.0f, 200.0f, 300.0f};
    // One level: drawn at level 0 without asking MODL.
    make_model(model_id::sky, {{unit_box, {0x11}}});
    // Two levels whose first has no surfaces: the second's box measures the distance.
    make_model(model_id::scenery, {{{9, 9, 9, 9, 9, 9}, {}}, {{-1, -2, -3, 4, 5, 6}, {0x22}}});
    use(environment_id::plain, {{model_id::sky, 0}, {model_id::scenery, 0}});
    level_choice = 1;
    draw();
    const std::vector<SpyCall> choices = calls_to(four_cc("MODL"), 7);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(std::bit_cast<float>(choices[0].word(1)), 86436.0f); // (300 - 6)^2
    EXPECT_EQ(surface_words_drawn, (std::vector<uint32_t>{0x11, 0x22}));

    // Level 255 leaves out that model only.
    level_choice = 255;
    use(environment_id::plain, {{model_id::scenery, 0}, {model_id::sky, 0}});
    draw();
    EXPECT_EQ(surface_words_drawn, (std::vector<uint32_t>{0x11}));
    EXPECT_EQ(calls_to(four_cc("FMTX"), 28).size(), 1u);
    EXPECT_EQ(calls().back(), after_call);
}

TEST_F(EnvironmentDraw, AModelThatIsNotLoadedEndsTheDraw) {
    make_model(model_id::sky, {{unit_box, {0x11}}});
    // model_id::spare has no record: its load gives nothing.
    use(environment_id::plain, {{model_id::sky, 0}, {model_id::spare, 0}, {model_id::sky, 0}});
    draw();
    EXPECT_EQ(surface_words_drawn, (std::vector<uint32_t>{0x11}));
    // Only the first model's fog: no closing fog and no after-draw hook.
    EXPECT_EQ(fogs().size(), 1u);
    EXPECT_TRUE(calls_to(four_cc("MODL"), 41).empty());
    EXPECT_EQ(commands().size(), 1u + 4u);
}

} // namespace
} // namespace environment_draw_test
} // namespace engine_test
