// The car module's small services: the debug page's sliders (five before any car exists,
// fifteen with the current car's), its colour sliders' callback kept inside the table, the
// environment texture's corner view, the surface lookup and the paint colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "car_world.h"

namespace car_test {
namespace car_debug_page_test {
namespace {

// Handles the behaviours in SetUp give to the code, which the tests only compare. first_slider is
// the base of a run: slider n gets 0x7000 + n, so subtracting the base from a handle gives the
// slider's place on the page.
constexpr uint32_t strip = 0x6600, menu = 0x6700, first_slider = 0x7000;

// One add_value_item call, its fields in the order of argument words 1 to 5. Word 0, the menu, is
// checked in sliders(), and word 6 is the address that receives the new handle.
struct Slider {
    std::string label;
    uint32_t flags;
    float minimum, maximum;
    uint32_t variable;
};

class CarDebugPage : public CarWorld {
protected:
    // QZTX's loader stands in, for the environment texture's view.
    CarDebugPage() : CarWorld({four_cc("QZTX")}) {}

    std::vector<module_test::AssetFiles> asset_types() const override {
        module_test::AssetFiles textures{four_cc("QZTX"), {}};
        // The size must stay above the environment texture's index, because the next line writes
        // that entry without a bounds check; 424 entries allow indices up to 423.
        textures.files.resize(424);
        textures.files[cara::asset::environment_texture] = std::vector<uint8_t>(16, 0);
        return {textures};
    }

    void SetUp() override {
        CarWorld::SetUp();
        spy_behaviours()[{four_cc("ugui"), cara::ugui_slot::get_menu}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, menu);
        };
        // The handle goes back through the pointer in word 6, not as a return value. Numbering by
        // call order makes the first slider 0x7000 and the twelfth 0x700B.
        spy_behaviours()[{four_cc("misc"), cara::misc_slot::add_value_item}] = [this](uint8_t* rdram, trelic_context* ctx) {
            kit::guest_word(rdram, kit::Arguments(rdram, ctx).word(6)) = first_slider + sliders_++;
        };
    }
    // Turns the recorded calls into sliders in call order, so page[n] is the slider with handle
    // first_slider + n as long as a test builds the page once. Labels are read from guest memory
    // when this runs, not when the call was recorded.
    std::vector<Slider> sliders() {
        std::vector<Slider> out;
        for (const SpyCall& call : calls(four_cc("misc"), cara::misc_slot::add_value_item)) {
            EXPECT_EQ(call.word(0), menu);
            out.push_back({ram.read_string(call.word(1)), call.word(2), call.single_word(3), call.single_word(4), call.word(5)});
        }
        return out;
    }
    /// The callbacks set, as (slider, routine offset).
    std::vector<std::pair<uint32_t, uint32_t>> callbacks() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const SpyCall& call : calls(four_cc("ugui"), cara::ugui_slot::set_slider_callback)) {
            // Both numbers are made relative: the handle to the first slider, and the routine's
            // address to the module's start, so that it compares directly with the cara_..._offset
            // constants.
            out.push_back({call.word(0) - first_slider, call.word(1) - cell_address(0)});
        }
        return out;
    }

    // Sliders handed out so far. Each test has its own fixture object, so numbering restarts at 0.
    uint32_t sliders_ = 0;
};

TEST_F(CarDebugPage, BeforeAnyCarThePageHoldsTheModuleValuesAndTheSurfacePickerWithItsNames) {
    slot(cara::slot::build_debug_page, {strip});
    const auto added = calls(four_cc("ugui"), cara::ugui_slot::add_menu);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ((std::array{added[0].word(0), added[0].word(1)}), (std::array{strip, menu}));
    EXPECT_EQ(ram.read_string(calls(four_cc("ugui"), cara::ugui_slot::set_menu_name)[0].word(1)), "CARS");
    const std::vector<Slider> page = sliders();
    // An assertion that stops the test, since the lines below index the page.
    ASSERT_EQ(page.size(), 5u);
    const auto cell = [&](uint32_t offset) { return cell_address(offset); };
    EXPECT_EQ(page[0].label, "AXLE OFS");
    EXPECT_EQ((std::array{page[0].minimum, page[0].maximum}), (std::array{-1.0f, 1.0f}));
    EXPECT_EQ(page[1].variable, cell(cara_state::rear_axle_angle));
    EXPECT_EQ(page[2].label, "SURFACE");
    EXPECT_EQ((std::array{page[2].flags, page[2].variable}), (std::array<uint32_t, 2>{2, cell(cara_state::surface_pick)}));
    EXPECT_EQ(page[2].maximum, 29.0f);
    EXPECT_EQ(page[4].variable, cell(cara_state::surface_work + 4));
    const auto labels = calls(four_cc("ugui"), cara::ugui_slot::set_slider_labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ((std::array{labels[0].word(0), labels[0].word(1)}),
              (std::array{first_slider + 2, cell(cara_state::surface_names)}));
    // The names are a table of four-byte string pointers. Entry 29 is the one the picker reaches
    // at its maximum of 29, so the range and the table have to change together.
    EXPECT_EQ(ram.read_string(cells().u32(cara_state::surface_names + 4 * 29)), "S29");
    // The pending type's callback on the last slider, not run with no car.
    EXPECT_EQ(callbacks(), (std::vector<std::pair<uint32_t, uint32_t>>{{4, cara::cara_applyPendingType_offset}}));
    // The pending type's routine names the type slider when it runs, as the next test shows, so no
    // naming call means it did not run.
    EXPECT_TRUE(calls(four_cc("ugui"), cara::ugui_slot::set_slider_name).empty());
}

TEST_F(CarDebugPage, WithACarThePageAddsItsFieldsThePaintSlidersAndTheTypeNamedOnItsSlider) {
    const uint32_t car_address = create_car();
    set(car_address, {9, 6, 0});
    // The type request above has to come first: building the page is what loads type 6, and the
    // checks at the end depend on it still waiting here.
    slot(cara::slot::build_debug_page, {strip});
    const std::vector<Slider> page = sliders();
    ASSERT_EQ(page.size(), 15u);
    // The car's ten sliders go between the module's second and third, which moves SURFACE from
    // place 2 to 2 + 10 = 12. These places are also the numbers in the callback list below: RED,
    // GREEN and BLUE are 7 to 9, TYP is 11.
    const std::vector<std::string> labels = {"AXLE OFS", "AXLE ANG", "F450", "RATE Z", "F454", "F458", "PAINT", "RED",
                                             "GREEN", "BLUE", "FADE", "TYP", "SURFACE", "GRIP", "ROL"};
    for (uint32_t k = 0; k < 15; ++k) {
        EXPECT_EQ(page[k].label, labels[k]);
    }
    // The slider points into the car record itself, so it edits that car's field in place.
    EXPECT_EQ(page[3].variable, car_address + 0x42C);
    EXPECT_EQ(page[6].variable, car_address + field::wanted_colour);
    EXPECT_EQ((std::array{page[6].flags, page[7].flags, page[11].flags}), (std::array<uint32_t, 3>{0x12, 0x12, 2}));
    EXPECT_EQ(page[9].variable, cell_address(cara_state::edit_colour + 8));
    EXPECT_EQ(page[10].maximum, 200.0f);
    EXPECT_EQ(page[11].variable, car_address + field::wanted_type);
    EXPECT_EQ(callbacks(), (std::vector<std::pair<uint32_t, uint32_t>>{{7, cara::cara_applyEditColour_offset},
                                                                       {8, cara::cara_applyEditColour_offset},
                                                                       {9, cara::cara_applyEditColour_offset},
                                                                       {11, cara::cara_applyPendingType_offset},
                                                                       {14, cara::cara_applyPendingType_offset}}));
    // The pending type ran with the type slider: it loads type 6 and names the slider.
    EXPECT_EQ(car(car_address).s32(field::loaded_type), 6);
    const auto named = calls(four_cc("ugui"), cara::ugui_slot::set_slider_name);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].word(0), first_slider + 11);
    EXPECT_EQ(ram.read_string(named[0].word(1)), "T06");
}

TEST_F(CarDebugPage, TheColourSlidersRepaintTheCurrentCarAndItsTableEntryOnlyWhenItHasOne) {
    const uint32_t car_address = create_car();
    // The components are 0x101, 0x202 and 0x303, each wider than a byte on purpose. Unmasked,
    // green's upper byte would spill into red and turn its 01 into 03.
    for (uint32_t k = 0; k < 3; ++k) {
        cells().set_s32(cara_state::edit_colour + 4 * k, static_cast<int32_t>(0x101 * (k + 1)));
    }
    const uint32_t colour = 0x01020300u; // each component's low byte
    routine(cara::cara_applyEditColour_offset, {0});
    EXPECT_EQ(cells().u32(cara_state::colour_table), colour);
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::set_light_colours).back().registers(),
              (std::array<uint32_t, 4>{90, colour, colour, 0}));
    // No colour applied (index -1): the body is repainted, the table left whole.
    std::vector<uint32_t> table(23);
    // The copy starts one word before the table, where index -1 would land. Its 23 words are that
    // word, the 21 colours (0 to 20) and one word past the end.
    for (uint32_t k = 0; k < table.size(); ++k) {
        table[k] = ram.read_u32(cell_address(cara_state::colour_table) - 4 + 4 * k);
    }
    car(car_address).set_s32(field::colour_index, -1);
    // Only red changes; green and blue keep their low bytes 02 and 03, which gives the 0x09020300
    // expected at the end.
    cells().set_s32(cara_state::edit_colour, 9);
    routine(cara::cara_applyEditColour_offset, {0});
    for (uint32_t k = 0; k < table.size(); ++k) {
        EXPECT_EQ(ram.read_u32(cell_address(cara_state::colour_table) - 4 + 4 * k), table[k]) << k;
    }
    EXPECT_EQ(calls(dobj_tag, cara::dobj_slot::set_light_colours).back().word(1), 0x09020300u);
}

TEST_F(CarDebugPage, TheEnvironmentTextureShowsInTheTopRightCornerOnlyWhileLoaded) {
    slot(cara::slot::draw_environment_texture);
    EXPECT_TRUE(calls(four_cc("STAT"), test::spies::any_slot).empty()) << "the entry's load found no loader";
    spy_behaviours()[{four_cc("QZTX"), 1}] = [this](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, alloc(0x40));
    };
    call(qzAssetRelease, {cara::asset::texture_type, cara::asset::environment_texture});
    ASSERT_NE(call(qzAssetAcquire, {cara::asset::texture_type, cara::asset::environment_texture}), 0u);
    // Clearing here makes the indices below count from the draw's own first call, so 1 is the
    // texture and 5 the rectangle.
    spy_calls().clear();
    slot(cara::slot::draw_environment_texture);
    std::vector<uint32_t> order;
    for (const SpyCall& call : spy_calls()) {
        order.push_back(call.slot);
    }
    namespace stat = game::car::car::stat_slot;
    // The list runs across modules: set_color belongs to the geometry module, the other slots to
    // the render state.
    EXPECT_EQ(order, (std::vector<uint32_t>{stat::push, stat::set_texture_index, stat::set_flags, stat::clear_flags,
                                            cara::geom_slot::set_color, stat::draw_rect, stat::pop}));
    const SpyCall& texture = spy_calls()[1];
    EXPECT_EQ(texture.word(0), 423u);
    EXPECT_EQ(spy_calls()[2].word(0), 0x20000u);
    EXPECT_EQ(spy_calls()[3].word(0), 0x9FFC0000u);
    const SpyCall& colour = spy_calls()[4];
    // The calling convention passes the first two floats in f12 and f14 and the other two as plain
    // argument words, hence the two ways of reading them.
    EXPECT_EQ((std::array{colour.f12, colour.f14, colour.single_word(2), colour.single_word(3)}),
              (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    const SpyCall& rect = spy_calls()[5];
    // A square of 32 by 32: 292 - 260 across and 42 - 10 down. The coordinates checked next, 0 to
    // 1 both ways, spread the whole texture over it once.
    EXPECT_EQ((std::array{rect.word(0), rect.word(1), rect.word(2), rect.word(3)}), (std::array<uint32_t, 4>{260, 292, 10, 42}));
    EXPECT_EQ((std::array{rect.single_word(4), rect.single_word(5), rect.single_word(6), rect.single_word(7)}),
              (std::array{0.0f, 1.0f, 0.0f, 1.0f}));
}

TEST_F(CarDebugPage, TheSurfaceLookupReadsNoneAsZeroAndTheColoursAnswerWhiteOutsideTheTable) {
    // Surface records are 28 bytes apart, so entry 5 starts 140 bytes into the table.
    const auto entry = [&](uint32_t id) { return cell_address(cara_state::surfaces + 28 * id); };
    EXPECT_EQ(slot(cara::slot::get_surface, {5}), entry(5));
    EXPECT_EQ(slot(cara::slot::get_surface, {0xFFF}), entry(0));
    // With this word set, an id that found its own entry a moment ago gets entry 0 instead.
    ram.write_u32(cara::global_address(cara::globals_field::surface_lookup_off), 1);
    EXPECT_EQ(slot(cara::slot::get_surface, {5}), entry(0));

    const uint32_t rgb = alloc(4);
    // The cases sit on both edges of the table: 0 and 20 are its first and last colours, 21 and -1
    // the nearest indices outside.
    const std::pair<int32_t, std::array<uint8_t, 3>> cases[] = {
        {0, {0x14, 0xFF, 0x03}}, {20, {0xDC, 0x37, 0x8F}}, {21, {255, 255, 255}}, {-1, {255, 255, 255}}};
    for (const auto& [index, expected] : cases) {
        // Clearing matters for the last case: 21 and -1 both expect white, so bytes left from the
        // first would hide a lookup that wrote nothing.
        ram.fill(rgb, 4, 0);
        slot(cara::slot::get_colour, {static_cast<uint32_t>(index), rgb, rgb + 1, rgb + 2});
        EXPECT_EQ((std::array{ram.read_u8(rgb), ram.read_u8(rgb + 1), ram.read_u8(rgb + 2)}), expected) << index;
    }
}

} // namespace
} // namespace car_debug_page_test
} // namespace car_test
