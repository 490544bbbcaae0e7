// The editor's window, its panels and the mode callbacks, built on the program's GUI
// toolkit: the records come from ugui's pools (labels in capitals, sliders bound to the
// state's fields with their ranges and callbacks), on the editor's test world with the
// program's ugui and the entry run without a track (a test publishes tdta's spy for one).
// The editor's own panel release runs and logs the panel's name as it found it, and the
// camera focus is spied, logging the handle. ggui's page start resets the toolkit's root
// as ggui does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "track_object_editor_world.h"

namespace track_object_editor_window_test {
namespace {

using namespace dev_tools_test;
namespace ugui = game::engine::gui_toolkit;
namespace ggui_slot = game::race::developer_menu::slot;
namespace tdta_slot = game::tracks::track_data::slot;

constexpr uint32_t tedt_tag = four_cc("tedt"), ugui_tag = four_cc("ugui"), ggui_tag = four_cc("ggui"),
                   tdta_tag = four_cc("tdta");

/// The name each panel had when the editor cleared it, in order.
std::vector<std::string>& cleared() {
    // The log is a function-local static because the release below is a plain function without
    // captures. It therefore outlives a test, and SetUp has to empty it.
    static std::vector<std::string> names;
    return names;
}

// The editor's own panel release, logging the panel's name as it found it.
void clear_panel_logged(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t panel = game::kit::Arguments(rdram, ctx).word(0);
    // A null panel is left out of the log, since there is no name to read, yet the call is still
    // passed on.
    if (panel != 0) {
        // The name is read before the release runs. That order lets a test tell a builder that
        // names its panel first from one that clears it first.
        cleared().push_back(guest_text(rdram, panel + ugui::menu::name, 30));
    }
    // The same context goes on to the real release, so it sees the arguments its caller set.
    tedt_clearPanel(rdram, ctx);
}

/// One row of a panel as the toolkit's records hold it.
struct Row {
    std::string label;
    uint32_t on_select = 0; // routine offset of a button row, else 0
    // The slider of a slider row: its label, flags, range, value, bound field, callback.
    std::string slider;
    uint32_t flags = 0;
    float min = 0, max = 0, value = 0;
    // Kept as an offset from the start of the editor's state, so it can be compared with the e::
    // constants whatever address the state has.
    uint32_t field = 0;
    // Also an offset, from the base of the editor's module.
    uint32_t on_change = 0;
    // Floats are compared exactly. That holds because the values used here, such as 0.25 or -0.75,
    // have exact binary forms.
    bool operator==(const Row&) const = default;
};
// Googletest prints a mismatched row through this operator. It has to stay in Row's namespace to
// be found. The stream is set back to decimal at the end so that later numbers aren't printed in
// hex.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.label << " select 0x" << std::hex << r.on_select << " slider '" << r.slider << "' flags 0x"
               << r.flags << std::dec << " " << r.min << ".." << r.max << " at " << r.value << " field 0x" << std::hex
               << r.field << " change 0x" << r.on_change << std::dec << "}";
}
// The zeroed slider part equals what rows_of leaves in a row whose item has no slider, so this
// also describes a slider row that got no slider.
Row button(const char* label, uint32_t routine) {
    return {label, routine, "", 0, 0, 0, 0, 0, 0};
}
// The select routine is 0: a slider row acts through its slider's callback.
Row slider(const char* label, const char* slider_label, uint32_t flags, float min, float max, float value,
           uint32_t field, uint32_t routine) {
    return {label, 0, slider_label, flags, min, max, value, field, routine};
}

class TrackObjectEditorWindow : public TrackObjectEditorWorld {
protected:
    TrackObjectEditorWindow() : TrackObjectEditorWorld({ugui_tag}) {
        module_stand_ins_ = {{tedt_tag, tedt::tedt_clearPanel_offset, clear_panel_logged},
                             {tedt_tag, tedt::tedt_focusCamera_offset, tedt_focus_logged}};
    }

    void SetUp() override {
        TrackObjectEditorWorld::SetUp();
        // Both logs are shared by the tests of this process, so entries from an earlier test are
        // dropped here.
        cleared().clear();
        focused_handles().clear();
        ugui_ = handle(ugui_tag);
        menu_record_ = gui_record_;
        // The page starts empty as ggui starts it: the toolkit's root and pools reset.
        spy_behaviours()[{ggui_tag, ggui_slot::ensure_gui}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The reset goes through the calling guest's own memory and context, and root() is
            // worked out when the page is opened. Each tedt_buildGui run thus begins with empty
            // pools, which the record counts below depend on.
            game::kit::GuestCall(rdram, ctx).word(root()).call_export(ugui_, ugui::slot::init);
        };
        call_slot(ugui_, ugui::slot::init, {root()});
        tdta_ = handle(tdta_tag);
        load(false);
        tedt_ = block_;
        // Emptied last, so that calls made while loading don't count towards a test's expected
        // number of calls.
        spy_calls().clear();
    }

    // Address of the word in the menu record that receives the window: after a build it holds the
    // window's address.
    uint32_t root() const { return menu_record_ + game::race::developer_menu::menu_record::top_menu; }
    // field(0) is the start of the editor's state, which rows_of subtracts to turn a bound address
    // back into an offset.
    uint32_t field(uint32_t offset) const { return cell(tedt::state::editor + offset); }
    // Adds the module base to a routine offset; rows_of does the reverse.
    uint32_t routine(uint32_t offset) const { return tedt::module.address_of(offset); }
    void set_s32(uint32_t f, int32_t v) { ram.write_u32(field(f), static_cast<uint32_t>(v)); }
    void set_f32(uint32_t f, float v) { ram.write_u32(field(f), bits(v)); }
    int32_t s32(uint32_t f) { return static_cast<int32_t>(ram.read_u32(field(f))); }
    float f32(uint32_t f) { return float_at(field(f)); }
    // Fills the editor's slot word for the track module. A test calls this before the code that
    // should find a track.
    void with_track() { ram.write_u32(tedt::slot_words::track_data, tdta_); }
    // Passes the words as guest arguments in the order given, then calls the routine at this
    // offset in the editor's module.
    void run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call(routine(offset));
    }
    std::string text_at(uint32_t address, uint32_t bytes) { return guest_text(rdram(), address, bytes); }
    // Takes the offset of a state word and returns the record address stored there, 0 if no record
    // was made.
    uint32_t panel(uint32_t c) { return ram.read_u32(cell(c)); }

    /// The rows of a panel, read back from its item slots and their sliders.
    std::vector<Row> rows_of(uint32_t panel_record) {
        std::vector<Row> rows;
        // The count is read as a signed halfword, so a negative one would give no rows rather than
        // a huge loop.
        const auto count = static_cast<int16_t>(ram.read_u16(panel_record + ugui::menu::button_count));
        for (int16_t i = 0; i < count; ++i) {
            // The panel holds 4-byte guest pointers to its items, so row 2 is read from buttons +
            // 8.
            const uint32_t item = ram.read_u32(panel_record + ugui::menu::buttons + 4 * static_cast<uint32_t>(i));
            Row row;
            row.label = text_at(item + ugui::button::label, ugui::button::label_bytes);
            const uint32_t select = ram.read_u32(item + ugui::button::on_select);
            // Zero is kept as zero. Subtracting the base from it would wrap to a large number and
            // hide that the row has no routine.
            row.on_select = select == 0 ? 0 : select - tedt::module.base();
            const uint32_t s = ram.read_u32(item + ugui::button::slider);
            // Without a slider the row keeps its defaults and so equals button(label, routine).
            if (s != 0) {
                row.slider = text_at(s + ugui::slider::name, 30);
                row.flags = ram.read_u16(s + ugui::slider::flags);
                row.min = float_at(s + ugui::slider::min_value);
                row.max = float_at(s + ugui::slider::max_value);
                row.value = float_at(s + ugui::slider::value);
                row.field = ram.read_u32(s + ugui::slider::bound_variable) - field(0);
                row.on_change = ram.read_u32(s + ugui::slider::on_change) - tedt::module.base();
            }
            rows.push_back(row);
        }
        return rows;
    }
    /// Records of a toolkit pool in use.
    int busy(const ugui::Pool& pool) {
        // The pool's base is relative to the toolkit's loaded image, so the image address is added
        // first.
        const uint32_t base = image_of(ugui_tag, ugui_) + pool.base;
        int n = 0;
        for (int32_t i = 0; i < pool.count; ++i) {
            // A record counts as in use when the halfword at its state offset isn't zero.
            n += ram.read_u16(base + pool.bytes * static_cast<uint32_t>(i) + pool.state) != 0 ? 1 : 0;
        }
        return n;
    }

    uint32_t ugui_ = 0, tdta_ = 0, tedt_ = 0, menu_record_ = 0;
};

namespace e = tedt::editor;
// Flag values of the sliders: rows with whole are bound to fields held as 32-bit integers, rows
// with fraction to fields held as floats.
constexpr uint32_t whole = 0x12, fraction = 0x11;

// Expected rows of the main menu. The last argument is the highest item index, the count less one:
// 5 items give a range of -1 to 4, and an empty list gives -1 to -1.
std::vector<Row> main_menu(bool track_row, bool riding, float last) {
    std::vector<Row> rows;
    // The camera row comes first when it is there, which moves the mode and selection rows down by
    // one.
    if (track_row) {
        rows.push_back(slider("CAMERA", "FLY/RUN", whole, 0, 1, riding ? 1.0f : 0.0f, e::camera_mode,
                              tedt::tedt_onCameraModeChanged_offset));
    }
    // The camera mode decides the range: 1 to 4 while flying, 7 to 8 while riding. The slider is
    // expected at the low end, so a test has to set the mode to match.
    rows.push_back(slider("MODE", riding ? "TRACK" : "ITEMS", whole, riding ? 7.0f : 1.0f, riding ? 8.0f : 4.0f,
                          riding ? 7.0f : 1.0f, e::mode, tedt::tedt_onModeChanged_offset));
    // -1 means that no item is selected, which is why the range begins below the first index.
    rows.push_back(slider("SELECT", "ITEM NO", whole, -1, last, -1, e::selected, tedt::tedt_onSelectionChanged_offset));
    rows.push_back(button("LOAD", tedt::tedt_loadFile_offset));
    rows.push_back(button("SAVE", tedt::tedt_saveFile_offset));
    return rows;
}

// Expected values are the defaults: 1 for the colours and the scale, 0 for the flag and the
// parameters. Other tests index these rows by position (2 is RED, 5 SCL, 6 FLAG, 8 P1, 9 P2), so a
// change of order has to be carried over to them.
std::vector<Row> marker_rows() {
    return {button("ADD", tedt::tedt_addMarker_offset),
            button("DELETE", tedt::tedt_deleteMarker_offset),
            slider("RED", "RED", fraction, 0, 1, 1, e::marker_red, tedt::tedt_setMarkerRed_offset),
            slider("GREEN", "GREEN", fraction, 0, 1, 1, e::marker_green, tedt::tedt_setMarkerGreen_offset),
            slider("BLUE", "BLUE", fraction, 0, 1, 1, e::marker_blue, tedt::tedt_setMarkerBlue_offset),
            slider("SCL", "SCL", fraction, 0, 500, 1, e::marker_scale, tedt::tedt_setMarkerScale_offset),
            slider("FLAG", "FLAG VALUE", whole, 0, 1, 0, e::marker_flag, tedt::tedt_updateMarkerLabel_offset),
            slider("P0", "P0", fraction, -1, 1, 0, e::marker_param_0, tedt::tedt_setMarkerParam0_offset),
            slider("P1", "P1", fraction, -1, 1, 0, e::marker_param_1, tedt::tedt_setMarkerParam1_offset),
            slider("P2", "P2", fraction, -1, 1, 0, e::marker_param_2, tedt::tedt_setMarkerParam2_offset)};
}

// The shape shared by the prop, power-up and letter panels. The kind slider is row 3, which the
// selection and mode tests rely on, and its expected value is the default kind 0.
std::vector<Row> item_rows(uint32_t add, uint32_t remove, uint32_t drop, const char* kind, const char* kind_slider,
                           float max, uint32_t f, uint32_t callback) {
    return {button("ADD", add), button("DELETE", remove), button("DROP", drop),
            slider(kind, kind_slider, whole, 0, max, 0, f, callback)};
}

TEST_F(TrackObjectEditorWindow, WindowOnTheRootHoldsTheMainMenuAndTheModePanelAndNoCameraRowWithoutATrack) {
    set_s32(e::camera_mode, 1); // no track: forced back to flying
    // The count is written straight into the state, without item records; the menu needs just the
    // number for its range.
    set_s32(e::item_count, 5);
    run(tedt::tedt_buildGui_offset);

    EXPECT_EQ(calls_to(ggui_tag, ggui_slot::ensure_gui).size(), 1u);
    const uint32_t window = panel(tedt::state::editor_window);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(ram.read_u32(root()), window);
    EXPECT_EQ(text_at(window + ugui::strip::name, 30), "TRACK EDIT");
    // The strip's order matters: the main menu is first and the mode's panel second.
    EXPECT_EQ(ram.read_u16(window + ugui::strip::menu_count), 2u);
    EXPECT_EQ(ram.read_u32(window + ugui::strip::menus), panel(tedt::state::menu_panel));
    EXPECT_EQ(ram.read_u32(window + ugui::strip::menus + 4), panel(tedt::state::mode_panel));

    EXPECT_EQ(s32(e::camera_mode), 0);
    const uint32_t menu = panel(tedt::state::menu_panel);
    EXPECT_EQ(text_at(menu + ugui::menu::name, 30), "MENU");
    EXPECT_EQ(rows_of(menu), main_menu(false, false, 4.0f)); // 5 items: -1..4
    // The kept sliders are the mode's and the selection's.
    EXPECT_EQ(ram.read_u32(cell(tedt::state::mode_slider)),
              ram.read_u32(ram.read_u32(menu + ugui::menu::buttons) + ugui::button::slider));
    EXPECT_EQ(ram.read_u32(cell(tedt::state::selection_slider)),
              ram.read_u32(ram.read_u32(menu + ugui::menu::buttons + 4) + ugui::button::slider));
    // The test sets no mode, so this also shows that the editor starts in mode 1.
    EXPECT_EQ(text_at(panel(tedt::state::mode_panel) + ugui::menu::name, 30), "MARKERS");
    EXPECT_EQ(rows_of(panel(tedt::state::mode_panel)), marker_rows());
}

TEST_F(TrackObjectEditorWindow, OverATrackTheCameraRowLeadsAndTheModeSliderFollowsTheCameraMode) {
    with_track();
    for (const int32_t riding : {0, 1}) {
        SCOPED_TRACE(riding);
        set_s32(e::camera_mode, riding);
        // Set along with the camera mode, because main_menu expects the slider at 7 when riding
        // and at 1 when flying.
        set_s32(e::mode, riding != 0 ? 7 : 1);
        // An empty list gives the selection slider the range -1 to -1.
        set_s32(e::item_count, 0);
        run(tedt::tedt_buildGui_offset);
        EXPECT_EQ(rows_of(panel(tedt::state::menu_panel)), main_menu(true, riding != 0, -1.0f));
    }
}

TEST_F(TrackObjectEditorWindow, EachModeFillsItsPanelAndRebuildingLeavesOneSetOfRows) {
    struct Case {
        int32_t mode;
        const char* name; // "" for a mode without a panel
        std::vector<Row> rows;
    };
    // Modes 7 and 8 have a named panel without rows, while 5, 6 and the values outside 1 to 8 have
    // no panel at all. The two kinds differ in the number of clears expected below.
    const std::vector<Case> cases = {
        {1, "MARKERS", marker_rows()},
        {2, "PROPS",
         item_rows(tedt::tedt_addProp_offset, tedt::tedt_deleteProp_offset, tedt::tedt_dropProp_offset, "PROP KIND",
                   "PROP KIND", 3, e::prop_kind, tedt::tedt_setPropKind_offset)},
        {3, "PICKUPS",
         item_rows(tedt::tedt_addPowerUp_offset, tedt::tedt_deletePowerUp_offset, tedt::tedt_dropPowerUp_offset, "KIND",
                   "KIND", 12, e::power_up_kind, tedt::tedt_updatePowerUpLabel_offset)},
        {4, "LETTERS",
         item_rows(tedt::tedt_addLetter_offset, tedt::tedt_deleteLetter_offset, tedt::tedt_dropLetter_offset, "LETTER",
                   "LETTER", 5, e::letter_kind, tedt::tedt_updateLetterLabel_offset)},
        {5, "", {}},
        {6, "", {}},
        {7, "RIDE A", {}},
        {8, "RIDE B", {}},
        {0, "", {}},
        {9, "", {}},
        {-1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        set_s32(e::mode, c.mode);
        // Emptied for each case so that the number of clears belongs to this build alone.
        cleared().clear();
        run(tedt::tedt_buildGui_offset);
        const uint32_t mode_panel = panel(tedt::state::mode_panel);
        // A mode without a panel leaves the record as the pool hands it out (it keeps the
        // name its last user gave it): nothing names, clears or fills it.
        if (*c.name != 0) {
            EXPECT_EQ(text_at(mode_panel + ugui::menu::name, 30), c.name);
        }
        EXPECT_EQ(rows_of(mode_panel), c.rows);
        // The menu is cleared once; a panel builder clears its panel once.
        EXPECT_EQ(cleared().size(), std::string(c.name).empty() ? 1u : 2u);

        // Taken after the first build as the level that a rebuild must return to. In mode 2 the
        // rows need 4 + 4 = 8 items and 2 + 1 = 3 sliders; a builder that didn't release its old
        // rows would end up higher.
        const int items = busy(ugui::button_pool), sliders = busy(ugui::slider_pool);
        if (!std::string(c.name).empty()) {
            // Only modes with a named panel get here, so the last branch stands for mode 8.
            const uint32_t builder = c.mode == 1   ? tedt::tedt_buildMarkerPanel_offset
                                     : c.mode == 2 ? tedt::tedt_buildPropPanel_offset
                                     : c.mode == 3 ? tedt::tedt_buildPowerUpPanel_offset
                                     : c.mode == 4 ? tedt::tedt_buildLetterPanel_offset
                                     : c.mode == 7 ? tedt::tedt_buildPanel7_offset
                                                   : tedt::tedt_buildPanel8_offset;
            run(builder);
            // A rebuild that appended its rows would show 8 rows here in mode 2 instead of 4.
            EXPECT_EQ(rows_of(mode_panel), c.rows);
            EXPECT_EQ(busy(ugui::button_pool), items);
            EXPECT_EQ(busy(ugui::slider_pool), sliders);
        }
        // The main menu refilled in place: the same rows, no more records taken.
        run(tedt::tedt_buildMainMenu_offset);
        EXPECT_EQ(busy(ugui::button_pool), items);
        EXPECT_EQ(busy(ugui::slider_pool), sliders);
    }
}

TEST_F(TrackObjectEditorWindow, BuildersNameThePanelBeforeOrAfterClearingItAndTheMarkerPanelStaysEmptyOnTheTrack) {
    // Mode 2 leaves the panel named PROPS. If the letter builder cleared before naming, the log
    // would begin with PROPS instead of LETTERS.
    set_s32(e::mode, 2);
    run(tedt::tedt_buildGui_offset);
    cleared().clear();
    // The item panels and the pages are named first, then cleared.
    run(tedt::tedt_buildLetterPanel_offset);
    run(tedt::tedt_buildPanel7_offset);
    // The marker panel is cleared first, then named: riding the track it keeps its old name, empty.
    set_s32(e::camera_mode, 1);
    run(tedt::tedt_buildMarkerPanel_offset);
    // The third entry is the marker builder's clear: it still finds the name from the page built
    // just before.
    EXPECT_EQ(cleared(), (std::vector<std::string>{"LETTERS", "RIDE A", "RIDE A"}));
    const uint32_t mode_panel = panel(tedt::state::mode_panel);
    EXPECT_EQ(text_at(mode_panel + ugui::menu::name, 30), "RIDE A");
    EXPECT_TRUE(rows_of(mode_panel).empty());
    // Flying again, the same builder goes on to name the panel. Its clear still logs the old name,
    // which shows that the naming comes afterwards.
    set_s32(e::camera_mode, 0);
    run(tedt::tedt_buildMarkerPanel_offset);
    EXPECT_EQ(cleared().back(), "RIDE A");
    EXPECT_EQ(text_at(mode_panel + ugui::menu::name, 30), "MARKERS");
}

TEST_F(TrackObjectEditorWindow, SlidersStartAtTheirBoundFieldsAndTheSelectionRangeFollowsTheCount) {
    // These values differ from the defaults 1, 0 and 0, so a slider that started at a default
    // instead of its bound field would fail.
    set_f32(e::marker_red, 0.25f);
    set_s32(e::marker_flag, 1);
    set_f32(e::marker_param_2, -0.75f);
    set_s32(e::item_count, 5);
    run(tedt::tedt_buildGui_offset);
    const std::vector<Row> rows = rows_of(panel(tedt::state::mode_panel));
    ASSERT_EQ(rows.size(), 10u);
    // Rows 2, 6 and 9 are RED, FLAG and P2. The flag is an integer field, but its slider holds it
    // as the float 1.0.
    EXPECT_EQ(rows[2].value, 0.25f);
    EXPECT_EQ(rows[6].value, 1.0f);
    EXPECT_EQ(rows[9].value, -0.75f);

    const uint32_t selection = ram.read_u32(cell(tedt::state::selection_slider));
    EXPECT_EQ(float_at(selection + ugui::slider::max_value), 4.0f);
    const int items = busy(ugui::button_pool);
    set_s32(e::item_count, 6); // an item added
    run(tedt::tedt_buildMainMenu_offset);
    // The slider's address is read again from the state, since the rebuild may hand out another
    // record. Six items move the top of the range from 4 to 5.
    EXPECT_EQ(float_at(ram.read_u32(cell(tedt::state::selection_slider)) + ugui::slider::max_value), 5.0f);
    EXPECT_EQ(rows_of(panel(tedt::state::menu_panel)).size(), 4u);
    // The menu still has 4 rows, so refilling it for the new range must leave the number of items
    // in use as it was.
    EXPECT_EQ(busy(ugui::button_pool), items);
}

TEST_F(TrackObjectEditorWindow, CameraModeWithoutATrackFliesAndOnATrackRidesFromItsStart) {
    run(tedt::tedt_buildGui_offset);
    // The toolkit wrote 1 into the bound camera mode; there is no track.
    set_s32(e::camera_mode, 1);
    // The window was built without a track and has no camera row, so a zeroed block plays the
    // camera slider that the callback receives.
    const uint32_t camera = alloc(72);
    ram.fill(camera, 72, 0);
    // The slider shows 1, as it would after the user moved it. The callback has to put both this
    // and the bound field back to 0.
    ram.write_u32(camera + ugui::slider::shown_value, bits(1.0f));
    run(tedt::tedt_onCameraModeChanged_offset, {camera});
    EXPECT_EQ(s32(e::camera_mode), 0);
    EXPECT_EQ(float_at(camera + ugui::slider::shown_value), 0.0f);
    EXPECT_EQ(s32(e::mode), 1);
    // Comes from the built menu, not from the block above. The callback changes its range, and the
    // same address is used again in the second half of the test.
    const uint32_t mode_slider = ram.read_u32(cell(tedt::state::mode_slider));
    EXPECT_EQ(float_at(mode_slider + ugui::slider::min_value), 1.0f);
    EXPECT_EQ(float_at(mode_slider + ugui::slider::max_value), 4.0f);
    EXPECT_EQ(text_at(camera + ugui::slider::name, 30), "FLY");
    EXPECT_EQ(text_at(mode_slider + ugui::slider::name, 30), "MARKERS");
    EXPECT_EQ(text_at(panel(tedt::state::mode_panel) + ugui::menu::name, 30), "MARKERS");
    // Without a track the callback mustn't ask the track module for a start position.
    EXPECT_TRUE(calls_to(tdta_tag, tdta_slot::init_pos).empty());

    with_track();
    // Stands in for the track module by writing a point through the third argument. The three
    // distinct numbers show that each coordinate lands in its own place in the editor's position.
    spy_behaviours()[{tdta_tag, tdta_slot::cursor_to_world}] = [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t point = game::kit::Arguments(rdram, ctx).word(2);
        game::kit::guest_put_f32(rdram, point, 310.5f);
        game::kit::guest_put_f32(rdram, point + 4, -42.25f);
        game::kit::guest_put_f32(rdram, point + 8, 7.0f);
    };
    // Writes two angles through the second and third arguments. They must arrive in the yaw and
    // the pitch, in that order.
    spy_behaviours()[{tdta_tag, tdta_slot::smooth_heading}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        game::kit::guest_put_f32(rdram, args.word(1), 1.5f);
        game::kit::guest_put_f32(rdram, args.word(2), -0.125f);
    };
    // The same change again, now with a track: the request to ride is kept.
    set_s32(e::camera_mode, 1);
    run(tedt::tedt_onCameraModeChanged_offset, {camera});
    const auto reset = calls_to(tdta_tag, tdta_slot::init_pos);
    ASSERT_EQ(reset.size(), 1u);
    // The locator that is reset to the start must be the one the world point is then worked out
    // from.
    EXPECT_EQ(reset[0].word(0), field(e::track_locator));
    const auto point = calls_to(tdta_tag, tdta_slot::cursor_to_world);
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point[0].word(1), field(e::track_locator));
    EXPECT_EQ(point[0].word(2), field(e::position));
    EXPECT_EQ(point[0].word(3), 0u);
    EXPECT_EQ(floats_at(field(e::position), 3), (std::vector<float>{310.5f, -42.25f, 7.0f}));
    EXPECT_EQ(f32(e::yaw), 1.5f);
    EXPECT_EQ(f32(e::pitch), -0.125f);
    EXPECT_EQ(s32(e::camera_mode), 1);
    // The mode moves from 1 to 7 by itself, since 1 is outside the riding range of 7 to 8.
    EXPECT_EQ(s32(e::mode), 7);
    EXPECT_EQ(float_at(mode_slider + ugui::slider::min_value), 7.0f);
    EXPECT_EQ(float_at(mode_slider + ugui::slider::max_value), 8.0f);
    EXPECT_EQ(float_at(mode_slider + ugui::slider::value), 7.0f);
    EXPECT_EQ(text_at(camera + ugui::slider::name, 30), "ON TRACK");
    EXPECT_EQ(text_at(mode_slider + ugui::slider::name, 30), "RIDE A");
    EXPECT_EQ(text_at(panel(tedt::state::mode_panel) + ugui::menu::name, 30), "RIDE A");
    EXPECT_EQ(s32(e::item_count), 0);
}

TEST_F(TrackObjectEditorWindow, ModeChangeResetsEveryEditValueAndGivesTheSelectionTheListsRange) {
    run(tedt::tedt_buildGui_offset);
    // The prop count is a byte in the state. The callback copies it into the item count, and 5
    // props give a selection range of -1 to 4.
    ram.write_u8(field(e::prop_count), 5);
    // The edit values are first moved off their defaults, so a reset that missed one of those
    // checked below would show.
    set_s32(e::selected, 3);
    set_f32(e::marker_green, 0.5f);
    set_f32(e::marker_param_1, 0.5f);
    set_s32(e::marker_flag, 1);
    set_s32(e::letter_kind, 4);
    set_s32(e::prop_kind, 2);
    set_s32(e::mode, 2);
    const uint32_t mode_slider = ram.read_u32(cell(tedt::state::mode_slider));
    // The callback gets the mode slider itself, because it also writes the mode's label into it.
    run(tedt::tedt_onModeChanged_offset, {mode_slider});
    EXPECT_EQ(s32(e::selected), -1);
    EXPECT_EQ(s32(e::item_count), 5);
    EXPECT_EQ(f32(e::marker_green), 1.0f);
    EXPECT_EQ(f32(e::marker_param_1), 0.0f);
    EXPECT_EQ(s32(e::marker_flag), 0);
    EXPECT_EQ(s32(e::letter_kind), 0);
    const uint32_t selection = ram.read_u32(cell(tedt::state::selection_slider));
    EXPECT_EQ(float_at(selection + ugui::slider::min_value), -1.0f);
    EXPECT_EQ(float_at(selection + ugui::slider::max_value), 4.0f);
    EXPECT_EQ(float_at(selection + ugui::slider::value), -1.0f);
    EXPECT_EQ(text_at(mode_slider + ugui::slider::name, 30), "PROPS");
    const std::vector<Row> rows = rows_of(panel(tedt::state::mode_panel));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].label, "PROP KIND");
    // The prop kind was 2 before the call. A slider at 0 shows that the values are reset before
    // the panel is built; in the other order it would start at 2.
    EXPECT_EQ(rows[3].value, 0.0f);

    // Modes 5 and 6 and modes outside 1..8 only reset: no count, label or panel changes.
    for (const int32_t m : {5, 6, 0, 9}) {
        SCOPED_TRACE(m);
        // The count of 5 and the label PROPS are left from mode 2 above. The selection and the red
        // value are changed again on each pass, so each mode has to reset them itself.
        set_s32(e::mode, m);
        set_s32(e::selected, 2);
        set_f32(e::marker_red, 0.5f);
        cleared().clear();
        run(tedt::tedt_onModeChanged_offset, {mode_slider});
        EXPECT_EQ(s32(e::selected), -1);
        EXPECT_EQ(f32(e::marker_red), 1.0f);
        EXPECT_EQ(s32(e::item_count), 5);
        EXPECT_EQ(text_at(mode_slider + ugui::slider::name, 30), "PROPS");
        EXPECT_TRUE(cleared().empty());
    }
    // An empty list after one of 5: the maximum has to fall to 0 - 1 = -1, and the count of 5
    // mustn't remain.
    set_s32(e::mode, 4); // no letters
    run(tedt::tedt_onModeChanged_offset, {mode_slider});
    EXPECT_EQ(float_at(selection + ugui::slider::max_value), -1.0f);
    EXPECT_EQ(s32(e::item_count), 0);
}

TEST_F(TrackObjectEditorWindow, SelectingAnItemLoadsItsValuesFocusesItAndRebuildsThePanel) {
    run(tedt::tedt_buildGui_offset);
    const uint32_t markers = ram.read_u32(cell(tedt::state::marker_records));
    // Records lie one after another, so marker 3 starts three record sizes into the list.
    const uint32_t marker = markers + 3 * tedt::marker::bytes;
    put_floats(marker + tedt::marker::params, {0.5f, -0.25f, 0.125f});
    put_floats(marker + tedt::marker::colour, {0.75f, 0.0f, 0.5f});
    put_floats(marker + tedt::marker::scale, {2.5f});
    ram.write_u8(marker + tedt::marker::flag, 1);
    // The handles are 4-byte words, so the one for marker 3 is at offset 12. The number 17 differs
    // from the index 3, which shows that the focus gets the handle and not the index.
    ram.write_u32(ram.read_u32(cell(tedt::state::marker_handles)) + 12, 17);
    set_s32(e::selected, 3);
    // The slider argument is 0: the callback takes the selection from the bound field that was set
    // just above.
    run(tedt::tedt_onSelectionChanged_offset, {0});
    EXPECT_EQ(f32(e::marker_red), 0.75f);
    EXPECT_EQ(f32(e::marker_green), 0.0f);
    EXPECT_EQ(f32(e::marker_blue), 0.5f);
    EXPECT_EQ(f32(e::marker_scale), 2.5f);
    EXPECT_EQ(s32(e::marker_flag), 1);
    EXPECT_EQ(floats_at(field(e::marker_param_0), 3), (std::vector<float>{0.5f, -0.25f, 0.125f}));
    EXPECT_EQ(focused_handles(), std::vector<int32_t>{17});
    const std::vector<Row> rows = rows_of(panel(tedt::state::mode_panel));
    ASSERT_EQ(rows.size(), 10u);
    // The new sliders start at the loaded values, so the record must be read before the panel is
    // rebuilt.
    EXPECT_EQ(rows[2].value, 0.75f);
    EXPECT_EQ(rows[5].value, 2.5f);
    EXPECT_EQ(rows[8].value, -0.25f);

    // Deselecting brings the defaults back and must not focus the camera; the log keeps its single
    // entry.
    set_s32(e::selected, -1);
    run(tedt::tedt_onSelectionChanged_offset, {0});
    EXPECT_EQ(f32(e::marker_red), 1.0f);
    EXPECT_EQ(f32(e::marker_scale), 1.0f);
    EXPECT_EQ(f32(e::marker_param_0), 0.0f);
    EXPECT_EQ(s32(e::marker_flag), 0);
    EXPECT_EQ(focused_handles().size(), 1u);

    // The kinds: a prop's byte, a power-up's and a letter's word.
    struct Case {
        int32_t mode;
        tedt::ObjectList list;
        uint32_t kind_field;
        const char* panel_name;
    };
    const Case cases[] = {{2, tedt::props, e::prop_kind, "PROPS"},
                          {3, tedt::power_ups, e::power_up_kind, "PICKUPS"},
                          {4, tedt::letters, e::letter_kind, "LETTERS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const uint32_t records = ram.read_u32(cell(c.list.records));
        // A prop's kind is a byte inside its record, while the power-ups and letters share a
        // record size and keep theirs in the first word.
        if (c.mode == 2) {
            ram.write_u8(records + 1 * tedt::prop::bytes + tedt::prop::kind, 3);
        } else {
            ram.write_u32(records + 1 * tedt::pickup::bytes, c.mode == 3 ? 11u : 5u);
        }
        // Item 1 has its handle at offset 4. The values 32, 33 and 34 differ by mode, so reading
        // another list's handles would be noticed.
        ram.write_u32(ram.read_u32(cell(c.list.handles)) + 4, 30u + static_cast<uint32_t>(c.mode));
        // The mode is written without running its callback, so the selection callback has to
        // choose the list and the panel from this field.
        set_s32(e::mode, c.mode);
        set_s32(e::selected, 1);
        focused_handles().clear();
        run(tedt::tedt_onSelectionChanged_offset, {0});
        EXPECT_EQ(s32(c.kind_field), c.mode == 2 ? 3 : (c.mode == 3 ? 11 : 5));
        EXPECT_EQ(focused_handles(), std::vector<int32_t>{30 + c.mode});
        EXPECT_EQ(text_at(panel(tedt::state::mode_panel) + ugui::menu::name, 30), c.panel_name);
        // Row 3 is the kind slider in these three panels, and it must start at the kind just
        // loaded.
        EXPECT_EQ(rows_of(panel(tedt::state::mode_panel))[3].value, s32(c.kind_field));
        set_s32(e::selected, -1);
        run(tedt::tedt_onSelectionChanged_offset, {0});
        EXPECT_EQ(s32(c.kind_field), 0);
    }
}

TEST_F(TrackObjectEditorWindow, AnExhaustedPoolLeavesRowsOutAndNoRecordPastThePool) {
    // Every item taken before the page is built (the toolkit then answers its pool's
    // size): the window and panels come, their rows do not, and the callbacks skip the
    // sliders the menu could not make.
    spy_behaviours()[{ggui_tag, ggui_slot::ensure_gui}] = [](uint8_t*, trelic_context*) {};
    // Each call takes one item. The answer is narrowed to a signed halfword and reaches the pool's
    // size once no record is left, which ends the loop. The page start was replaced with an empty
    // one above because a reset would give the items back.
    while (static_cast<int16_t>(call_slot(ugui_, ugui::slot::alloc_button).v0) < ugui::button_pool.count) {
    }
    run(tedt::tedt_buildGui_offset);
    ASSERT_NE(panel(tedt::state::menu_panel), 0u);
    EXPECT_TRUE(rows_of(panel(tedt::state::menu_panel)).empty());
    EXPECT_TRUE(rows_of(panel(tedt::state::mode_panel)).empty());
    // These words must be 0 rather than the address of a record beyond the pool, as the mode
    // callback uses them.
    EXPECT_EQ(ram.read_u32(cell(tedt::state::mode_slider)), 0u);
    EXPECT_EQ(ram.read_u32(cell(tedt::state::selection_slider)), 0u);
    // A row that gets no item mustn't take a slider either.
    EXPECT_EQ(busy(ugui::slider_pool), 0);
    ram.write_u8(field(e::letter_count), 3);
    set_s32(e::mode, 4);
    // Neither kept slider exists and the argument is 0, yet the count must still follow the list.
    run(tedt::tedt_onModeChanged_offset, {0});
    EXPECT_EQ(s32(e::item_count), 3);

    // Items to spare but no slider: the rows stand without their controls.
    call_slot(ugui_, ugui::slot::init, {root()});
    while (static_cast<int16_t>(call_slot(ugui_, ugui::slot::alloc_slider).v0) < ugui::slider_pool.count) {
    }
    run(tedt::tedt_buildGui_offset);
    const std::vector<Row> rows = rows_of(panel(tedt::state::mode_panel));
    ASSERT_EQ(rows.size(), 4u);
    // The row keeps its label but has neither a routine nor a slider, which is just what button
    // builds with routine 0.
    EXPECT_EQ(rows[3], button("LETTER", 0));
    EXPECT_EQ(rows_of(panel(tedt::state::menu_panel)).size(), 4u);
    EXPECT_EQ(ram.read_u32(cell(tedt::state::mode_slider)), 0u);
}

// Googletest matches a death test against the child's stderr, while this message goes to stdout,
// so stdout is pointed at stderr first.
void stdout_to_stderr() {
    // Flushed before the switch: text still buffered would otherwise come out on stderr and break
    // a pattern anchored at both ends.
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using TrackObjectEditorWindowDeathTest = TrackObjectEditorWindow;

TEST_F(TrackObjectEditorWindowDeathTest, AModeIndexOutsideItsTableIsReportedThroughTheSwitchError) {
    // In this style the child runs the test binary anew and goes through this test from its start,
    // instead of carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Inside the table a case is its own index, for every entry.
    for (uint32_t index = 0; index < tedt::mode_switch::entries; ++index) {
        EXPECT_EQ(tedt::mode_switch::case_of(tedt::mode_switch::mode_changed, index), index);
    }
    struct Case {
        tedt::mode_switch::Table table;
        const char* name;
        uint32_t index;
    };
    // Two indexes lie past the end, and 0xFFFFFFFF is what -1 becomes as an unsigned index, so a
    // value below the table is covered too.
    const Case cases[] = {{tedt::mode_switch::mode_changed, "func_ted_00403A58", 8},
                          {tedt::mode_switch::selection_changed, "func_ted_00403C20", 0xFFFFFFFFu},
                          {tedt::mode_switch::build_gui, "func_ted_004014A0", 9}};
    for (const Case& c : cases) {
        char expected[160];
        // The pattern is anchored at both ends, so the message must be the whole output. It
        // carries the loaded addresses of the jump and of its table, which are worked out from the
        // module here.
        std::snprintf(expected, sizeof(expected),
                      "^Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n$", c.name,
                      tedt::module.address_of(c.table.jump), tedt::module.address_of(c.table.table));
        // The redirection is part of the tested statement, so it happens in the child and the
        // test's own stdout stays as it was.
        EXPECT_EXIT((stdout_to_stderr(), tedt::mode_switch::case_of(c.table, c.index)), testing::ExitedWithCode(1),
                    expected);
    }
}

} // namespace
} // namespace track_object_editor_window_test
