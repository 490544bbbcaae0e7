// Each view's look at the cars: the body and lamp billboards shown or hidden per channel
// (own view, shown flags, lamps), the pass ending at a car without a type, the billboards
// turned toward the channel's eye at the type's lamp points, the view callback's place in
// the channel's list, the lamp part with the lamps, the scroll of texture 1078 and the
// environment texture grabbed from the framebuffer in the block-load row order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_views_test {
namespace {

constexpr uint32_t body = 90;
constexpr uint32_t first_lamp = 41; // the objects the DOBJ spy hands the first car
constexpr uint32_t callback_list = 0x5150;

class CarViews : public CarWorld {
protected:
    // QZTX's loader stands in: a loaded texture is a record whose word +0x0C holds its texels.
    CarViews() : CarWorld({four_cc("QZTX")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles textures{four_cc("QZTX"), {}};
        textures.files.resize(1079);
        textures.files[cara::asset::environment_texture] = std::vector<uint8_t>(16, 0);
        if (with_scrolled_texture_) {
            textures.files[cara::asset::scrolled_texture] = std::vector<uint8_t>(16, 0);
        }
        return {textures};
    }

    void SetUp() override {
        CarWorld::SetUp();
        spy_behaviours()[{four_cc("QZTX"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t record = call(qzMemAlloc, {0x40});
            kit::guest_word(rdram, record + 0x0C) = call(qzMemAlloc, {32 * 32 * 2});
            kit::return_unsigned(ctx, record);
        };
        spy_behaviours()[{four_cc("CHAN"), cara::chan_slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            if (a.word(1) == cara::chan_key::eye) {
                kit::guest_put_f32(rdram, a.word(2), eye_[0]);
                kit::guest_put_f32(rdram, a.word(2) + 4, eye_[1]);
                kit::guest_put_f32(rdram, a.word(2) + 8, eye_[2]);
            } else if (a.word(1) == cara::chan_key::callback_list) {
                kit::guest_word(rdram, a.word(2)) = callback_list;
            }
        };
        view_ = alloc(4);
        ram.write_u16(view_, 0);
        car_ = create_car(0, body, view_);
        ram.write_u32(cara::global_address(game::main_segment::game_globals::players), 1);
    }

    void prepare(int32_t channel) {
        spy_calls().clear();
        routine(cara::cara_prepareView_offset, {static_cast<uint32_t>(channel)});
    }
    /// The drawn flag the last flag call of the pass left on an object: 1 set, 0 cleared, -1 untouched.
    int drawn(uint32_t object) {
        int state = -1;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == dobj_tag && call.word(0) == object && call.word(1) == cara::object_flag::drawn &&
                (call.slot == cara::dobj_slot::add_flags || call.slot == cara::dobj_slot::clear_flags)) {
                state = call.slot == cara::dobj_slot::add_flags ? 1 : 0;
            }
        }
        return state;
    }

    bool with_scrolled_texture_ = false;
    float eye_[3] = {-8.0f, 0.0f, 0.0f};
    uint32_t car_ = 0, view_ = 0;
};

struct VisibilityCase {
    const char* name;
    int32_t shown, own;
    bool has_view;
    int32_t channel;
    uint8_t lights;
    int body, lamps;
};

TEST_F(CarViews, EachChannelShowsTheBodyAndItsLampsByTheShownFlagsTheOwnViewAndTheLamps) {
    const VisibilityCase cases[] = {
        {"hidden in its own view's channel", 1, 0, true, 0, 1, 0, 0},
        {"drawn in another channel", 1, 0, true, 1, 1, 1, 1},
        {"drawn in its own one too when asked", 1, 1, true, 0, 1, 1, 1},
        {"without a view and not in its own: nowhere", 1, 0, false, 1, 1, 0, 0},
        {"not shown: neither body nor lamps", 0, 1, true, 1, 1, 0, 0},
        {"lamps off: the billboards hidden on a drawn body", 1, 1, true, 1, 0, 1, 0},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        set(car_, {27, static_cast<uint32_t>(c.shown), 28, static_cast<uint32_t>(c.own), 0});
        car(car_).set_u32(field::view, c.has_view ? view_ : 0);
        car(car_).set_u8(field::lights_on, c.lights);
        prepare(c.channel);
        EXPECT_EQ(drawn(body), c.body);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(drawn(first_lamp + k), c.lamps) << "lamp " << k;
        }
    }
    // A type without lamp billboards leaves the four objects alone.
    set(car_, {9, 1, 0});
    slot(cara::slot::apply_look, {car_});
    prepare(1);
    EXPECT_EQ(drawn(body), 1);
    EXPECT_EQ(drawn(first_lamp), -1);
}

TEST_F(CarViews, ACarWithoutATypeEndsThePassAndTheCarsAfterItKeepTheirFlags) {
    const uint32_t second = create_car(0, 91, 0);
    car(car_).set_s32(field::loaded_type, -1);
    prepare(1);
    EXPECT_EQ(drawn(body), -1);
    EXPECT_EQ(drawn(91), -1);
    car(car_).set_s32(field::loaded_type, 0);
    prepare(1);
    EXPECT_EQ(drawn(body), 1);
    EXPECT_EQ(drawn(91), 1);
    EXPECT_EQ(car(second).s32(field::table_slot), 1);
}

TEST_F(CarViews, TheLampBillboardsFaceAlongTheLineOfSightAtTheTypesLampPoints) {
    set(car_, {5, 1, 0});
    car(car_).set_u8(field::lights_on, 1);
    put_floats(car_ + field::body_world_matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 10, 0, 1});
    prepare(1);
    const float h = 1.0f / std::sqrt(2.0f);
    // Type 0's lamp points in the body, moved to the body's place.
    const float lamps[4][3] = {{-0.7f, 2.3f, 0.6f}, {0.7f, 2.3f, 0.6f}, {-0.7f, -2.3f, 0.6f}, {0.7f, -2.3f, 0.6f}};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto& m = parts_.at({first_lamp + k, 0});
        const float expected[16] = {h,  -h, 0, 0, h, h, 0, 0, 0, 0, 1, 0, lamps[k][0] + 2.0f, lamps[k][1] + 10.0f,
                                    lamps[k][2], 1};
        for (uint32_t e = 0; e < 16; ++e) {
            EXPECT_NEAR(m[e], expected[e], 1e-6f) << e;
        }
    }
    // Stretched bodies and cars without the billboards' tag keep them where they were.
    for (const auto& [stretch, tag_value] : {std::pair{1, 1}, std::pair{0, 0}}) {
        cells().set_u8(cara_state::stretch_mode, static_cast<uint8_t>(stretch));
        set(car_, {5, static_cast<uint32_t>(tag_value), 0});
        parts_.clear();
        prepare(1);
        EXPECT_TRUE(parts_.empty());
        EXPECT_EQ(drawn(first_lamp), 1);
    }
}

TEST_F(CarViews, TheViewCallbackGoesIntoTheChannelsListAtOrderTwenty) {
    slot(cara::slot::register_view_callback, {3});
    const auto adds = calls(four_cc("CBCK"), cara::cbck_slot::add);
    ASSERT_FALSE(adds.empty());
    EXPECT_EQ(adds.back().registers(),
              (std::array<uint32_t, 4>{callback_list, cell_address(cara::cara_prepareView_offset), 0, 20}));
    EXPECT_EQ(calls(four_cc("CHAN"), cara::chan_slot::get).back().word(0), 3u);
}

TEST_F(CarViews, TheLampPartFollowsTheLamps) {
    for (const uint8_t lights : {1, 0}) {
        car(car_).set_u8(field::lights_on, lights);
        spy_calls().clear();
        routine(cara::cara_applyLampPart_offset, {car_});
        const auto sets = calls(dobj_tag, cara::dobj_slot::set);
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(sets[0].registers(), (std::array<uint32_t, 4>{body, lights != 0 ? 2u : 3u, 3u, 0u}));
    }
    car(car_).set_s32(field::loaded_type, -1);
    spy_calls().clear();
    routine(cara::cara_applyLampPart_offset, {car_});
    EXPECT_TRUE(calls(dobj_tag, cara::dobj_slot::set).empty());
}

TEST_F(CarViews, TheEnvironmentTextureIsTheFramebuffersWindowUpsideDownOrGreyAndNeverTheBoundTexture) {
    // The entry's acquisition ran before the loader's stand-in answered: load it afresh.
    call(qzAssetRelease, {cara::asset::texture_type, cara::asset::environment_texture});
    const uint32_t texture = call(qzAssetAcquire, {cara::asset::texture_type, cara::asset::environment_texture});
    ASSERT_NE(texture, 0u);
    const uint32_t texels = ram.read_u32(texture + 0x0C);
    ASSERT_NE(texels, 0u);
    const uint32_t framebuffer = alloc(640 * 240);
    for (uint32_t y = 0; y < 240; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            ram.write_u16(framebuffer + 640 * y + 2 * x, static_cast<uint16_t>((y << 8) | (x & 0xFF)));
        }
    }
    spy_behaviours()[{four_cc("GMGR"), cara::gmgr_slot::get_draw_buffer}] = [framebuffer](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, framebuffer);
    };
    prepare(0); // one player: grabbed from the framebuffer
    for (uint32_t row = 0; row < 32; ++row) {
        for (uint32_t column = 0; column < 32; ++column) {
            const uint32_t index = (row & 1u) != 0 ? column ^ 2u : column;
            // Row 31 - k is line 24 + 2k, column c is pixel 96 + 4c.
            const uint32_t line = 24 + 2 * (31 - row), pixel = 96 + 4 * column;
            ASSERT_EQ(ram.read_u16(texels + 64 * row + 2 * index), static_cast<uint16_t>((line << 8) | (pixel & 0xFF)))
                << "row " << row << ", column " << column;
        }
    }
    routine(cara::cara_grabEnvironmentTexture_offset, {0});
    for (uint32_t k = 0; k < 32 * 32; ++k) {
        ASSERT_EQ(ram.read_u16(texels + 2 * k), 0x7BDFu) << k;
    }
    // While TEXT has these texels bound, nothing is written.
    spy_behaviours()[{four_cc("TEXT"), cara::text_slot::peek_shared_buffer}] = [texels](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, texels);
    };
    prepare(0);
    EXPECT_EQ(ram.read_u16(texels + 64 * 5 + 2 * 7), 0x7BDFu);
    // Two or more players keep the grey fill.
    spy_behaviours().erase({four_cc("TEXT"), cara::text_slot::peek_shared_buffer});
    ram.write_u32(cara::global_address(game::main_segment::game_globals::players), 2);
    prepare(0);
    EXPECT_EQ(ram.read_u16(texels + 64 * 5 + 2 * 7), 0x7BDFu);
}

class CarViewsWithScroll : public CarViews {
protected:
    CarViewsWithScroll() { with_scrolled_texture_ = true; }
};

TEST_F(CarViewsWithScroll, TextureTenSeventyEightScrollsByTheCurrentCarsSpeedOnlyWhileLoaded) {
    prepare(0);
    EXPECT_TRUE(calls(four_cc("misc"), cara::misc_slot::set_texture_offset).empty()) << "not acquired yet";
    ASSERT_NE(call(qzAssetAcquire, {cara::asset::texture_type, cara::asset::scrolled_texture}), 0u);
    caller().word(car_).word(14).double_precision(30.0).word(0).call_export(module_, cara::slot::set);
    prepare(0);
    const auto scrolls = calls(four_cc("misc"), cara::misc_slot::set_texture_offset);
    ASSERT_EQ(scrolls.size(), 2u);
    const float k = 0.01f * 30.0f;
    const auto arguments = [](const SpyCall& call) { return std::array{call.word(0), call.word(1), call.word(2)}; };
    EXPECT_EQ(arguments(scrolls[0]), (std::array<uint32_t, 3>{1078u, cell_address(0x6440), bits(2.0f * k)}));
    EXPECT_EQ(arguments(scrolls[1]), (std::array<uint32_t, 3>{1078u, cell_address(0x6444), bits(k)}));
}

} // namespace
} // namespace car_views_test
} // namespace car_test
