// The developer tuning panel: the window under the developer menu's root, its three groups in
// order and one number control per variable with its label, kind, limits and address (the
// callout words as integers within float limits), and the entry handing the builder over.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/race/developer_menu.h"
#include "selection_world.h"

namespace selection_tuning_panel_test {
namespace {

using namespace selection_test;
namespace ggui = game::race::developer_menu;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;

// Bit 15 is set on purpose: the low half 0x8005 is negative as an s16, so the test can tell sign
// extension from a plain mask.
constexpr uint32_t window_index = 0x18005; // the toolkit takes its low half, as an s16
constexpr uint32_t window = 0x80350000u;
// Each group's address is this base plus 0x100 times its handle, so handle 3 gives 0x80360300 and
// the groups can be told apart.
constexpr uint32_t group_base = 0x80360000u;

class SelectionTuningPanel : public SelectionWorld {
protected:
    // Static because it runs in the constructor's initialiser list, before the base class exists.
    // It adds the toolkit and the utility module to the tags the base already spies on.
    static std::set<uint32_t> spies() {
        std::set<uint32_t> tags = spied();
        tags.insert(four_cc("ugui"));
        tags.insert(four_cc("misc"));
        return tags;
    }
    SelectionTuningPanel() : SelectionWorld(spies()) {}

    void SetUp() override {
        SelectionWorld::SetUp();
        // Both module words are filled before load, and the checks below stop the set-up if either
        // module could not be acquired.
        ram.write_u32(slct_words::gui_toolkit, acquire(four_cc("ugui")));
        ram.write_u32(slct_words::utility, acquire(four_cc("misc")));
        ASSERT_NE(ram.read_u32(slct_words::gui_toolkit), 0u);
        ASSERT_NE(ram.read_u32(slct_words::utility), 0u);
        // The developer menu's data slot: its menu record.
        menu_record_ = game::kit::engine_heap_allocate(rdram(), &ctx_, 64);
        // The developer menu's word points at its table of four-byte slots; the menu_state slot is
        // made to hold the record's address, from which the builder finds the root.
        ram.write_u32(ram.read_u32(slct_words::developer_menu) + 4 * ggui::slot::menu_state, menu_record_);
        auto& behave = spy_behaviours();
        behave[{four_cc("ugui"), ugui_slot::alloc_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, window_index);
        };
        behave[{four_cc("ugui"), ugui_slot::get_menu_strip}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, window);
        };
        // The handles run 3, 4, 5 and start over. The counter is static and carries on between
        // calls, so one build with three groups gets three different handles.
        behave[{four_cc("ugui"), ugui_slot::alloc_menu}] = [](uint8_t*, trelic_context* ctx) {
            static uint32_t next = 0;
            game::kit::return_unsigned(ctx, 3 + next++ % 3);
        };
        behave[{four_cc("ugui"), ugui_slot::get_menu}] = [](uint8_t* rdram, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, group_base + 0x100 * game::kit::Arguments(rdram, ctx).word(0));
        };
        // Loading runs the module's entry, so the behaviours must be set before it. The callback
        // is saved and the log then cleared, leaving the tests with only the calls they cause
        // themselves.
        load();
        handed_ = calls_words(four_cc("ggui"), ggui::slot::set_tuning_callback, 0);
        spy_calls().clear();
    }
    uint32_t menu_record_ = 0;
    std::vector<uint32_t> handed_; // what the entry gave the developer menu
};

// One expected number control; variable is an offset in the module's image, turned into an address
// with cell when compared.
struct Control {
    std::string label;
    uint32_t variable;
    uint32_t flags;
    float minimum, maximum;
};

TEST_F(SelectionTuningPanel, BuildsTheWindowWithItsThreeGroupsOfBoundControls) {
    run(slct::slct_buildTuningPanel_offset);

    std::vector<std::string> order;
    for (const SpyCall& c : spy_calls()) {
        if (c.tag == four_cc("ggui") || c.tag == four_cc("ugui") || c.tag == four_cc("misc")) {
            // Each call becomes the first letter of its module's tag and the slot number, g for
            // ggui, u for ugui and m for misc, so the order across the three modules can be
            // compared as text.
            order.push_back(std::string(1, static_cast<char>(c.tag >> 24)) + std::to_string(c.slot));
        }
    }
    const std::string opening[] = {"g" + std::to_string(ggui::slot::ensure_gui),
                                   "u" + std::to_string(ugui_slot::alloc_menu_strip),
                                   "u" + std::to_string(ugui_slot::get_menu_strip),
                                   "u" + std::to_string(ugui_slot::set_menu_strip_name),
                                   "u" + std::to_string(ugui_slot::add_strip)};
    // Keeps the range of five below from running past the end of a shorter list.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              std::vector<std::string>(std::begin(opening), std::end(opening)));

    // The index 0x18005 is cut to 0x8005 and sign-extended, so the toolkit must receive
    // 0xFFFF8005, which is -32763.
    EXPECT_EQ(calls_words(four_cc("ugui"), ugui_slot::get_menu_strip, 0), (std::vector<uint32_t>{0xFFFF8005u}));
    const auto title = calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].word(0), window);
    EXPECT_EQ(text_at(title[0].word(1)), "TUNE SLCT");
    const auto strip = calls_to(four_cc("ugui"), ugui_slot::add_strip);
    ASSERT_EQ(strip.size(), 1u);
    // The window is hung on the strip 16 bytes into the developer menu's record, not on the
    // record's start.
    EXPECT_EQ(strip[0].word(0), menu_record_ + 16);
    EXPECT_EQ(strip[0].word(1), window);

    // Each group: allocated, fetched, named, added to the window, then its controls.
    const std::vector<std::string> group_names = {"CAM", "SCN", "CALLOUT"};
    const auto named = calls_to(four_cc("ugui"), ugui_slot::set_menu_name);
    const auto added = calls_to(four_cc("ugui"), ugui_slot::add_menu);
    ASSERT_EQ(named.size(), 3u);
    ASSERT_EQ(added.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(text_at(named[k].word(1)), group_names[k]);
        EXPECT_EQ(added[k].word(0), window);
        // The group that is added must be the one just named, so a name can't end up on a
        // different group.
        EXPECT_EQ(added[k].word(1), named[k].word(0));
    }

    // The kind words passed to each control: 18 for integer variables and 17 for float ones.
    const uint32_t s32 = 18, f32 = 17;
    // The order is part of the expectation, as the controls are compared by position. The minimum
    // of FV is given by its bits, the float nearest 0.01, so that the limit matches exactly and
    // stays above zero.
    const Control expected[] = {
        {"HEIGHT", slct_state::camera_height, f32, -100, 100},
        {"AX", slct_state::camera_angle_x, f32, -180, 180},
        {"AZ", slct_state::camera_angle_z, f32, -180, 180},
        {"AF", 0x21E5C, f32, -180, 180},
        {"PIVX", slct_state::camera_pivot_x, f32, -100, 100},
        {"PIVZ", slct_state::camera_pivot_z, f32, -100, 100},
        {"PIV3", 0x21E68, f32, -100, 100},
        {"FV", 0x20E5C, f32, std::bit_cast<float>(0x3C23D70Au), 179},
        {"S1", 0x21E6C, f32, -10, 10},
        {"S2", 0x21E70, f32, -10, 10},
        {"S3", 0x21E74, f32, -180, 180},
        {"S4", 0x21E78, f32, -100, 100},
        {"S5", 0x21E7C, f32, -100, 100},
        {"S6", 0x21E80, f32, -100, 100},
        {"THICKNESS", slct_state::callout_thickness, s32, 0, 10},
        {"LEADER X", 0x21E88, s32, -100, 100},
        {"LEADER Y", 0x21E8C, s32, -100, 100},
        {"H END", 0x21E90, s32, -100, 100},
        {"V END", 0x21E94, s32, -100, 100},
        {"LABEL X", 0x21E98, s32, -100, 100},
        {"LABEL Y", 0x21E9C, s32, -100, 100},
    };
    // The group of each control by position: eight in CAM, six in SCN and seven in CALLOUT, 21 in
    // all.
    const size_t group_of[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
    const auto controls = calls_to(four_cc("misc"), misc_slot::add_value_item);
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(expected[k].label);
        const Control& e = expected[k];
        EXPECT_EQ(controls[k].word(0), named[group_of[k]].word(0));
        EXPECT_EQ(text_at(controls[k].word(1)), e.label);
        EXPECT_EQ(controls[k].word(2), e.flags);
        // The limits are read as floats for integer controls too; only the kind word tells the two
        // apart.
        EXPECT_EQ(controls[k].single_word(3), e.minimum);
        EXPECT_EQ(controls[k].single_word(4), e.maximum);
        // The control is bound to the variable's address in the loaded image, so an edit changes
        // the module's own value.
        EXPECT_EQ(controls[k].word(5), cell(e.variable));
        EXPECT_NE(controls[k].word(6), 0u); // the index word is the builder's own
    }
    // The controls of a group follow its naming and come before the next group's.
    size_t at = 0;
    // Counts the controls seen so far whenever a group is allocated. Groups may open only after 0,
    // 8 or 14 controls, the sums of the group sizes before them, so a control added late or early
    // shows up here.
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k] == "m" + std::to_string(misc_slot::add_value_item)) {
            ++at;
        } else if (order[k] == "u" + std::to_string(ugui_slot::alloc_menu)) {
            EXPECT_TRUE(at == 0 || at == 8 || at == 14) << "a group opened after control " << at;
        }
    }
}

TEST_F(SelectionTuningPanel, TheEntryHandsTheBuilderToTheDeveloperMenu) {
    // Comparing the whole list also proves that the entry registers the callback exactly once.
    EXPECT_EQ(handed_, (std::vector<uint32_t>{cell(slct::slct_buildTuningPanel_offset)}));
}

} // namespace
} // namespace selection_tuning_panel_test
