// The material editor's edit colour from the synthetic image (its light colours and ratio)
// with spies in the places of UENV, VATR, DOBJ, lght and scen: packing with the ratio and
// the 8-bit wrap, the colour read from each kind of target and written to it, the vertex
// search over the environment's models, and the car's light in car mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/car/car.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/world/scene_lights.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_edit_colour_test {
namespace {

namespace target = game::front_end::material_editor::colour_target;
namespace uenv = game::engine::environment;
namespace vatr = game::engine::vertex_attributes;
namespace dobj_slot = game::engine::display_objects::slot;
namespace lght = game::world::scene_lights;
namespace scen = game::world::scene;
namespace kit = game::kit;

// Checks how the material editor moves its edit colour between its own four floats and the thing
// being edited. The fixture loads the module, points it at a made-up environment and gives the
// spies just enough behaviour to list models, find vertices and return their colours. A test picks
// a target, sets the colour, runs the load or apply routine and reads either the module's state or
// the recorded calls. The spies read the fixture's model list and vertex counts when they are
// called, so a test can fill these after SetUp.
constexpr uint32_t dobj = four_cc("DOBJ"), uenv_tag = four_cc("UENV"), vatr_tag = four_cc("VATR"),
                   lght_tag = four_cc("lght");
constexpr uint32_t model_type = four_cc("QZMD");
// The environment spy answers to this id alone. The tests write 0xFFFFFFFF in its place to stand
// for no environment.
constexpr int32_t environment_id = 7;

class MaterialEditorEditColour : public MaterialEditorWorld {
protected:
    MaterialEditorEditColour() { enter_bare(); }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        load();
        attach(vatr_tag, medt_state::vertex_attributes);
        empty_copies();
        // Writes the low bound and, in the next word, the high one. The fractions matter: the
        // search is expected to receive -8000 and 8000, which shows truncation towards zero, where
        // rounding down would give -8001.
        put_floats(cell(medt_state::search_low), {-8000.75f, 8000.5f});
        ram.write_u32(cell(medt_state::environment), static_cast<uint32_t>(environment_id));
        behave_as_environment_and_vertices();
        // Drops the calls made while loading, so each test counts its own only.
        spy_calls().clear();
    }

    /// The environment's key 4 colour and its model list; each listed model's vertices
    /// (entry handles model << 16 | k) and their colour bytes.
    void behave_as_environment_and_vertices() {
        // The arguments are an id followed by keys with their output pointers, ended by a key of
        // 0. They are read one after another, so every key must take exactly its own pointers or
        // the next key is misread.
        spy_behaviours()[{uenv_tag, uenv::slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
            // Another id leaves the caller's outputs unwritten.
            if (args.signed_word() != environment_id) {
                return;
            }
            for (uint32_t key = args.word(); key != 0; key = args.word()) {
                if (key == uenv::get_key::models) {
                    // The two declarators are evaluated left to right, so the count's pointer is
                    // taken before the list's.
                    const uint32_t count = args.word(), list = args.word();
                    kit::guest_word(rdram, count) = static_cast<uint32_t>(models_.size());
                    for (size_t m = 0; m < models_.size(); ++m) {
                        kit::guest_word(rdram, list + 4 * static_cast<uint32_t>(m)) = models_[m];
                    }
                } else {
                    // Any other key takes three pointers, one for each float; there is none for
                    // alpha.
                    for (const float v : {0.25f, 0.5f, 0.75f}) {
                        kit::guest_put_f32(rdram, args.word(), v);
                    }
                }
            }
        };
        spy_behaviours()[{vatr_tag, vatr::slot::find_vertices}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Word 0 is the room in the caller's buffer and caps the result. A model missing from
            // the map counts as having no vertices, since the lookup inserts a zero.
            const uint32_t found = std::min(vertices_[a.word(3)], a.word(0));
            for (uint32_t k = 0; k < found; ++k) {
                // The handle carries both numbers: vertex 1 of model 31 becomes 0x1F0001.
                kit::guest_word(rdram, a.word(1) + 4 * k) = (a.word(3) << 16) | k;
            }
            kit::return_unsigned(ctx, found);
        };
        spy_behaviours()[{vatr_tag, vatr::slot::get_vertex}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Takes the model back out of the handle made by the search.
            const uint32_t model = a.word(0) >> 16;
            for (int c = 0; c < 4; ++c) {
                // The channels are 0x40 apart, so model 32 gives 32, 96, 160 and 224. Model ids
                // below 64 keep the last channel within a byte.
                kit::guest_put_u8(rdram, a.word(2 + c), static_cast<uint8_t>(model + 0x40 * c));
            }
        };
    }

    /// The models the world holds loaded.
    void load_models(std::initializer_list<int32_t> ids) {
        for (const int32_t id : ids) {
            // The addresses serve as distinct nonzero marks, one for each id.
            medt_assets().data[{model_type, id}] = 0x80300000u + static_cast<uint32_t>(id);
        }
    }
    // For routines without arguments; the offset is turned into an address in the loaded image
    // just as a state offset is.
    void run(uint32_t offset) { caller().call(cell(offset)); }
    void set_target(int32_t t) { ram.write_u32(cell(medt_state::colour_target), static_cast<uint32_t>(t)); }
    void set_colour(std::array<float, 4> c) { put_floats(cell(medt_state::edit_colour), {c[0], c[1], c[2], c[3]}); }
    std::vector<float> colour() { return floats_at(cell(medt_state::edit_colour), 4); }
    uint32_t light(uint32_t offset) { return ram.read_u32(cell(offset)); }
    // The routine takes its colour from the module's state, so that is set first; only the
    // destination and the scale are passed. The packed word is read back from fresh memory.
    uint32_t pack(std::array<float, 4> c, float scale) {
        set_colour(c);
        const uint32_t destination = alloc(4);
        caller().word(destination).single(scale).call(cell(medt::medt_packEditColor_offset));
        return ram.read_u32(destination);
    }

    std::vector<uint32_t> models_;
    std::map<uint32_t, uint32_t> vertices_;
};

TEST_F(MaterialEditorEditColour, PackingTruncatesEachChannelAndKeepsItsLow8Bits) {
    struct Case {
        std::array<float, 4> colour;
        float scale;
        uint32_t rgba;
    };
    // In the fifth case -0.1 * 255 truncates to -25, whose low byte would be 0xE7, yet 0xFF is
    // expected, while -0.0 still gives 0. In the last case the colour is positive and the scale
    // negative, so it is the product's sign that decides.
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0xFFFFFFFFu},
        {{0.5f, 0.25f, 0.0f, 1.0f}, 1.0f, 0x7F3F00FFu},  // 127.5 and 63.75 truncated
        {{0.8f, 0.5f, 1.0f, 0.0f}, 2.0f, 0x98FFFE00u},   // 408 wraps to 0x98, 510 to 0xFE
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, 0x3F3F3F3Fu},   // 63.75
        {{-0.1f, -0.0f, 0.0f, 1.0f}, 1.0f, 0xFF0000FFu}, // a negative channel is all ones
        {{1.0f, 0.0f, 0.0f, 0.0f}, -1.0f, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rgba);
        EXPECT_EQ(pack(c.colour, c.scale), c.rgba);
    }
}

TEST_F(MaterialEditorEditColour, AnRgbaWordSetsTheFourChannelsAsFractionsOf255) {
    // Red is the highest byte. The divisor is 255, so 0xFF gives exactly 1.0 and 0x33, which is
    // 51, gives 0.2.
    caller().word(0xFF7F0033u).call(cell(medt::medt_setEditColorFromRgba_offset));
    EXPECT_EQ(colour(), (std::vector<float>{1.0f, 127.0f / 255.0f, 0.0f, 51.0f / 255.0f}));
}

TEST_F(MaterialEditorEditColour, LoadReadsTheTargetsColourAndNothingWithoutAnEnvironment) {
    // Splits a word from the high byte down, the shifts being 24, 16, 8 and 0.
    const auto of_word = [](uint32_t w) {
        std::vector<float> c;
        for (int shift = 24; shift >= 0; shift -= 8) {
            c.push_back(static_cast<float>((w >> shift) & 0xFF) / 255.0f);
        }
        return c;
    };
    // None of these values equals what a target would load into the same channel, apart from the
    // environment's alpha, which has to stay; an untouched colour is therefore recognisable.
    const std::vector<float> before = {0.125f, 0.375f, 0.625f, 0.875f};
    struct Case {
        int32_t target;
        std::vector<float> loaded;
    };
    // The image's light colours: 0xC8A06EFF (-4), 0x5A82B4FF (-3), 0x96969696 (-5).
    const Case cases[] = {
        {4, {0.25f, 0.5f, 0.75f, 0.875f}}, // the environment's colour; alpha stays
        {target::light_b, of_word(0x5A82B4FFu)},
        {target::light_a, of_word(0xC8A06EFFu)},
        {target::light_c, of_word(0x96969696u)},
        {target::none, before},
        {-6, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        set_target(c.target);
        set_colour({before[0], before[1], before[2], before[3]});
        run(medt::medt_loadEditColor_offset);
        EXPECT_EQ(colour(), c.loaded);
    }
    // Across all six cases only the positive target asks the environment, and the target number
    // itself is the key.
    ASSERT_EQ(calls_to(uenv_tag, uenv::slot::get).size(), 1u);
    EXPECT_EQ(calls_to(uenv_tag, uenv::slot::get)[0].word(1), 4u);

    // Without an environment even the light colours, which lie in the module's own state, are not
    // loaded, and no neighbour is called.
    ram.write_u32(cell(medt_state::environment), 0xFFFFFFFFu);
    for (const int32_t t : {4, -2, target::light_b, target::light_a, target::light_c}) {
        SCOPED_TRACE(t);
        set_target(t);
        set_colour({before[0], before[1], before[2], before[3]});
        spy_calls().clear();
        run(medt::medt_loadEditColor_offset);
        EXPECT_EQ(colour(), before);
        EXPECT_TRUE(spy_calls().empty());
    }
}

TEST_F(MaterialEditorEditColour, LoadOfTheVertexColoursTakesTheFirstVertexOfTheFirstModelThatHasOne) {
    // Model 31 has no vertices, 32 is the first with any, and 33 would answer too if the scan went
    // on.
    models_ = {31, 32, 33};
    vertices_ = {{31, 0}, {32, 3}, {33, 5}};
    load_models({32});
    set_target(target::vertex_colours);
    run(medt::medt_loadEditColor_offset);

    const std::vector<SpyCall> searches = calls_to(vatr_tag, vatr::slot::find_vertices);
    ASSERT_EQ(searches.size(), 2u) << "the scan stops at the first model with vertices";
    for (size_t m = 0; m < 2; ++m) {
        const SpyCall& c = searches[m];
        // The request is the buffer's room, its address, the one model to search and two
        // conditions on z, below 8000 and at or above -8000, closed by 0. The address is copied
        // from the call itself, so that word is not really checked.
        const std::array<uint32_t, 11> want = {128,
                                               c.word(1),
                                               vatr::search::one_model,
                                               31 + static_cast<uint32_t>(m),
                                               vatr::field::z,
                                               vatr::mode::below,
                                               8000,
                                               vatr::field::z,
                                               vatr::mode::equal | vatr::mode::above,
                                               static_cast<uint32_t>(-8000),
                                               0};
        for (size_t w = 0; w < want.size(); ++w) {
            EXPECT_EQ(c.word(w), want[w]) << "word " << w;
        }
    }
    const std::vector<SpyCall> reads = calls_to(vatr_tag, vatr::slot::get_vertex);
    ASSERT_EQ(reads.size(), 1u);
    // Vertex 0 of model 32, although the search found three.
    EXPECT_EQ(reads[0].word(0), 32u << 16);
    EXPECT_EQ(reads[0].word(1), 0x1E0u);
    EXPECT_EQ(colour(), (std::vector<float>{32.0f / 255.0f, 96.0f / 255.0f, 160.0f / 255.0f, 224.0f / 255.0f}));
    // Model 31 was not loaded: the search loads it, and gives nothing back.
    EXPECT_EQ(medt_assets().events, (std::vector<std::string>{"get QZMD 31", "acquire QZMD 31", "get QZMD 32"}));
}

TEST_F(MaterialEditorEditColour, ApplyToALightPacksItsPartnerThroughTheRatioAndRelightsTheShownCopies) {
    struct Case {
        int32_t target;
        // Light a is light b times the ratio. Applying to b at 0.5 gives a 0.4 * 255 = 102, or
        // 0x66, in red; applying to a at 0.5 divides instead, and 1.6 * 255 = 408 wraps to 0x98.
        // With a ratio of 0 for a, or a negative one for b, the partner keeps its old word. Light
        // c has no partner.
        float ratio;
        uint32_t a, b, c; // light colours -4, -3 and -5 after the apply
    };
    // Colour (0.8, 0.5, 0.25, 1.0) packs to 0xCC7F3FFF; the image holds 0xC8A06EFF,
    // 0x5A82B4FF and 0x96969696.
    const Case cases[] = {
        {target::light_a, 0.5f, 0xCC7F3FFFu, 0x98FF7FFEu, 0x96969696u}, // twice the colour wraps
        {target::light_a, 0.0f, 0xCC7F3FFFu, 0x5A82B4FFu, 0x96969696u},
        {target::light_b, 0.5f, 0x663F1F7Fu, 0xCC7F3FFFu, 0x96969696u},
        {target::light_b, -0.25f, 0xC8A06EFFu, 0xCC7F3FFFu, 0x96969696u},
        {target::light_c, 0.5f, 0xC8A06EFFu, 0x5A82B4FFu, 0xCC7F3FFFu},
    };
    // Copy 1 has no object and copy 3 lies beyond the count of three set below, so each is skipped
    // for a different reason.
    const uint32_t objects[] = {40, medt::no_object, 42, 43};
    for (uint32_t i = 0; i < 4; ++i) {
        ram.write_u32(cell(medt_state::copy_objects + 4 * i), objects[i]);
    }
    ram.write_u32(cell(medt_state::copies_shown), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target << " ratio " << c.ratio);
        // An apply changes these words, so each case has to start from the same three.
        ram.write_u32(cell(medt_state::light_colour_a), 0xC8A06EFFu);
        ram.write_u32(cell(medt_state::light_colour_b), 0x5A82B4FFu);
        ram.write_u32(cell(medt_state::light_colour_c), 0x96969696u);
        put_floats(cell(medt_state::light_ratio), {c.ratio});
        set_colour({0.8f, 0.5f, 0.25f, 1.0f});
        set_target(c.target);
        spy_calls().clear();
        run(medt::medt_applyEditColor_offset);
        EXPECT_EQ(light(medt_state::light_colour_a), c.a);
        EXPECT_EQ(light(medt_state::light_colour_b), c.b);
        EXPECT_EQ(light(medt_state::light_colour_c), c.c);
        const std::vector<SpyCall> relit = calls_to(dobj, dobj_slot::set_light_colours);
        ASSERT_EQ(relit.size(), 2u) << "copies 0 and 2: copy 1 has no object, copy 3 is not shown";
        // The lights are passed in the order b, a, c, and with their values after the apply.
        EXPECT_EQ(relit[0].registers(), (std::array<uint32_t, 4>{40, c.b, c.a, c.c}));
        EXPECT_EQ(relit[1].registers(), (std::array<uint32_t, 4>{42, c.b, c.a, c.c}));
    }
}

TEST_F(MaterialEditorEditColour, ApplyToAnEnvironmentKeyAlsoLightsTheCarInCarMode) {
    // Alpha has a value of its own here because it must not reach the environment, whose call
    // carries three channels and then the closing 0.
    set_colour({0.25f, 0.5f, 0.75f, 0.125f});
    set_target(8);
    run(medt::medt_applyEditColor_offset);
    ASSERT_EQ(calls_to(uenv_tag, uenv::slot::set).size(), 1u);
    const SpyCall set = calls_to(uenv_tag, uenv::slot::set)[0];
    EXPECT_EQ(set.word(0), static_cast<uint32_t>(environment_id));
    EXPECT_EQ(set.word(1), 8u);
    // Each double fills two words and starts on an even one, so the channels lie at words 2, 4 and
    // 6 and the closing 0 at word 8.
    EXPECT_EQ(double_at(set, 2), 0.25);
    EXPECT_EQ(double_at(set, 4), 0.5);
    EXPECT_EQ(double_at(set, 6), 0.75);
    EXPECT_EQ(set.word(8), 0u);
    EXPECT_TRUE(calls_to(lght_tag).empty()) << "no car, no car light";
    EXPECT_TRUE(calls_to(dobj).empty());

    const uint32_t car = alloc(0x260);
    // The car's light number, expected again as word 1 of the light call.
    ram.write_u32(car + game::car::car::car_record::light, 3);
    ram.write_u32(cell(medt_state::car), car);
    // Two reads: the scene's handle first, then the word in its scene_record slot, to which the
    // light data's offset is added below.
    const uint32_t scene_info = ram.read_u32(ram.read_u32(medt::slot_words::scene) + 4 * scen::slot::scene_record);
    // Key 8 goes to the car's ambient light and key 9 to its colour.
    for (const int32_t key : {8, 9}) {
        SCOPED_TRACE(key);
        set_target(key);
        spy_calls().clear();
        run(medt::medt_applyEditColor_offset);
        const std::vector<SpyCall> lit = calls_to(lght_tag, lght::slot::set_light);
        ASSERT_EQ(lit.size(), 1u);
        const SpyCall& l = lit[0];
        EXPECT_EQ(l.word(0), scene_info + scen::scene_record::light_data);
        EXPECT_EQ(l.word(1), 3u);
        EXPECT_EQ(l.word(2), key == 8 ? lght::key::ambient : lght::key::colour);
        // The key at word 2 leaves word 3 as padding, since doubles start on even words; the
        // channels are therefore at 4, 6 and 8.
        EXPECT_EQ(double_at(l, 4), 0.25);
        EXPECT_EQ(double_at(l, 6), 0.5);
        EXPECT_EQ(double_at(l, 8), 0.75);
        if (key == 8) {
            // The ambient call ends right after its colour. The other goes on with the strength
            // key at word 10, its double at word 12 after one word of padding, and the closing 0
            // at word 14.
            EXPECT_EQ(l.word(10), 0u);
        } else {
            EXPECT_EQ(l.word(10), lght::key::strength);
            EXPECT_EQ(double_at(l, 12), 1.0);
            EXPECT_EQ(l.word(14), 0u);
        }
        ASSERT_EQ(calls_to(uenv_tag, uenv::slot::set).size(), 1u) << "the environment's colour too";
        EXPECT_EQ(calls_to(uenv_tag, uenv::slot::set)[0].word(1), static_cast<uint32_t>(key));
    }

    ram.write_u32(cell(medt_state::environment), 0xFFFFFFFFu);
    set_target(5);
    spy_calls().clear();
    run(medt::medt_applyEditColor_offset);
    EXPECT_TRUE(spy_calls().empty()) << "no environment, nothing to set";
}

TEST_F(MaterialEditorEditColour, ApplyToTheVertexColoursPaintsEveryVertexFoundInEveryListedModel) {
    models_ = {31, 32, 33};
    // Model 32 is empty between two that are not, so the scan must go on past it, and 33 has more
    // vertices than the buffer of 128 can take.
    vertices_ = {{31, 2}, {32, 0}, {33, 200}};
    load_models({31, 32, 33});
    set_colour({1.0f, 0.5f, 0.0f, -0.5f});
    set_target(target::vertex_colours);
    run(medt::medt_applyEditColor_offset);
    EXPECT_EQ(calls_to(vatr_tag, vatr::slot::find_vertices).size(), 3u);
    const std::vector<SpyCall> painted = calls_to(vatr_tag, vatr::slot::set_vertex);
    ASSERT_EQ(painted.size(), 2u + 128u) << "at most 128 per model";
    for (size_t k = 0; k < painted.size(); ++k) {
        const SpyCall& p = painted[k];
        // The first two calls belong to model 31 and the rest to 33, whose vertices count from 0
        // again: k = 2 is vertex 0 of model 33.
        const uint32_t entry =
            k < 2 ? (31u << 16) | static_cast<uint32_t>(k) : (33u << 16) | static_cast<uint32_t>(k - 2);
        ASSERT_EQ(p.word(0), entry);
        // The same field word as in the read made when loading a vertex colour.
        ASSERT_EQ(p.word(1), 0x1E0u);
        // 127.5 truncated; a negative channel is all ones.
        ASSERT_EQ((std::array<uint32_t, 5>{p.word(2), p.word(3), p.word(4), p.word(5), p.word(6)}),
                  (std::array<uint32_t, 5>{255, 127, 0, 0xFFFFFFFFu, 0}));
    }
    EXPECT_TRUE(calls_to(dobj).empty()) << "the copies' lights are not this target's";

    // Without an environment there is no model list, and the routine ends before any search.
    ram.write_u32(cell(medt_state::environment), 0xFFFFFFFFu);
    spy_calls().clear();
    run(medt::medt_applyEditColor_offset);
    EXPECT_TRUE(spy_calls().empty());
}

} // namespace
} // namespace material_editor_edit_colour_test
} // namespace front_end_test
