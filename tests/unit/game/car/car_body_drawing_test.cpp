// The draw callbacks around a car body: the light selected per camera and the lighting and
// shadow set up once a frame, the fade weight from the speed (brake, direct rates, pause
// and the selection screens holding it full), the model variant chosen from where the eye
// is, the lamp surfaces switched to the lit texture and back, the variant put back after
// drawing, and a linked object lit in the car's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_body_drawing_test {
namespace {

constexpr uint32_t body = 90;
constexpr uint32_t car_light = 7; // what the LGHT spy allocates
constexpr uint32_t lamp_off = 500, lamp_on = 501;
// All bits set, that is -1 in a signed word. The shadow test also expects this value where the
// setup call gets no terrain.
constexpr uint32_t no_light = 0xFFFFFFFFu;

// Runs the car's draw callbacks against spies and reads the results from the call log. SetUp
// builds a scene, a camera, an owner and one car; a test then sets state, clears the log, calls
// pre_draw and post_draw, and inspects what was logged. The helpers that read the log see
// everything since the last clear, so a missing clear mixes the setup's calls into the result.
class CarBodyDrawing : public CarWorld {
protected:
    // QZMD's loader stands in: every model is one group of one part of two render items.
    explicit CarBodyDrawing(std::set<uint32_t> more = {}) : CarWorld(with_model_loader(std::move(more))) {}
    // Static because it runs while the base class is still being constructed, before this object's
    // members exist. It takes the set by value, so the caller's set is untouched, and adding a tag
    // already there changes nothing.
    static std::set<uint32_t> with_model_loader(std::set<uint32_t> more) {
        more.insert(four_cc("QZMD"));
        return more;
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles models{four_cc("QZMD"), {}};
        models.files.resize(304);
        for (const uint32_t id : {300u, 301u, 302u, 303u}) {
            models.files[id] = std::vector<uint8_t>(16, 0);
        }
        return {models};
    }

    void SetUp() override {
        CarWorld::SetUp();
        spy_behaviours()[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // One block holds the whole model: an 8-byte header, a 12-byte group, a 44-byte part
            // and two 24-byte render items, 112 bytes in all. The group therefore starts at +8,
            // the part at +20 and the items at +64, and the words written below link them in that
            // order.
            const uint32_t model = call(qzMemAlloc, {8 + 12 + 44 + 2 * 24});
            const uint32_t group = model + 8, part = group + 12, items = part + 44;
            kit::guest_word(rdram, model) = group;
            kit::guest_put_u8(rdram, model + 4, 1);
            kit::guest_word(rdram, group) = part;
            kit::guest_put_u8(rdram, group + 8, 1);
            kit::guest_word(rdram, part) = items;
            kit::guest_put_u8(rdram, part + 4, 2);
            // Both items carry the mark bit 0x00400000 above their low value, but only the first
            // holds the unlit lamp texture. The lamp test expects the load to clear the bit and
            // the texture replacement to be asked for on both items, whatever they hold.
            kit::guest_word(rdram, items + 4) = 0x00400000u | lamp_off;
            kit::guest_word(rdram, items + 24 + 4) = 0x00400000u | 0x123u;
            // Kept in load order, so the front entry belongs to the first model loaded.
            model_items_.push_back(items);
            kit::return_unsigned(ctx, model);
        };
        // Writes the eye's position to the address in the third argument. It reads eye_ at the
        // time of the call, so a test can move the eye between draws without installing the spy
        // again.
        spy_behaviours()[{four_cc("CHAN"), cara::chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            for (uint32_t k = 0; k < 3; ++k) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * k, eye_[k]);
            }
        };
        scene_ = alloc(0x100);
        ram.write_u8(scene_ + 0x08, 0xFE); // the scene's terrain id, -2
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(cara::words::scene) + 4 * cara::scen_slot::scene_record, scene_);
        // The handle the shadow tests look for in the setup and draw calls.
        spy_behaviours()[{four_cc("shad"), cara::shad_slot::create}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, 0x6000);
        };
        // The current camera: the word camm's slot 12 names.
        camera_ = alloc(0x230);
        // The camera's channel. The tests expect this 2 as the first argument of the channel read
        // and as the second argument of the shadow's draw.
        ram.write_u16(camera_, 2);
        const uint32_t current = alloc(4);
        ram.write_u32(current, camera_);
        // Two steps lead to the camera: the table entry holds the address of a word, and that word
        // holds the camera's address. Storing camera_ here directly would make the reader take the
        // camera's first word for its address.
        ram.write_u32(ram.read_u32(cara::module_words::cameras) + 4 * cara::camm_slot::current_camera, current);
        owner_ = alloc(0x70);
        // The owner's terrain id, which the shadow setup is expected to pass on in state 2.
        ram.write_u32(owner_ + 0x64, 33);
        car_ = create_car(owner_, body, 0);
        spy_calls().clear();
    }

    // A value of -1 means the camera has no environment. Zero is a valid one, as the linked
    // object's test shows.
    void camera_environment(int32_t env) { ram.write_u32(camera_ + 0x220, static_cast<uint32_t>(env)); }
    void pre_draw() { routine(cara::cara_bodyPreDraw_offset, {car_}); }
    void post_draw() { routine(cara::cara_bodyPostDraw_offset, {car_}); }
    void set_speed(float speed) {
        // The property list is a number, its value and a closing 0. The speed goes in as a double,
        // as C passes a float through variable arguments, so it can't go through the word lists
        // the other properties use.
        caller().word(car_).word(14).double_precision(speed).word(0).call_export(module_, cara::slot::set);
    }
    // Expects exactly one conversion call since the log was last cleared. The weight is its sixth
    // word; with no call at all the answer is 0xDEAD, which lies outside 0 to 255 and so matches
    // no expected weight, and back() is not called on an empty list.
    uint32_t fade_weight() {
        const auto converts = calls(four_cc("GMGR"), cara::gmgr_slot::set_convert);
        EXPECT_EQ(converts.size(), 1u);
        return converts.empty() ? 0xDEADu : converts.back().word(5);
    }
    // In call order. Before drawing, the callback selects one light for the view; after drawing,
    // it selects no light, so a full pair of calls gives two entries.
    std::vector<uint32_t> lights_selected() {
        std::vector<uint32_t> out;
        for (const SpyCall& call : calls(four_cc("LGHT"), cara::lght_slot::select_group)) {
            out.push_back(call.word(0));
        }
        return out;
    }
    // The model of the last swap, or 0 when nothing was swapped. The callback before drawing may
    // swap to the model already shown, so 300 and 0 are different answers.
    uint32_t variant_drawn() {
        const auto swaps = calls(dobj_tag, cara::dobj_slot::swap_model);
        return swaps.empty() ? 0u : swaps.back().word(1);
    }

    float eye_[3] = {0.0f, 5.0f, 0.0f};
    uint32_t car_ = 0, camera_ = 0, scene_ = 0, owner_ = 0;
    std::vector<uint32_t> model_items_;
};

struct FadeCase {
    const char* name;
    float speed;
    uint8_t brake, direct;
    int16_t paused;
    uint32_t weight;
};

TEST_F(CarBodyDrawing, TheFadeWeightFallsWithTheSpeedOverTheFadeSpeedUnlessBrakedPausedOrDirect) {
    camera_environment(-1);
    // Two rates stored one after the other. The one of 40 must win: 40 x 1.5 / 60 is a speed of 1
    // and gives 248, while 100 would give 2.5 and a weight of 239.
    put_floats(car_ + field::direct_spin_front, {100.0f, -40.0f});
    // The weight is 255 x (1 - |speed| / 40), cut to a whole number and held at 0 from 40 upwards:
    // 10 gives 191.25, so 191, and -20 gives 127.5, so 127. The braked, paused and direct cases
    // keep the speed at 80, which alone would give 0, so their weights can't come from the speed.
    const FadeCase cases[] = {
        {"standing still", 0.0f, 0, 0, 0, 255},
        {"a quarter of the fade speed (40)", 10.0f, 0, 0, 0, 191},
        {"backwards at half of it", -20.0f, 0, 0, 0, 127},
        {"at the fade speed", 40.0f, 0, 0, 0, 0},
        {"beyond it", 80.0f, 0, 0, 0, 0},
        {"braking", 80.0f, 1, 0, 0, 255},
        {"the smaller direct rate, 40 x 1.5 / 60", 80.0f, 0, 1, 0, 248},
        {"paused", 80.0f, 0, 0, 1, 255},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_speed(c.speed);
        car(car_).set_u8(field::brake_on, c.brake);
        car(car_).set_u8(field::direct_spin, c.direct);
        ram.write_u16(cara::global_address(game::main_segment::game_globals::paused), static_cast<uint16_t>(c.paused));
        spy_calls().clear();
        pre_draw();
        EXPECT_EQ(fade_weight(), c.weight);
        const auto convert = calls(four_cc("GMGR"), cara::gmgr_slot::set_convert).back();
        EXPECT_EQ((std::array{convert.word(0), convert.word(1), convert.word(2), convert.word(3), convert.word(4)}),
                  (std::array<uint32_t, 5>{0, 0, 0, 0, 255}));
    }
}

class CarBodyDrawingBesideSelection : public CarBodyDrawing {
protected:
    // Adds the selection module to the set the world knows, so that the test can acquire it; it is
    // not loaded until then.
    CarBodyDrawingBesideSelection() : CarBodyDrawing({four_cc("slct")}) {}
};

TEST_F(CarBodyDrawingBesideSelection, WhileTheSelectionScreensAreLoadedTheFadeWeightIsFull) {
    camera_environment(-1);
    // Twice the fade speed, which alone gives a weight of 0, so the 255 below must come from the
    // loaded selection module.
    set_speed(80.0f);
    ASSERT_NE(acquire(four_cc("slct")), 0u);
    pre_draw();
    EXPECT_EQ(fade_weight(), 255u);
}

TEST_F(CarBodyDrawing, ACameraWithoutEnvironmentDrawsTheCarUnlitWithoutLightingOrShadow) {
    set(car_, {7, 1, 0});
    camera_environment(-1);
    // Clears what setting the shadow logged; otherwise the check for an empty shadow log would see
    // those calls as well.
    spy_calls().clear();
    pre_draw();
    post_draw();
    EXPECT_EQ(lights_selected(), (std::vector<uint32_t>{no_light, no_light}));
    EXPECT_TRUE(calls(four_cc("lght"), test::spies::any_slot).empty());
    EXPECT_TRUE(calls(four_cc("shad"), test::spies::any_slot).empty());
    EXPECT_EQ(car(car_).u8(field::lit_this_frame), 0);
}

TEST_F(CarBodyDrawing, TheCarIsLitOnceAFrameInTheFirstViewAndItsShadowDrawnInEvery) {
    set(car_, {7, 1, 24, 1, 0}); // a shadow, state 1
    camera_environment(4);
    spy_calls().clear();
    // Two calls without clearing the lit flags between them stand for two views of one frame: the
    // lighting must run once, the light selection and the shadow's draw twice.
    pre_draw();
    pre_draw(); // a second view of the same frame
    const auto setups = calls(four_cc("lght"), cara::lght_game_slot::apply_zone_light);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ((std::array{setups[0].word(0), setups[0].word(1), setups[0].word(2)}),
              (std::array<uint32_t, 3>{0, 4, car_light}));
    ASSERT_EQ(calls(four_cc("lght"), cara::lght_game_slot::apply_point_lights).size(), 1u);
    EXPECT_EQ(calls(four_cc("lght"), cara::lght_game_slot::apply_point_lights)[0].word(1), car_light);
    EXPECT_EQ(lights_selected(), (std::vector<uint32_t>{car_light, car_light}));
    const auto draws = calls(four_cc("shad"), cara::shad_slot::draw);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ((std::array{draws[1].word(0), draws[1].word(1)}), (std::array<uint32_t, 2>{0x6000, 2}));
    // State below 2 hands the shadow no terrain; the owner's three scene lights follow.
    const auto shadow_setups = calls(four_cc("shad"), cara::shad_slot::setup);
    ASSERT_EQ(shadow_setups.size(), 1u);
    EXPECT_EQ((std::array{shadow_setups[0].word(0), shadow_setups[0].word(1), shadow_setups[0].word(2)}),
              (std::array<uint32_t, 3>{0x6000, scene_ + 40, no_light}));
    const auto added = calls(four_cc("shad"), cara::shad_slot::add_light);
    ASSERT_EQ(added.size(), 3u);
    // The scene's lights are 44 bytes each from offset 84, so the third one lies at 84 + 88 = 172.
    EXPECT_EQ(added[2].word(1), scene_ + 84 + 2 * 44);

    // The next frame lights it again; in state 2 the shadow takes the owner's terrain, and
    // without an owner the scene's, without its lights.
    for (const auto& [owner, terrain, lights] : {std::tuple{owner_, 33u, 3u}, std::tuple{0u, 0xFFFFFFFEu, 0u}}) {
        // Without this the car still counts as lit from the previous draw, and the next one would
        // set up neither lighting nor shadow. The scene's terrain expected in the second round is
        // the byte 0xFE widened with its sign to 0xFFFFFFFE.
        routine(cara::cara_clearLitFlags_offset);
        set(car_, {24, 2, 0});
        car(car_).set_u32(field::owner, owner);
        spy_calls().clear();
        pre_draw();
        ASSERT_EQ(calls(four_cc("shad"), cara::shad_slot::setup).size(), 1u);
        EXPECT_EQ(calls(four_cc("shad"), cara::shad_slot::setup)[0].word(2), terrain);
        EXPECT_EQ(calls(four_cc("shad"), cara::shad_slot::add_light).size(), lights);
    }
    // A car not lit by itself takes the environment's default light.
    routine(cara::cara_clearLitFlags_offset);
    car(car_).set_u8(field::self_lit, 0);
    spy_calls().clear();
    pre_draw();
    const auto defaults = calls(four_cc("lght"), cara::lght_game_slot::reset_lights);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ((std::array{defaults[0].word(0), defaults[0].word(1)}), (std::array<uint32_t, 2>{4, car_light}));
    EXPECT_TRUE(calls(four_cc("lght"), cara::lght_game_slot::apply_zone_light).empty());
}

struct VariantCase {
    const char* name;
    float eye[3];
    uint32_t model;
};

TEST_F(CarBodyDrawing, TheVariantComesFromWhereTheEyeIsInsideTheWindowBelowTheBody) {
    camera_environment(-1);
    // The body at (1, 2, 3), turned a quarter: its forward axis along -x, its side along +y.
    const uint32_t matrix = alloc(64);
    // The rows are the side axis (0, 1, 0), the forward axis (-1, 0, 0), the up axis and the
    // position.
    put_floats(matrix, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
    set(car_, {15, matrix, 0});
    // In body space (x side, y forward, z up) from the body's position.
    const auto world = [](float x, float y, float z) { return std::array<float, 3>{1.0f - y, 2.0f + x, 3.0f + z}; };
    // Variant 0 is model 300, and 301 and 302 are shown from behind on the left and the right. An
    // eye exactly on the centre line counts as right.
    const VariantCase cases[] = {
        {"ahead of it", {0, 5, 0}, 300},
        {"behind, on the centre line", {0, -10, 1}, 302},
        {"behind and to the left", {-5, -10, 1}, 301},
        {"behind and to the right", {5, -10, 1}, 302},
        {"behind, too low for the window", {0, -10, -6}, 300},
        {"behind, at the window's near edge", {0, -10, 5}, 302},
        {"behind, too far to the side", {20, -10, 0}, 300},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For example, the eye at (5, -10, 1) in body space lands at (11, 7, 4) in the world.
        // Taken from the body's position that is (10, 5, 1), which is 5 along the side axis and
        // -10 along the forward one.
        const auto at = world(c.eye[0], c.eye[1], c.eye[2]);
        std::copy(at.begin(), at.end(), eye_);
        spy_calls().clear();
        pre_draw();
        EXPECT_EQ(variant_drawn(), c.model);
        EXPECT_EQ(calls(four_cc("CHAN"), cara::chan_slot::get).back().word(0), 2u) << "the camera's channel";
        // Cleared between the two callbacks so that the second check sees the swap made after
        // drawing, not the one before it.
        spy_calls().clear();
        post_draw();
        EXPECT_EQ(variant_drawn(), 300u) << "variant 0 back after drawing";
    }
    // A stretched body, or one whose shell a look option hides, keeps the model it has.
    for (const uint32_t cell : {cara_state::stretch_mode, cara_state::body_hidden_by_option}) {
        cells().set_u8(cell, 1);
        spy_calls().clear();
        pre_draw();
        post_draw();
        EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::swap_model).empty());
        // Put back so that the next round tests its own flag alone.
        cells().set_u8(cell, 0);
    }
    // A type without second and third models always shows its first.
    set(car_, {9, 1, 0});
    slot(cara::slot::apply_look, {car_});
    spy_calls().clear();
    pre_draw();
    // The eye is still where the last case left it. There the earlier type logged a swap to 300,
    // so an empty log shows that this type skips the swap altogether.
    EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::swap_model).empty());
}

TEST_F(CarBodyDrawing, TheLampSurfacesShowTheLitTextureWhileDrawnAndTheUnlitOneAfter) {
    camera_environment(-1);
    ASSERT_FALSE(model_items_.empty());
    const uint32_t items = model_items_.front(); // model 300, which the body shows
    EXPECT_EQ(ram.read_u32(items + 4), lamp_off) << "the load cleared the mark bit";
    for (const uint8_t lights : {1, 0}) {
        SCOPED_TRACE(lights);
        caller().word(car_).word(lights).call_export(module_, cara::slot::set_lights);
        spy_calls().clear();
        pre_draw();
        post_draw();
        const auto replaced = calls(four_cc("STAT"), cara::stat_slot::rec_replace_texture_index);
        // Two items, each replaced once before and once after drawing.
        ASSERT_EQ(replaced.size(), 4u);
        // With the lights on, the first pair goes from 500 to 501; with them off, from 501 to 500.
        // The pair after drawing goes from 501 to 500 in both rounds, so the model is left unlit
        // for whoever draws it next.
        const uint32_t from = lights != 0 ? lamp_off : lamp_on, to = lights != 0 ? lamp_on : lamp_off;
        for (uint32_t k = 0; k < 2; ++k) {
            EXPECT_EQ((std::array{replaced[k].word(0), replaced[k].word(1), replaced[k].word(2)}),
                      (std::array<uint32_t, 3>{items + 24 * k, from, to}));
            EXPECT_EQ((std::array{replaced[2 + k].word(0), replaced[2 + k].word(1), replaced[2 + k].word(2)}),
                      (std::array<uint32_t, 3>{items + 24 * k, lamp_on, lamp_off}));
        }
    }
    // Type 1 has no lamp textures: nothing is replaced and the variant is not put back.
    set(car_, {9, 1, 0});
    slot(cara::slot::apply_look, {car_});
    spy_calls().clear();
    pre_draw();
    post_draw();
    EXPECT_TRUE(calls(four_cc("STAT"), cara::stat_slot::rec_replace_texture_index).empty());
    EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::swap_model).empty());
    // Both callbacks still ran: the light is selected before drawing and dropped after it even
    // when the model and its textures are left alone.
    EXPECT_EQ(lights_selected(), (std::vector<uint32_t>{no_light, no_light}));
}

TEST_F(CarBodyDrawing, ALinkedObjectTakesTheWantedColourAndTheCarsLightPerCamera) {
    set(car_, {8, 4, 0});
    slot(cara::slot::attach_linked_object, {77, car_});
    // Colour 4, set above, is the word at 4 x 4 = 16 bytes into the table.
    const uint32_t colour = cells().u32(cara_state::colour_table + 16);
    const auto lit = calls(dobj_tag, cara::dobj_slot::set_light_colours);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0].registers(), (std::array<uint32_t, 4>{77, colour, colour, 0}));
    const auto sets = calls(dobj_tag, cara::dobj_slot::set);
    ASSERT_EQ(sets.size(), 1u);
    // The object gets the callback's address together with the car, so the callback receives the
    // car as its argument, as the direct calls below pass it.
    EXPECT_EQ(sets[0].registers(), (std::array<uint32_t, 4>{77, 4, cell_address(cara::cara_linkedObjectPreDraw_offset), car_}));
    for (const auto& [env, light] : {std::pair{-1, no_light}, std::pair{0, car_light}}) {
        camera_environment(env);
        spy_calls().clear();
        routine(cara::cara_linkedObjectPreDraw_offset, {car_});
        EXPECT_EQ(lights_selected(), (std::vector<uint32_t>{light}));
    }
}

} // namespace
} // namespace car_body_drawing_test
} // namespace car_test
