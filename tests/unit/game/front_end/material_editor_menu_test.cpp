// The material editor's window from the synthetic image, built against a toolkit of spies
// (ugui's slots hand out records from the heap) with the program's utility module making
// the value rows, and spies for ggui, scen and cara: the rows of each group in both modes
// read back from the toolkit's calls (titles, kinds, flags, ranges, variables, callbacks),
// the records the module keeps, the choosers' starting values and the four choosers
// applied once at build time (stood in here, so that what they see can be logged).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "game/car/car.h"
#include "material_editor_world.h"

namespace front_end_test {
namespace material_editor_menu_test {
namespace {

namespace cara_slot = game::car::car::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scen = game::world::scene;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;

constexpr uint32_t ugui_tag = four_cc("ugui"), ggui = four_cc("ggui"), cara = four_cc("cara");
// Junk for the upper half of the pool indices the toolkit returns. Index 3 comes back as
// 0x5A5A0003, so a builder that forgets to cut it down to its low half asks for a record far
// outside the pool and its rows no longer match.
constexpr uint32_t index_junk = 0x5A5A0000u;
// Stands for a row whose callback was never set. It differs from 0, which is what a callback set
// to a null address would read back as.
constexpr uint32_t none = ~0u;

/// A chooser applied at build time: which, with the value record, what the record showed
/// and the model id the module held at that moment.
struct Applied {
    uint32_t routine;
    uint32_t value;
    float shown;
    int32_t model;
    bool operator==(const Applied&) const = default;
};
// What the stood-in choosers write to. The image base is kept here because they need it to find
// the module's state.
struct Log {
    uint32_t image = 0;
    std::vector<Applied> applied;
};
Log& log() {
    static Log l;
    return l;
}
// One instance per routine offset: the template argument is how a shared body knows which chooser
// it stands for.
template <uint32_t Routine>
void applied(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t value = game::kit::Arguments(rdram, ctx).word(0);
    // Both values are read while the call runs. The model id in particular changes around the
    // build, and reading it afterwards would not show what the chooser found.
    log().applied.push_back({Routine, value, game::kit::guest_f32(rdram, value + ugui::slider::shown_value),
                             game::kit::guest_s32(rdram, log().image + medt_state::model)});
}

/// One row as the toolkit's calls built it; offsets are the module image's.
struct Row {
    uint32_t title;
    char kind; // 'v' value row, 'b' button row
    uint32_t value_title = 0;
    uint32_t flags = 0;
    float min = 0, max = 0;
    float initial = NAN; // a row bound to a variable starts at its value: not compared
    uint32_t variable = 0;
    uint32_t callback = none;
    // Written out because of the initial value: NaN never equals itself, so a defaulted comparison
    // would fail for two rows that both leave it open. Here two NaNs match, and a NaN against a
    // number does not.
    bool operator==(const Row& o) const {
        const bool same_initial = (std::isnan(initial) && std::isnan(o.initial)) || initial == o.initial;
        return title == o.title && kind == o.kind && value_title == o.value_title && flags == o.flags && min == o.min &&
               max == o.max && same_initial && variable == o.variable && callback == o.callback;
    }
};
// Lets gtest print a failing row readably, with offsets and flags in hex as in the expectations
// and the range in decimal.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << std::hex << "{title 0x" << r.title << " " << r.kind << " value title 0x" << r.value_title
               << " flags 0x" << r.flags << std::dec << " " << r.min << ".." << r.max << " from " << r.initial
               << std::hex << " variable 0x" << r.variable << " callback 0x" << r.callback << "}";
}
/// A value row of the utility module's builder: titled like its item, bound to a variable.
Row value_row(uint32_t title, uint32_t flags, float min, float max, uint32_t variable, uint32_t callback = none) {
    // The title goes in twice, for the item and for its value record. The initial value stays NaN,
    // the same mark groups() gives a row that is bound to a variable.
    return {title, 'v', title, flags, min, max, NAN, variable, callback};
}
/// A chooser: its own value title (0 none), bound to no variable.
Row chooser(uint32_t title, uint32_t value_title, uint32_t flags, float min, float max, float initial,
            uint32_t callback) {
    // The initial value is given explicitly, since no variable supplies it, and the variable is 0.
    return {title, 'v', value_title, flags, min, max, initial, 0, callback};
}
Row button_row(uint32_t title, uint32_t callback) {
    // The fields a button has no use for keep the defaults that a row without a value record reads
    // back with.
    return {title, 'b', 0, 0, 0, 0, NAN, 0, callback};
}

// One group of the window: the image offset of its title and its rows from top to bottom.
struct Group {
    uint32_t title;
    std::vector<Row> rows;
};

// Fixture for the window's builder. The toolkit's spies hand out records and store the few fields
// the builder or the tests read again; everything else is recovered afterwards from the logged
// calls by groups(), and compared with rows written out by hand.
class MaterialEditorMenu : public MaterialEditorWorld {
protected:
    // The program's utility module makes the value rows. The state's own start-up is not
    // under test, and the four choosers applied at build time are logged.
    MaterialEditorMenu() : MaterialEditorWorld({four_cc("misc")}) {
        const uint32_t tag = medt::module.tag();
        enter_bare();
        const std::vector<game::sections::ModulePlacedFunction> stand_ins = {
            {tag, medt::medt_shutdown_offset, medt_does_nothing},
            {tag, medt::medt_chooseModel_offset, applied<medt::medt_chooseModel_offset>},
            {tag, medt::medt_chooseEnvironment_offset, applied<medt::medt_chooseEnvironment_offset>},
            {tag, medt::medt_chooseTerrain_offset, applied<medt::medt_chooseTerrain_offset>},
            {tag, medt::medt_chooseColorTarget_offset, applied<medt::medt_chooseColorTarget_offset>}};
        module_stand_ins_.insert(module_stand_ins_.end(), stand_ins.begin(), stand_ins.end());
    }

    void SetUp() override {
        MaterialEditorWorld::SetUp();
        log() = Log{};
        // The ids each asset type offers: the texture sequences have none.
        medt_assets().counts = {{four_cc("QZMD"), 37},
                                {four_cc("QZTX"), 603},
                                {four_cc("QZEN"), 19},
                                {four_cc("QZTR"), 41},
                                {four_cc("QZTS"), 0}};
        // The toolkit answers as below, in place of the world's pools.
        std::erase_if(spy_behaviours(), [](const auto& b) { return b.first.first == ugui_tag; });
        test::spies::neighbour_behaviours()[ugui_tag] = [this](uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
            answer(rdram, ctx, slot);
        };
        // One zeroed block for two pools: the menu strips from its start, 4 bytes each, and the
        // groups' records from 0x100 on, 8 bytes each.
        records_ = zeroed(0x200);
        // The scene offers terrain 27 but no environment, since 0xFF reads as none. The tests can
        // tell from this whether a chooser started from a stored id or from the scene.
        ram.write_u8(scene_info_ + scen::scene_record::terrain_id, 27);
        ram.write_u8(scene_info_ + scen::scene_record::environment_id, 0xFF);

        load();
        log().image = image();
        // The load above ran outside car mode, so the car module is attached by hand for the test
        // that turns the mode on just before building.
        attach(cara, medt_state::car_module);
        // Every stored choice starts as none; a test sets the ones it wants to see win over the
        // scene.
        for (const uint32_t id : {medt_state::model, medt_state::environment, medt_state::terrain,
                                  medt_state::selected_texture, medt_state::colour_target_choice}) {
            set_s32(id, -1);
        }
        // Drops the calls made during load(), so that groups() and the counts see the build alone.
        spy_calls().clear();
    }

    /// The toolkit's answers the builder needs: pool indices with junk in their upper
    /// half, records by index, and a value record's flags and binding kept in it.
    void answer(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
        const game::kit::Arguments args(rdram, ctx);
        // Turns the index in word 0 into the address of a record in the pool that starts at the
        // given base.
        const auto record = [&](uint32_t base, uint32_t bytes) {
            const auto index = static_cast<int32_t>(args.word(0));
            EXPECT_GE(index, 0) << "the index is narrowed before the record is asked for";
            game::kit::return_unsigned(ctx, base + bytes * static_cast<uint32_t>(index));
        };
        switch (slot) {
        // Items, value records and groups are numbered separately, each from 0 in the order they
        // are asked for.
        case ugui_slot::alloc_button: game::kit::return_unsigned(ctx, index_junk | next_item_++); break;
        case ugui_slot::alloc_slider: game::kit::return_unsigned(ctx, index_junk | next_value_++); break;
        case ugui_slot::alloc_menu: game::kit::return_unsigned(ctx, index_junk | next_group_++); break;
        // The strip's index is fixed at 5, so the window's record is at a known address that is
        // not simply the start of the block.
        case ugui_slot::alloc_menu_strip: game::kit::return_unsigned(ctx, index_junk | 5); break;
        case ugui_slot::get_button: record(items_, item_bytes); break;
        case ugui_slot::get_slider: record(values_, value_bytes); break;
        case ugui_slot::get_menu: record(records_ + 0x100, 8); break;
        case ugui_slot::get_menu_strip: record(records_, 4); break;
        case ugui_slot::set_slider_flags:
            // Stored as a half word, the width groups() also cuts the logged flags to.
            game::kit::guest_put_u16(rdram, args.word(0) + ugui::slider::flags, static_cast<uint16_t>(args.word(1)));
            break;
        case ugui_slot::set_slider_value:
            // Word 3 is the initial value and goes into both the value and the shown value, so a
            // chooser applied straight after the binding finds the row's start in its record.
            game::kit::guest_word(rdram, args.word(0) + ugui::slider::value) = args.word(3);
            game::kit::guest_word(rdram, args.word(0) + ugui::slider::shown_value) = args.word(3);
            break;
        case ugui_slot::attach_slider:
            // The link from an item to its value record. The tests follow it later to check which
            // record belongs to which row.
            game::kit::guest_word(rdram, args.word(0) + ugui::button::slider) = args.word(1);
            break;
        default: break;
        }
    }

    // Stores a signed id by its bits, so -1 becomes 0xFFFFFFFF in the module's cell.
    void set_s32(uint32_t offset, int32_t value) { ram.write_u32(cell(offset), static_cast<uint32_t>(value)); }
    void build() { routine(medt::medt_buildMenu_offset); }
    // A global outside the module's image, so it is written at its own address and not through
    // cell(). It has to be set before build(), which makes its rows according to it.
    void set_car_mode(bool on) { ram.write_u32(medt::globals::editor_car_mode, on ? 1 : 0); }
    // The strip record for index 5, at 4 bytes a record.
    uint32_t window() const { return records_ + 4 * 5; }

    /// The module image's offset of an address in it, 0 for 0.
    uint32_t offset(uint32_t address) const { return address == 0 ? 0 : address - image(); }

    /// The window's groups and rows as the toolkit's calls built them.
    std::vector<Group> groups() {
        // The calls come in an order that differs from row to row, so they are first gathered by
        // record address and only then joined: group to items, item to value record. The order of
        // groups and rows is the order they were appended in, not the order they were allocated
        // in.
        std::vector<uint32_t> order;
        std::map<uint32_t, uint32_t> group_title, item_title, item_value;
        std::map<uint32_t, std::vector<uint32_t>> group_items;
        std::map<uint32_t, std::pair<uint32_t, uint32_t>> item_callback;
        std::map<uint32_t, Row> value;
        for (const SpyCall& c : calls_to(ugui_tag)) {
            switch (c.slot) {
            case ugui_slot::add_menu:
                EXPECT_EQ(c.word(0), window());
                order.push_back(c.word(1));
                break;
            case ugui_slot::set_menu_name: group_title[c.word(0)] = offset(c.word(1)); break;
            case ugui_slot::set_button_label: item_title[c.word(0)] = offset(c.word(1)); break;
            case ugui_slot::add_button: group_items[c.word(0)].push_back(c.word(1)); break;
            case ugui_slot::set_button_callback: item_callback[c.word(0)] = {c.word(1), offset(c.word(2))}; break;
            case ugui_slot::set_slider_flags: value[c.word(0)].flags = c.word(1) & 0xFFFF; break;
            case ugui_slot::set_slider_name: value[c.word(0)].value_title = offset(c.word(1)); break;
            case ugui_slot::set_slider_value: {
                // Words 1 to 3 are floats: minimum, maximum and initial value. Word 4 is the bound
                // variable's address, 0 for a chooser.
                Row& v = value[c.word(0)];
                v.min = c.single_word(1);
                v.max = c.single_word(2);
                v.initial = c.single_word(3);
                v.variable = offset(c.word(4));
                break;
            }
            case ugui_slot::set_slider_callback: value[c.word(0)].callback = offset(c.word(1)); break;
            case ugui_slot::attach_slider: item_value[c.word(0)] = c.word(1); break;
            default: break;
            }
        }
        std::vector<Group> out;
        for (const uint32_t g : order) {
            Group group{group_title[g], {}};
            for (const uint32_t item : group_items[g]) {
                // An item is taken for a button until a value record turns out to be attached to
                // it.
                Row row{item_title[item], 'b'};
                if (item_value.count(item) != 0) {
                    // Copies flags, range, variable and callback in one go. The title and kind are
                    // not known to the value record, so they are filled in from the item
                    // afterwards.
                    row = value[item_value[item]];
                    row.title = item_title[item];
                    row.kind = 'v';
                    // The builder's initial value for a bound row depends on what the variable
                    // held at the time, so it is blanked to match value_row().
                    if (row.variable != 0) {
                        row.initial = NAN;
                    }
                } else if (item_callback.count(item) != 0) {
                    EXPECT_EQ(item_callback[item].first, 3u) << "a button runs its routine when pressed";
                    row.callback = item_callback[item].second;
                }
                group.rows.push_back(row);
            }
            out.push_back(group);
        }
        return out;
    }

    /// The rows of every group but the first, the same in both modes.
    static std::vector<Group> later_groups() {
        using namespace medt_state;
        // The bare hex numbers below are offsets into the module's image: the 0x67xx to 0x69xx
        // ones are title strings, the 0x7Fxx ones variables.
        const uint32_t f = medt::menu_flags::float_shown, w = medt::menu_flags::whole_shown,
                       whole = medt::menu_flags::whole;
        const uint32_t light = medt::medt_applyLightDirection_offset, colour = medt::medt_editColorChanged_offset;
        Group colour_group{
            0x6738,
            {chooser(0x6740, 0, whole, 0, 9, 0, medt::medt_chooseColorTarget_offset),
             value_row(0x6748, f, -1, 1, light_direction, light),
             value_row(0x6750, f, -1, 1, light_direction + 4, light),
             value_row(0x6758, f, -1, 1, light_direction + 8, light), value_row(0x6760, f, 0, 1, light_ratio, colour),
             value_row(0x676C, f, 0, 1, edit_colour, colour), value_row(0x6770, f, 0, 1, edit_colour + 4, colour),
             value_row(0x6778, f, 0, 1, edit_colour + 8, colour), value_row(0x6780, f, 0, 1, edit_colour + 12, colour),
             button_row(0x6788, medt::medt_toggleEnvKey2_offset),
             chooser(0x6798, 0x67A4, f, 0, 1, 1, medt::medt_applyEnvKey3_offset),
             button_row(0x67B0, medt::medt_emptyButton_offset), button_row(0x67B8, medt::medt_queryEnvironment_offset),
             chooser(0x67C4, 0x67D0, f, 0.1f, 10000, 3000, medt::medt_applyKey7_offset),
             chooser(0x67DC, 0x67EC, whole, -1, 0, -1, medt::medt_chooseTextureLinks_offset)}};
        // The highest value for each of a cycle's eight combiner fields. Both cycles share the
        // list.
        const float maxima[8] = {8, 8, 16, 7, 7, 7, 7, 7};
        Group cycle_1{0x67FC, {}}, cycle_2{0x6864, {}};
        // Titles lie 12 bytes apart and fields 4 bytes apart, with the second cycle's eight fields
        // 32 bytes behind the first's. For k = 2, cycle 1 has the title 0x681C, the field at 8 and
        // the maximum 16; cycle 2 has the title 0x6884 and the field at 40.
        for (uint32_t k = 0; k < 8; ++k) {
            cycle_1.rows.push_back(value_row(0x6804 + 12 * k, w, 0, maxima[k], combiner_fields + 4 * k,
                                             medt::medt_applyCombinerField_offset));
            cycle_2.rows.push_back(value_row(0x686C + 12 * k, w, 0, maxima[k], combiner_fields + 32 + 4 * k,
                                             medt::medt_applyCombinerField_offset));
        }
        const uint32_t prim = medt::medt_applyPrimColor_offset, env = medt::medt_applyEnvColor_offset;
        // The first two rows have no callback. Then come two runs of four floats, for the
        // primitive and the environment colour, where every row of a run calls the same routine.
        Group material{0x68CC,
                       {value_row(0x68D4, f, 0, 1, combiner_k4), value_row(0x68D8, f, 0, 1, combiner_k5),
                        value_row(0x68DC, f, 0, 1, 0x7FB0, prim), value_row(0x68E4, f, 0, 1, 0x7FB4, prim),
                        value_row(0x68EC, f, 0, 1, 0x7FB8, prim), value_row(0x68F4, f, 0, 1, 0x7FBC, prim),
                        value_row(0x68FC, f, 0, 1, 0x7FC0, env), value_row(0x6904, f, 0, 1, 0x7FC4, env),
                        value_row(0x690C, f, 0, 1, 0x7FC8, env), value_row(0x6914, f, 0, 1, 0x7FCC, env),
                        value_row(0x691C, w, 0, 255, 0x7F54, medt::medt_applyTextureByte_offset)}};
        const uint32_t anim = medt::medt_applyTextureAnimation_offset;
        // The eight animation rows share one callback. The last two only write their variables and
        // have none.
        Group animation{0x6924,
                        {value_row(0x692C, f, 0, 1, 0x7F34, anim), value_row(0x6934, f, 0, 1, 0x7F3C, anim),
                         value_row(0x693C, f, -20, 20, 0x7F44, anim), value_row(0x6944, f, -20, 20, 0x7F4C, anim),
                         value_row(0x694C, f, 0, 1, 0x7F38, anim), value_row(0x6954, f, 0, 1, 0x7F40, anim),
                         value_row(0x695C, f, -20, 20, 0x7F48, anim), value_row(0x6964, f, -20, 20, 0x7F50, anim),
                         // No sequence ids: the row's maximum is -1.
                         value_row(0x696C, w, -1, -1, sequence_wanted),
                         value_row(0x6974, f, 0.1f, 60, sequence_speed)}};
        return {colour_group, cycle_1, cycle_2, material, animation};
    }

    /// The first group's rows; the model row only outside car mode.
    static Group scene_group(bool car_mode, float model, float environment, float terrain, float texture) {
        using namespace medt_state;
        const uint32_t f = medt::menu_flags::float_shown, w = medt::menu_flags::whole_shown,
                       whole = medt::menu_flags::whole;
        // The starting values passed in are the choosers' alone; the rows bound to variables do
        // not depend on them.
        Group g{0x6680,
                {value_row(0x6684, w, 0, 1, car_switch), value_row(0x668C, w, 0, 1, unread_switch),
                 value_row(0x6698, w, 0, 8, copies_wanted)}};
        // The model row sits fourth when it is there, so the group has 3 + 1 + 9 = 13 rows outside
        // car mode and 12 in it.
        if (!car_mode) {
            g.rows.push_back(chooser(0x66A0, 0x66AC, whole, 0, 36, model, medt::medt_chooseModel_offset));
        }
        const std::vector<Row> rest = {
            chooser(0x66B4, 0x66C0, whole, 0, 602, texture, medt::medt_chooseTexture_offset),
            chooser(0x66CC, 0x66D8, whole, 0, 18, environment, medt::medt_chooseEnvironment_offset),
            chooser(0x66E4, 0x66EC, whole, 0, 40, terrain, medt::medt_chooseTerrain_offset),
            button_row(0x66F4, medt::medt_rebuildTextureAnimations_offset),
            value_row(0x66FC, f, -1, 1, car_steer_input),
            value_row(0x6708, f, -220, 220, car_speed_input),
            value_row(0x6714, f, -10, 10, scroll_gain),
            value_row(0x6720, f, -10, 10, unread_value),
            value_row(0x672C, w, 0, 1, camera_mode)};
        g.rows.insert(g.rows.end(), rest.begin(), rest.end());
        return g;
    }

    // The sizes are asserted before any indexing. A failed assertion leaves only this function,
    // not the test that called it.
    static void expect_groups(const std::vector<Group>& seen, const std::vector<Group>& want) {
        ASSERT_EQ(seen.size(), want.size());
        for (size_t g = 0; g < want.size(); ++g) {
            // Adds the group's number to each failure inside, counted from 1 as the row numbers
            // are.
            SCOPED_TRACE(testing::Message() << "group " << g + 1);
            EXPECT_EQ(seen[g].title, want[g].title);
            ASSERT_EQ(seen[g].rows.size(), want[g].rows.size());
            for (size_t r = 0; r < want[g].rows.size(); ++r) {
                EXPECT_EQ(seen[g].rows[r], want[g].rows[r]) << "row " << r + 1;
            }
        }
    }

    /// The window's menu strips, then its groups' records.
    uint32_t records_ = 0;
    // The next free index of each pool. gtest makes a new fixture for each test, so they start
    // from 0 every time.
    uint32_t next_item_ = 0, next_value_ = 0, next_group_ = 0;
};

TEST_F(MaterialEditorMenu, OutsideCarModeTheWindowHoldsSixGroupsOfRowsUnderTheGuisTopMenu) {
    set_car_mode(false);
    set_s32(medt_state::model, 12);
    set_s32(medt_state::selected_texture, 434);
    // A stored terrain wins over the scene's 27, while the environment, stored nowhere, falls back
    // on the scene.
    set_s32(medt_state::terrain, 6);
    build();

    EXPECT_EQ(calls_to(ggui).size(), 1u);
    EXPECT_EQ(calls_to(ggui)[0].slot, ggui_slot::ensure_gui);
    const std::vector<SpyCall> strips = calls_to(ugui_tag, ugui_slot::add_strip);
    ASSERT_EQ(strips.size(), 1u);
    // The window is added to the strip that lies 0x10 into the GUI's record, the top menu.
    EXPECT_EQ(strips[0].word(0), gui_record_ + 0x10);
    EXPECT_EQ(strips[0].word(1), window());
    const std::vector<SpyCall> named = calls_to(ugui_tag, ugui_slot::set_menu_strip_name);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].word(0), window());
    EXPECT_EQ(ram.read_string(named[0].word(1)), "MATERIAL EDIT");
    EXPECT_EQ(ram.read_u32(cell(medt_state::menu)), window());

    // The scene byte of the environment is 0xFF: the chooser starts at -1.
    std::vector<Group> want = {scene_group(false, 12, -1, 6, 434)};
    for (const Group& g : later_groups()) {
        want.push_back(g);
    }
    expect_groups(groups(), want);
    EXPECT_TRUE(calls_to(cara).empty()) << "no car group outside car mode";
}

TEST_F(MaterialEditorMenu, InCarModeTheModelRowIsLeftOutTheScenesStartAt8And13AndTheCarsGroupFollows) {
    set_car_mode(true);
    build();

    // The model's 0 is not used, since its row is left out. Environment 8 and terrain 13 are fixed
    // starts: the scene record offers none and 27, so neither can have come from there.
    std::vector<Group> want = {scene_group(true, 0, 8, 13, -1)};
    for (const Group& g : later_groups()) {
        want.push_back(g);
    }
    const std::vector<Group> seen = groups();
    expect_groups(seen, want);
    EXPECT_EQ(seen[0].rows.size(), 12u);

    const std::vector<SpyCall> car = calls_to(cara);
    ASSERT_EQ(car.size(), 1u);
    EXPECT_EQ(car[0].slot, cara_slot::build_debug_page);
    EXPECT_EQ(car[0].word(0), window());
    // Checked over the calls to all neighbours, so nothing at all may follow the car's page in the
    // build.
    EXPECT_EQ(spy_calls().back().tag, cara) << "the car's group comes after group 6";
    for (const Applied& a : log().applied) {
        EXPECT_NE(a.routine, medt::medt_chooseModel_offset);
    }
}

TEST_F(MaterialEditorMenu, FourChoosersAreAppliedOnceWithTheirRecordsAndTheModelIdClearedFirst) {
    set_car_mode(false);
    set_s32(medt_state::model, 12);
    // The environment has two candidates, 4 stored and 9 in the scene, so the result shows which
    // has precedence. The terrain has only the scene's 27.
    set_s32(medt_state::environment, 4);
    ram.write_u8(scene_info_ + scen::scene_record::environment_id, 9);
    build();

    const uint32_t model_value = ram.read_u32(cell(medt_state::model_chooser_record));
    ASSERT_NE(model_value, 0u);
    // Fixes the number before the entries are indexed. The texture chooser is not among the four.
    ASSERT_EQ(log().applied.size(), 4u);
    // The model row's initial value is the id held before the build; the chooser finds -1,
    // so that it releases nothing.
    EXPECT_EQ(log().applied[0], (Applied{medt::medt_chooseModel_offset, model_value, 12.0f, -1}));
    EXPECT_EQ(log().applied[1].routine, medt::medt_chooseEnvironment_offset);
    EXPECT_EQ(log().applied[1].shown, 4.0f) << "a stored environment wins over the scene's";
    EXPECT_EQ(log().applied[2].routine, medt::medt_chooseTerrain_offset);
    EXPECT_EQ(log().applied[2].shown, 27.0f) << "no stored terrain: the scene's";
    EXPECT_EQ(log().applied[3].routine, medt::medt_chooseColorTarget_offset);
    // The colour target starts at 0 although the stored choice is -1.
    EXPECT_EQ(log().applied[3].shown, 0.0f);

    // Each is applied to its own row's record, the one attached to its item.
    std::map<uint32_t, uint32_t> attached; // value record -> item
    // Keyed by the value record, so that a record handed to a chooser can be looked up directly.
    for (const SpyCall& c : calls_to(ugui_tag, ugui_slot::attach_slider)) {
        attached[c.word(1)] = c.word(0);
    }
    std::set<uint32_t> records;
    for (const Applied& a : log().applied) {
        EXPECT_EQ(attached.count(a.value), 1u);
        records.insert(a.value);
    }
    // Four different records, so no two choosers were given the same row.
    EXPECT_EQ(records.size(), 4u);

    // The environment rows' records are kept, and the edit colour's and combiner rows' items.
    const auto item_of_title = [&](uint32_t title) {
        // Finds an item by the offset of its label and returns 0 when no row has it.
        for (const SpyCall& c : calls_to(ugui_tag, ugui_slot::set_button_label)) {
            if (c.word(1) == cell(title)) {
                return c.word(0);
            }
        }
        return 0u;
    };
    const auto value_of_item = [&](uint32_t item) { return ram.read_u32(item + ugui::button::slider); };
    EXPECT_EQ(ram.read_u32(cell(medt_state::env_value_3_record)), value_of_item(item_of_title(0x6798)));
    EXPECT_EQ(ram.read_u32(cell(medt_state::env_value_7_record)), value_of_item(item_of_title(0x67C4)));
    EXPECT_EQ(model_value, value_of_item(item_of_title(0x66A0)));
    // The light ratio's row comes first, then the four components of the edit colour, in the order
    // the module keeps their items.
    const uint32_t colour_titles[] = {0x6760, 0x676C, 0x6770, 0x6778, 0x6780};
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(ram.read_u32(cell(medt_state::colour_items + 4 * k)), item_of_title(colour_titles[k])) << k;
    }
    for (uint32_t i = 0; i < 16; ++i) {
        // Sixteen items in one array, eight for each cycle. Item 10 is the third of cycle 2:
        // 0x686C + 12 * 2 = 0x6884.
        const uint32_t title = (i < 8 ? 0x6804 : 0x686C) + 12 * (i % 8);
        EXPECT_EQ(ram.read_u32(cell(medt_state::combiner_items + 4 * i)), item_of_title(title)) << i;
    }
}

TEST_F(MaterialEditorMenu, EachChooserShapeMakesItsCallsInItsOwnOrder) {
    set_car_mode(false);
    // The record kept for the key-3 row is there before its flags are set.
    uint32_t kept_at_flags = 0;
    const uint32_t key_3_cell = cell(medt_state::env_value_3_record);
    // Replaces the handler for this one slot but still answers as before, so that the build goes
    // on unchanged. It then looks whether the kept cell already holds the record whose flags are
    // being set.
    spy_behaviours()[{ugui_tag, ugui_slot::set_slider_flags}] = [&](uint8_t* rdram, trelic_context* ctx) {
        answer(rdram, ctx, ugui_slot::set_slider_flags);
        if (kept_at_flags == 0 &&
            game::kit::guest_word(rdram, key_3_cell) == game::kit::Arguments(rdram, ctx).word(0)) {
            kept_at_flags = game::kit::guest_word(rdram, key_3_cell);
        }
    };
    build();
    EXPECT_NE(kept_at_flags, 0u);

    // The toolkit's calls for one row, from its item's title on.
    const std::vector<SpyCall> all = calls_to(ugui_tag);
    // A row runs from its own label call to the next item's label call.
    const auto row_calls = [&](uint32_t title) {
        std::vector<uint32_t> slots;
        bool in_row = false;
        for (const SpyCall& c : all) {
            if (c.slot == ugui_slot::set_button_label) {
                if (in_row) {
                    break;
                }
                in_row = c.word(1) == cell(title);
            }
            // The next item is allocated and looked up before it gets its label, so those two
            // calls would be counted at the end of this row. They are left out for every row.
            if (in_row && c.slot != ugui_slot::alloc_button && c.slot != ugui_slot::get_button) {
                slots.push_back(c.slot);
            }
        }
        return slots;
    };
    using S = std::vector<uint32_t>;
    // Short names, so that each sequence below fits on one line and the shapes can be compared by
    // eye.
    const uint32_t label = ugui_slot::set_button_label, add = ugui_slot::add_button, alloc = ugui_slot::alloc_slider,
                   get = ugui_slot::get_slider, flags = ugui_slot::set_slider_flags, name = ugui_slot::set_slider_name,
                   bind = ugui_slot::set_slider_value, callback = ugui_slot::set_slider_callback,
                   attach = ugui_slot::attach_slider;
    struct Case {
        uint32_t title;
        S calls;
    };
    const Case cases[] = {
        {0x66B4, S{label, add, alloc, get, flags, name, bind, callback, attach}}, // texture: the plain shape
        {0x66A0, S{label, add, alloc, get, flags, name, bind, callback, attach}}, // model
        {0x66CC, S{label, add, alloc, get, flags, name, callback, attach, bind}}, // environment: bound last
        {0x66E4, S{label, add, alloc, get, flags, name, callback, attach, bind}}, // terrain
        {0x6740, S{label, add, alloc, get, flags, bind, callback, attach}},       // colour target: untitled
        {0x6798, S{label, add, alloc, get, flags, name, bind, callback, attach}}, // key 3
        {0x66F4, S{label, ugui_slot::set_button_callback, add}},                  // a button: appended last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(row_calls(c.title), c.calls) << std::hex << c.title;
    }
}

} // namespace
} // namespace material_editor_menu_test
} // namespace front_end_test
