// The editor's object lists, setters and kind labels on the editor's test world: tedt's
// entry run without a track, its neighbours the world's spies, FVEC and FMTX the program's.
// The routines of the editor that these call (the display callbacks, the camera focus,
// the menu and panel builders) are spied at their offsets and log themselves with their
// argument, so that each scenario reads as the calls it makes, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/world/scene.h"
#include "track_object_editor_world.h"

namespace track_object_editor_lists_test {
namespace {

using namespace dev_tools_test;
namespace dobj = game::engine::display_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace isct = game::engine::collision_queries;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace scen = game::world::scene;
namespace ed = tedt::editor;

constexpr uint32_t tedt_tag = four_cc("tedt");

// One row per list, so that a single test body covers all four. The routines are offsets into the
// module; run() adds the image's address to call them, and trace() turns them into names.
struct ListCase {
    const char* name;
    tedt::ObjectList list;
    uint32_t add, remove, frame, panel;
    // The order of the two rebuilds after an add or a delete: markers build their panel and then
    // the main menu, the other lists the menu first.
    bool panel_first;
    uint32_t kind_value; // the list's kind edit value (markers: the flag)
};
// The order matters: tests pick markers as index 0 and props as 1, and the drop test maps its
// lists to 1, 2 and 3.
const ListCase list_cases[] = {
    {"markers", tedt::markers, tedt::tedt_addMarker_offset, tedt::tedt_deleteMarker_offset,
     tedt::tedt_markerObjectFrame_offset, tedt::tedt_buildMarkerPanel_offset, true, ed::marker_flag},
    {"props", tedt::props, tedt::tedt_addProp_offset, tedt::tedt_deleteProp_offset, tedt::tedt_propObjectFrame_offset,
     tedt::tedt_buildPropPanel_offset, false, ed::prop_kind},
    {"power-ups", tedt::power_ups, tedt::tedt_addPowerUp_offset, tedt::tedt_deletePowerUp_offset,
     tedt::tedt_powerUpObjectFrame_offset, tedt::tedt_buildPowerUpPanel_offset, false, ed::power_up_kind},
    {"letters", tedt::letters, tedt::tedt_addLetter_offset, tedt::tedt_deleteLetter_offset,
     tedt::tedt_letterObjectFrame_offset, tedt::tedt_buildLetterPanel_offset, false, ed::letter_kind},
};

/// Where each list keeps its position in a record.
uint32_t position_field(const tedt::ObjectList& list) {
    // A list is recognised by the offset of its records cell, which differs from list to list.
    // Power-ups and letters share the pickup layout and so need no case of their own.
    if (list.records == tedt::markers.records) {
        return tedt::marker::position;
    }
    return list.records == tedt::props.records ? tedt::prop::position : tedt::pickup::position;
}

class TrackObjectEditorLists : public TrackObjectEditorWorld {
protected:
    static constexpr uint32_t first_object = 41;
    static constexpr int8_t scene_terrain = 7;
    // Three different values, so that swapped or skipped coordinates show.
    static constexpr float camera[3] = {12.5f, -40.25f, 7.75f};

    TrackObjectEditorLists() : TrackObjectEditorWorld({four_cc("FVEC"), four_cc("FMTX")}) {
        module_stand_ins_ = {
            {tedt_tag, tedt::tedt_focusCamera_offset, tedt_logged<tedt::tedt_focusCamera_offset>},
            {tedt_tag, tedt::tedt_buildMainMenu_offset, tedt_logged<tedt::tedt_buildMainMenu_offset>},
            {tedt_tag, tedt::tedt_buildMarkerPanel_offset, tedt_logged<tedt::tedt_buildMarkerPanel_offset>},
            {tedt_tag, tedt::tedt_buildPropPanel_offset, tedt_logged<tedt::tedt_buildPropPanel_offset>},
            {tedt_tag, tedt::tedt_buildPowerUpPanel_offset, tedt_logged<tedt::tedt_buildPowerUpPanel_offset>},
            {tedt_tag, tedt::tedt_buildLetterPanel_offset, tedt_logged<tedt::tedt_buildLetterPanel_offset>},
            {tedt_tag, tedt::tedt_markerObjectFrame_offset, tedt_logged<tedt::tedt_markerObjectFrame_offset>},
            {tedt_tag, tedt::tedt_propObjectFrame_offset, tedt_logged<tedt::tedt_propObjectFrame_offset>},
            {tedt_tag, tedt::tedt_powerUpObjectFrame_offset, tedt_logged<tedt::tedt_powerUpObjectFrame_offset>},
            {tedt_tag, tedt::tedt_letterObjectFrame_offset, tedt_logged<tedt::tedt_letterObjectFrame_offset>}};
    }

    void SetUp() override {
        TrackObjectEditorWorld::SetUp();
        scene_ = alloc(scen::scene_record::bytes);
        ram.write_u8(scene_ + scen::scene_record::terrain_id, static_cast<uint8_t>(scene_terrain));
        // The scene module's table holds the record's address in its scene_record slot. The drop
        // routines take the terrain number from that record.
        ram.write_u32(ram.read_u32(tedt::slot_words::scene) + 4 * scen::slot::scene_record, scene_);
        load(false);
        // Taken after the load, since editor(), record(), handle() and run() all add their offsets
        // to it.
        image_ = image();
        put_floats(editor(ed::position), {camera[0], camera[1], camera[2]});
        ram.write_u32(editor(ed::selected), static_cast<uint32_t>(-1));
        // Gives the next handle while objects_left_ is above zero and no_object afterwards. A
        // refused request does not use up a number, so a test can work out the next handle as
        // first_object + objects_made_.
        spy_behaviours()[{four_cc("DOBJ"), dobj_slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, objects_left_ > 0 ? first_object + objects_made_++ : dobj::no_object);
            objects_left_ -= objects_left_ > 0 ? 1 : 0;
        };
        spy_calls().clear();
    }

    uint32_t editor(uint32_t field) const { return image_ + tedt::state::editor + field; }
    int32_t editor_s32(uint32_t field) { return static_cast<int32_t>(ram.read_u32(editor(field))); }
    // The image holds a pointer to the record array, not the array itself. It is read afresh at
    // each call and the index is not checked.
    uint32_t record(const tedt::ObjectList& list, uint32_t i) {
        return ram.read_u32(image_ + list.records) + list.record_bytes * i;
    }
    int32_t handle(const tedt::ObjectList& list, uint32_t i) {
        return static_cast<int32_t>(ram.read_u32(ram.read_u32(image_ + list.handles) + 4 * i));
    }
    void run(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, image_ + offset, words);
    }
    /// Adds `n` items to the list, each at its own camera x (100 + its index), with its
    /// kind word or flag set to 10 + its index, and clears the log.
    void fill(const ListCase& c, uint32_t n) {
        // Expects an empty list, because the tags go to records 0 to n - 1 whatever was there
        // before. Afterwards the last item added is selected and the editor's position is the last
        // item's, so a test that checks the camera's place has to write it again.
        for (uint32_t i = 0; i < n; ++i) {
            put_floats(editor(ed::position), {100.0f + static_cast<float>(i), camera[1], camera[2]});
            run(c.add);
            tag_record(c.list, i, 10 + i);
        }
        spy_calls().clear();
    }
    // The tag lets a test recognise an item after it has moved. Markers and props keep it in one
    // byte and pickups in a whole word, so tags must stay below 256 to read back alike.
    void tag_record(const tedt::ObjectList& list, uint32_t i, uint32_t tag) {
        const uint32_t r = record(list, i);
        if (list.records == tedt::markers.records) {
            ram.write_u8(r + tedt::marker::flag, static_cast<uint8_t>(tag));
        } else if (list.records == tedt::props.records) {
            ram.write_u8(r + tedt::prop::kind, static_cast<uint8_t>(tag));
        } else {
            ram.write_u32(r + tedt::pickup::kind, tag);
        }
    }
    uint32_t record_tag(const tedt::ObjectList& list, uint32_t i) {
        const uint32_t r = record(list, i);
        if (list.records == tedt::markers.records) {
            return ram.read_u8(r + tedt::marker::flag);
        }
        return list.records == tedt::props.records ? ram.read_u8(r + tedt::prop::kind) : ram.read_u32(r);
    }

    /// The log as text: tedt's routines by name with their argument, DOBJ's calls by slot
    /// with their words (a callback address as the routine's name), others by tag and slot.
    std::vector<std::string> trace() {
        // A line holds the words that matter for the order of calls, for example "set 43 4
        // markerFrame 2 0" for a callback registered with item index 2.
        std::vector<std::string> lines;
        for (const SpyCall& call : spy_calls()) {
            if (call.tag == tedt_tag) {
                lines.push_back(routine_name(call.slot) + " " + std::to_string(static_cast<int32_t>(call.word(0))));
            } else if (call.tag == four_cc("DOBJ")) {
                std::string line = dobj_name(call.slot);
                // Words shown for a DOBJ call: five for set, none for alloc, two for the rest. A
                // matrix call therefore shows its handle and part but not the matrix's address.
                const size_t words = call.slot == dobj_slot::set ? 5 : call.slot == dobj_slot::alloc ? 0 : 2;
                for (size_t k = 0; k < words; ++k) {
                    const uint32_t w = call.word(k);
                    // A word that falls inside the module's code is taken for a routine's address
                    // and printed by name, so expected lines do not depend on where the module was
                    // loaded.
                    line += " " + (w > image_ && w < image_ + tedt::code_bytes ? routine_name(w - image_)
                                                                               : std::to_string(w));
                }
                // free is logged with its handle alone; the second word gathered above is dropped
                // by building the line anew.
                if (call.slot == dobj_slot::free) {
                    line = "free " + std::to_string(call.word(0));
                }
                lines.push_back(line);
            } else {
                lines.push_back("call " + std::to_string(call.tag) + ":" + std::to_string(call.slot));
            }
        }
        return lines;
    }
    // Both the log and the expected lines take their names from here, so the two cannot drift
    // apart. An offset not in the table prints as "routine" and its number.
    static std::string routine_name(uint32_t offset) {
        for (const auto& [name, at] : {std::pair<const char*, uint32_t>{"focus", tedt::tedt_focusCamera_offset},
                                       {"menu", tedt::tedt_buildMainMenu_offset},
                                       {"markerPanel", tedt::tedt_buildMarkerPanel_offset},
                                       {"propPanel", tedt::tedt_buildPropPanel_offset},
                                       {"powerUpPanel", tedt::tedt_buildPowerUpPanel_offset},
                                       {"letterPanel", tedt::tedt_buildLetterPanel_offset},
                                       {"markerFrame", tedt::tedt_markerObjectFrame_offset},
                                       {"propFrame", tedt::tedt_propObjectFrame_offset},
                                       {"powerUpFrame", tedt::tedt_powerUpObjectFrame_offset},
                                       {"letterFrame", tedt::tedt_letterObjectFrame_offset}}) {
            if (at == offset) {
                return name;
            }
        }
        return "routine " + std::to_string(offset);
    }
    static std::string dobj_name(uint32_t slot) {
        switch (slot) {
        case dobj_slot::alloc: return "new";
        case dobj_slot::set: return "set";
        case dobj_slot::set_model: return "model";
        case dobj_slot::set_joint_matrix: return "matrix";
        default: return "dobj " + std::to_string(slot);
        }
    }
    static std::string frame_name(const ListCase& c) { return routine_name(c.frame); }
    static std::string panel_name(const ListCase& c) { return routine_name(c.panel); }

    uint32_t scene_ = 0;
    uint32_t image_ = 0;
};

// Checks the new item's record, the editor's edit values and the order of calls. The display
// object is requested first, since the handle is needed by everything after it.
TEST_F(TrackObjectEditorLists, AddingPlacesANewSelectedItemAtTheCameraWithItsDisplayObjectAndRebuildsThePanel) {
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.name);
        // With two items present the new one gets index 2, which sets it apart from a count or
        // index of zero.
        fill(c, 2);
        // A stale edit value: it must fall back to 0, the new record's kind, and must not be
        // stored in the new item.
        ram.write_u32(editor(c.kind_value), 9);
        put_floats(editor(ed::position), {camera[0], camera[1], camera[2]});
        // Worked out before the add, which raises objects_made_. In the first round two items took
        // 41 and 42, so h is 43.
        const uint32_t h = first_object + objects_made_;
        run(c.add);
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), 3u);
        EXPECT_EQ(editor_s32(ed::item_count), 3);
        EXPECT_EQ(editor_s32(ed::selected), 2);
        EXPECT_EQ(handle(c.list, 2), static_cast<int32_t>(h));
        EXPECT_EQ(floats_at(record(c.list, 2) + position_field(c.list), 3),
                  (std::vector<float>{camera[0], camera[1], camera[2]}));
        EXPECT_EQ(editor_s32(c.kind_value), 0) << "the edit values are the new record's";
        EXPECT_EQ(record_tag(c.list, 2), 0u);
        std::vector<std::string> expected = {"new"};
        if (c.list.records == tedt::markers.records) {
            expected.push_back("model " + std::to_string(h) + " 52");
        }
        // The frame routine is called directly with the new index before it is registered as the
        // object's callback with that same index.
        expected.push_back(frame_name(c) + " 2");
        expected.push_back("set " + std::to_string(h) + " 4 " + frame_name(c) + " 2 0");
        expected.push_back("focus " + std::to_string(h));
        if (c.panel_first) {
            expected.insert(expected.end(), {panel_name(c) + " 0", "menu 0"});
        } else {
            expected.insert(expected.end(), {"menu 0", panel_name(c) + " 0"});
        }
        // The call logs the panel builders' first argument, which they do not take.
        std::vector<std::string> got = trace();
        // What follows the name of a menu or panel builder is whatever the argument register held,
        // so it is replaced by 0. The focus line keeps its argument, since its handle is checked.
        for (std::string& line : got) {
            if (line.rfind("menu", 0) == 0 || line.find("Panel") != std::string::npos) {
                line = line.substr(0, line.find(' ')) + " 0";
            }
        }
        EXPECT_EQ(got, expected);
    }
}

// The edit values start out different from the defaults, so the test shows the record's values
// flowing to the edit values and not the other way round.
TEST_F(TrackObjectEditorLists, ANewRecordHasTheStartValuesAndTheMarkerEditValuesFollowIt) {
    fill(list_cases[0], 0);
    put_floats(editor(ed::marker_red), {0.25f, 0.5f, 0.75f, 9.0f, 0.1f, 0.2f, 0.3f});
    ram.write_u32(editor(ed::marker_flag), 1);
    run(tedt::tedt_addMarker_offset);
    const uint32_t m = record(tedt::markers, 0);
    // The ten floats are position, three parameters, three colour parts and scale. The edit values
    // at marker_red run in another order, colour, scale and then parameters, hence 1, 1, 1, 1, 0,
    // 0, 0 further down.
    EXPECT_EQ(floats_at(m, 10), (std::vector<float>{camera[0], camera[1], camera[2], 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(ram.read_u8(m + tedt::marker::flag), 0u);
    EXPECT_EQ(editor_s32(ed::marker_flag), 0);
    EXPECT_EQ(floats_at(editor(ed::marker_red), 7), (std::vector<float>{1, 1, 1, 1, 0, 0, 0}));

    // Written into the slot before the item exists. Guest memory is big-endian, so the first three
    // bytes are AA, BB and CC, and clearing them leaves 0x000000DD.
    ram.write_u32(record(tedt::props, 0), 0xAABBCCDDu);
    run(tedt::tedt_addProp_offset);
    const uint32_t p = record(tedt::props, 0);
    EXPECT_EQ(ram.read_u32(p), 0x000000DDu) << "bytes 0..2 cleared, the padding left";
    EXPECT_EQ(floats_at(p + tedt::prop::word_4, 10),
              (std::vector<float>{0, camera[0], camera[1], camera[2], 0, 0, 0, 1, 1, 1}));
}

// Two separate refusals: a full list is noticed before DOBJ is asked, while a refused display
// object is noticed after the request and must leave the count, the selection and the handle as
// they were.
TEST_F(TrackObjectEditorLists, AFullListOrNoFreeDisplayObjectAddsNothing) {
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.name);
        // Filling the four lists takes 50 + 100 + 30 + 20 = 200 display objects in all.
        fill(c, c.list.capacity);
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), c.list.capacity);
        run(c.add);
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), c.list.capacity);
        EXPECT_EQ(editor_s32(ed::selected), static_cast<int32_t>(c.list.capacity) - 1);
        EXPECT_TRUE(spy_calls().empty()) << "not even a display object is asked for";
    }
    // A list with room again, but DOBJ has nothing free: only the request is made.
    ram.write_u32(editor(ed::selected), 7);
    // Setting the count to zero makes room without a delete, and the first handle is blanked by
    // hand. A handle stored despite DOBJ's refusal would then show.
    ram.write_u8(editor(tedt::markers.count), 0);
    ram.write_u32(ram.read_u32(image_ + tedt::markers.handles), static_cast<uint32_t>(tedt::no_handle));
    objects_left_ = 0;
    spy_calls().clear();
    run(tedt::tedt_addMarker_offset);
    EXPECT_EQ(trace(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(ram.read_u8(editor(tedt::markers.count)), 0u);
    EXPECT_EQ(editor_s32(ed::selected), 7);
    EXPECT_EQ(handle(tedt::markers, 0), tedt::no_handle);
}

// Five items with tags 10 to 14 lose the one at index 2. Records and handles must shift together,
// or an item would be drawn through another item's object.
TEST_F(TrackObjectEditorLists, DeletingInTheMiddleMovesTheItemsBehindDownWithTheirHandlesAndCallbacks) {
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.name);
        const uint32_t base = first_object + objects_made_;
        fill(c, 5);
        ram.write_u32(editor(ed::selected), 2);
        run(c.remove);
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), 4u);
        EXPECT_EQ(editor_s32(ed::item_count), 4);
        EXPECT_EQ(editor_s32(ed::selected), 2) << "the selection now names the item that followed";
        for (uint32_t i = 0; i < 4; ++i) {
            // Old index of the item now at i: 0 and 1 stay, 2 was 3 and 3 was 4.
            const uint32_t was = i < 2 ? i : i + 1;
            EXPECT_EQ(record_tag(c.list, i), 10 + was) << i;
            EXPECT_EQ(float_at(record(c.list, i) + position_field(c.list)), 100.0f + static_cast<float>(was)) << i;
            EXPECT_EQ(handle(c.list, i), static_cast<int32_t>(base + was)) << i;
        }
        // The slot freed at the end must not keep a copy of the handle that moved down to index 3.
        EXPECT_EQ(handle(c.list, 4), tedt::no_handle);
        EXPECT_EQ(editor_s32(c.kind_value), 13) << "the edit value is the new item 2's";
        const std::string h2 = std::to_string(base + 2), h3 = std::to_string(base + 3), h4 = std::to_string(base + 4);
        std::vector<std::string> got = trace();
        // FVEC's copies are not spied: only DOBJ's and the routines' calls are in the log.
        std::vector<std::string> expected = {"set " + h2 + " 4 0 0 0", "free " + h2,
                                             "set " + h3 + " 4 " + frame_name(c) + " 2 0",
                                             "set " + h4 + " 4 " + frame_name(c) + " 3 0", "focus " + h3};
        for (std::string& line : got) {
            if (line.rfind("menu", 0) == 0 || line.find("Panel") != std::string::npos) {
                line = line.substr(0, line.find(' '));
            }
        }
        if (c.panel_first) {
            expected.insert(expected.end(), {panel_name(c), "menu"});
        } else {
            expected.insert(expected.end(), {"menu", panel_name(c)});
        }
        EXPECT_EQ(got, expected);
    }
}

// The selection after a delete is the same index while an item still stands there, otherwise the
// new last one, and -1 once the list is empty.
TEST_F(TrackObjectEditorLists, DeletingTheLastSelectsTheNewLastAndDeletingTheOnlyOneLeavesDefaults) {
    for (const ListCase& c : list_cases) {
        SCOPED_TRACE(c.name);
        fill(c, 3);
        ram.write_u32(editor(ed::selected), 2);
        run(c.remove);
        EXPECT_EQ(editor_s32(ed::selected), 1);
        EXPECT_EQ(editor_s32(c.kind_value), 11);
        // With three items and index 2 removed, the camera goes to the item now last, whose tag is
        // 11.
        EXPECT_EQ(calls_to(tedt_tag, tedt::tedt_focusCamera_offset).at(0).word(0),
                  static_cast<uint32_t>(handle(c.list, 1)));
        // Down to one, then none.
        ram.write_u32(editor(ed::selected), 0);
        // This delete takes the list from two items to one. The log is then cleared so that the
        // checks below see the delete that empties it.
        run(c.remove);
        spy_calls().clear();
        run(c.remove);
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), 0u);
        EXPECT_EQ(editor_s32(ed::item_count), 0);
        EXPECT_EQ(editor_s32(ed::selected), -1);
        EXPECT_EQ(editor_s32(c.kind_value), 0);
        EXPECT_TRUE(calls_to(tedt_tag, tedt::tedt_focusCamera_offset).empty()) << "nothing to look at";
        EXPECT_EQ(handle(c.list, 0), tedt::no_handle);
    }
    // Read after all four lists were emptied: the marker defaults written in the first round must
    // have survived the other lists' deletes.
    EXPECT_EQ(floats_at(editor(ed::marker_red), 7), (std::vector<float>{1, 1, 1, 1, 0, 0, 0}));
}

// Deleting item 0 moves record 1 into its place, and the edit values must come from that moved
// record. The values all differ, so the change of order shows: the record has parameters, colour,
// scale, and the edit values have colour, scale, parameters.
TEST_F(TrackObjectEditorLists, AMarkersEditValuesAreReloadedFromTheRecordThatTakesTheSelection) {
    fill(list_cases[0], 2);
    put_floats(record(tedt::markers, 1) + tedt::marker::params, {-0.5f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f, 42.0f});
    ram.write_u8(record(tedt::markers, 1) + tedt::marker::flag, 1);
    ram.write_u32(editor(ed::selected), 0);
    run(tedt::tedt_deleteMarker_offset);
    EXPECT_EQ(editor_s32(ed::marker_flag), 1);
    EXPECT_EQ(floats_at(editor(ed::marker_red), 7), (std::vector<float>{0.1f, 0.2f, 0.3f, 42.0f, -0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(floats_at(record(tedt::markers, 0) + tedt::marker::params, 7),
              (std::vector<float>{-0.5f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f, 42.0f}));
}

TEST_F(TrackObjectEditorLists, WithNothingSelectedDeleteAndDropDoNothing) {
    for (const ListCase& c : list_cases) {
        fill(c, 2);
    }
    spy_calls().clear();
    for (const uint32_t routine :
         {tedt::tedt_deleteMarker_offset, tedt::tedt_deleteProp_offset, tedt::tedt_deletePowerUp_offset,
          tedt::tedt_deleteLetter_offset, tedt::tedt_dropProp_offset, tedt::tedt_dropPowerUp_offset,
          tedt::tedt_dropLetter_offset}) {
        // Set again before each routine, so that one which changed the selection could not alter
        // the conditions for the next.
        ram.write_u32(editor(ed::selected), static_cast<uint32_t>(-1));
        run(routine);
    }
    EXPECT_TRUE(spy_calls().empty());
    for (const ListCase& c : list_cases) {
        EXPECT_EQ(ram.read_u8(editor(c.list.count)), 2u);
    }
}

// Markers have no row because the drop routines cover props, power-ups and letters.
struct DropCase {
    const char* name;
    uint32_t drop;
    tedt::ObjectList list;
};
const DropCase drop_cases[] = {{"props", tedt::tedt_dropProp_offset, tedt::props},
                               {"power-ups", tedt::tedt_dropPowerUp_offset, tedt::power_ups},
                               {"letters", tedt::tedt_dropLetter_offset, tedt::letters}};

TEST_F(TrackObjectEditorLists, DropAsksForTheNearestHitBelowAndSetsTheItemThereOnlyWhenThereIsOne) {
    for (const DropCase& c : drop_cases) {
        SCOPED_TRACE(c.name);
        // Finds the list's row in list_cases, whose order this depends on.
        const ListCase& lc = list_cases[c.list.records == tedt::props.records       ? 1
                                        : c.list.records == tedt::power_ups.records ? 2
                                                                                    : 3];
        fill(lc, 2);
        const uint32_t h = static_cast<uint32_t>(handle(c.list, 1));
        const uint32_t position = record(c.list, 1) + position_field(c.list);
        // The start point is written straight into the record, so the query's segment can be
        // checked against known numbers.
        put_floats(position, {3.0f, -4.0f, 60.0f});
        ram.write_u32(editor(ed::selected), 1);
        std::vector<float> segment;
        bool hit = false;
        // Stands in for the collision query. It copies both end points during the call, while the
        // arguments are sure to be there, and reports a hit or a miss as `hit` says at that
        // moment.
        spy_behaviours()[{four_cc("isct"), isct::slot::sweep_nearest}] = [&](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            segment = floats_at(args.word(0), 3);
            const std::vector<float> end = floats_at(args.word(1), 3);
            segment.insert(segment.end(), end.begin(), end.end());
            if (hit) {
                // The hit's x and y differ from the item's 3 and -4, so a routine that copied the
                // whole point would be caught.
                put_floats(args.word(6) + isct::hit::point, {2.0f, -5.0f, 17.25f});
            }
            game::kit::return_unsigned(ctx, hit ? 1 : 0);
        };
        run(c.drop);
        std::vector<SpyCall> queries = calls_to(four_cc("isct"), isct::slot::sweep_nearest);
        ASSERT_EQ(queries.size(), 1u);
        // The segment runs straight down 100 units, from z = 60 to z = -40.
        EXPECT_EQ(segment, (std::vector<float>{3.0f, -4.0f, 60.0f, 3.0f, -4.0f, -40.0f}));
        EXPECT_EQ(queries[0].word(2), 0u);
        EXPECT_EQ(queries[0].word(3), 255u) << "every category";
        EXPECT_EQ(queries[0].word(4), h) << "its own display object is left out";
        EXPECT_EQ(queries[0].word(5), static_cast<uint32_t>(scene_terrain));
        EXPECT_EQ(floats_at(position, 3), (std::vector<float>{3.0f, -4.0f, 60.0f})) << "no hit: it stays";
        // The single logged call is the query itself.
        EXPECT_EQ(trace().size(), 1u) << "no matrix, no focus";

        hit = true;
        spy_calls().clear();
        run(c.drop);
        EXPECT_EQ(floats_at(position, 3), (std::vector<float>{3.0f, -4.0f, 17.25f})) << "only z is the hit's";
        const std::vector<SpyCall> matrices = calls_to(four_cc("DOBJ"), dobj_slot::set_joint_matrix);
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_EQ(matrices[0].word(0), h);
        EXPECT_EQ(matrices[0].word(1), 0u);
        // An unrotated item at scale 1 gives the identity with the new position in its last row,
        // so the matrix must be built after z has been stored.
        EXPECT_EQ(floats_at(matrices[0].word(2), 16),
                  (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.0f, -4.0f, 17.25f, 1}));
        EXPECT_EQ(trace().back(), "focus " + std::to_string(h));
        // The behaviour refers to `segment` and `hit`, which end with this round of the loop. It
        // must be removed before they go.
        spy_behaviours().erase({four_cc("isct"), isct::slot::sweep_nearest});
    }
}

// The check for a display object comes ahead of the collision query, so not even the query is
// logged.
TEST_F(TrackObjectEditorLists, DropOfAnItemWithoutADisplayObjectDoesNothing) {
    fill(list_cases[1], 1);
    ram.write_u32(ram.read_u32(image_ + tedt::props.handles), static_cast<uint32_t>(tedt::no_handle));
    ram.write_u32(editor(ed::selected), 0);
    run(tedt::tedt_dropProp_offset);
    EXPECT_TRUE(spy_calls().empty());
}

// The setters: each copies its edit value into the selected record's field, and nothing
// without a selection; both ends of each slider's range go through unchanged.
TEST_F(TrackObjectEditorLists, SettersCopyTheirEditValueIntoTheSelectedRecordOnly) {
    struct Setter {
        uint32_t routine, edit_value, field;
        float minimum, maximum; // the slider's range
    };
    // Colour and parameters are three floats in a row, so their second and third parts lie 4 and 8
    // bytes on.
    const Setter setters[] = {
        {tedt::tedt_setMarkerRed_offset, ed::marker_red, tedt::marker::colour, 0.0f, 1.0f},
        {tedt::tedt_setMarkerGreen_offset, ed::marker_green, tedt::marker::colour + 4, 0.0f, 1.0f},
        {tedt::tedt_setMarkerBlue_offset, ed::marker_blue, tedt::marker::colour + 8, 0.0f, 1.0f},
        {tedt::tedt_setMarkerScale_offset, ed::marker_scale, tedt::marker::scale, 0.0f, 500.0f},
        {tedt::tedt_setMarkerParam0_offset, ed::marker_param_0, tedt::marker::params, -1.0f, 1.0f},
        {tedt::tedt_setMarkerParam1_offset, ed::marker_param_1, tedt::marker::params + 4, -1.0f, 1.0f},
        {tedt::tedt_setMarkerParam2_offset, ed::marker_param_2, tedt::marker::params + 8, -1.0f, 1.0f}};
    fill(list_cases[0], 3);
    for (const Setter& s : setters) {
        for (const float value : {s.minimum, s.maximum}) {
            SCOPED_TRACE(testing::Message() << s.routine << " " << value);
            put_floats(editor(s.edit_value), {value});
            // 0.5 is neither end of any of the ranges, so it shows whether the field was written.
            put_floats(record(tedt::markers, 1) + s.field, {0.5f});
            ram.write_u32(editor(ed::selected), static_cast<uint32_t>(-1));
            // All ten floats of marker 0 are kept for comparison, so a setter that wrote to the
            // first record and not the selected one would show.
            const std::vector<float> first = floats_at(record(tedt::markers, 0), 10);
            run(s.routine, {0});
            EXPECT_EQ(float_at(record(tedt::markers, 1) + s.field), 0.5f) << "no selection: only the edit value";
            ram.write_u32(editor(ed::selected), 1);
            run(s.routine, {0});
            EXPECT_EQ(float_at(record(tedt::markers, 1) + s.field), value);
            EXPECT_EQ(floats_at(record(tedt::markers, 0), 10), first) << "only the selected marker";
        }
    }
    // The prop kind: its low 8 bits into the byte, the bytes beside it untouched.
    fill(list_cases[1], 6);
    // The kind is the record's second byte. Storing 0x102 keeps the low 8 bits, 02, and turns 11
    // FF 22 FF into 11 02 22 FF.
    ram.write_u32(record(tedt::props, 5), 0x11FF22FFu);
    ram.write_u32(editor(ed::prop_kind), 0x102);
    ram.write_u32(editor(ed::selected), 5);
    run(tedt::tedt_setPropKind_offset, {0});
    EXPECT_EQ(ram.read_u32(record(tedt::props, 5)), 0x110222FFu);
    for (const uint32_t kind : {0u, 3u}) { // the integer slider's range
        ram.write_u32(editor(ed::prop_kind), kind);
        ram.write_u32(editor(ed::selected), static_cast<uint32_t>(-1));
        run(tedt::tedt_setPropKind_offset, {0});
        // Without a selection the byte still holds the value stored last: 2 from the step above
        // when kind is 0, and then 0 from the first round when kind is 3.
        EXPECT_EQ(ram.read_u8(record(tedt::props, 5) + tedt::prop::kind), kind == 0 ? 2u : 0u);
        ram.write_u32(editor(ed::selected), 5);
        run(tedt::tedt_setPropKind_offset, {0});
        EXPECT_EQ(ram.read_u8(record(tedt::props, 5) + tedt::prop::kind), kind);
    }
    EXPECT_TRUE(spy_calls().empty()) << "the display callback shows it at the next draw";
}

// One edit value with the text its label callback should show. The callback takes the slider as
// its argument and is run with and without a selection.
struct LabelCase {
    const char* name;
    uint32_t routine, edit_value;
    tedt::ObjectList list;
    int32_t value;
    const char* label; // the name's text in the module file, "" for an unnamed value
};
// Beside named values the rows take the first value past the names, such as flag 2 or letter 6,
// and negative ones. A check of the upper bound alone would let -1 or INT32_MIN read ahead of the
// name table.
const LabelCase label_cases[] = {
    {"flag 0", tedt::tedt_updateMarkerLabel_offset, ed::marker_flag, tedt::markers, 0, "Marker plain"},
    {"flag 1", tedt::tedt_updateMarkerLabel_offset, ed::marker_flag, tedt::markers, 1, "Flagged"},
    {"flag 2", tedt::tedt_updateMarkerLabel_offset, ed::marker_flag, tedt::markers, 2, ""},
    {"power-up 0", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, 0, "Rocket"},
    {"power-up 3", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, 3, "Shield"},
    {"power-up 4", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, 4, "Repair"},
    {"power-up 5", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, 5, ""},
    {"power-up 12", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, 12, ""},
    {"power-up -1", tedt::tedt_updatePowerUpLabel_offset, ed::power_up_kind, tedt::power_ups, -1, ""},
    {"letter 0", tedt::tedt_updateLetterLabel_offset, ed::letter_kind, tedt::letters, 0, "Gold V"},
    {"letter 5", tedt::tedt_updateLetterLabel_offset, ed::letter_kind, tedt::letters, 5, "Red R"},
    {"letter 6", tedt::tedt_updateLetterLabel_offset, ed::letter_kind, tedt::letters, 6, ""},
    {"letter min", tedt::tedt_updateLetterLabel_offset, ed::letter_kind, tedt::letters, INT32_MIN, ""},
};

TEST_F(TrackObjectEditorLists, LabelCallbacksNameTheValueOnTheSliderAndStoreItInTheSelectedItem) {
    std::string label;
    uint32_t labelled = 0;
    // Copies the text out of guest memory at the time of the call. The limit of 40 characters ends
    // the loop if no zero byte comes.
    spy_behaviours()[{four_cc("ugui"), ugui_slot::set_slider_name}] = [&](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        labelled = args.word(0);
        label.clear();
        for (uint32_t a = args.word(1); ram.read_u8(a) != 0 && label.size() < 40; ++a) {
            label.push_back(static_cast<char>(ram.read_u8(a)));
        }
    };
    // The toolkit is a spy, so the slider's contents do not matter here; its address is what the
    // label call must pass on.
    const uint32_t slider = alloc(72);
    for (const ListCase& c : list_cases) {
        fill(c, 2);
    }
    for (const LabelCase& c : label_cases) {
        SCOPED_TRACE(c.name);
        ram.write_u32(editor(c.edit_value), static_cast<uint32_t>(c.value));
        ram.write_u32(editor(ed::selected), static_cast<uint32_t>(-1));
        // Read anew for each row, because item 1 carries what the previous row for the same list
        // stored.
        const uint32_t kept = record_tag(c.list, 1);
        // A text that is no row's label, so a callback that never names the slider fails even
        // where the expected label is empty.
        label = "unset";
        run(c.routine, {slider});
        EXPECT_EQ(labelled, slider);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(record_tag(c.list, 1), kept) << "no selection: nothing stored";
        ram.write_u32(editor(ed::selected), 1);
        run(c.routine, {slider});
        EXPECT_EQ(label, c.label);
        // A marker's flag keeps the low 8 bits, a pickup's kind the whole word.
        const uint32_t stored =
            c.list.records == tedt::markers.records ? static_cast<uint8_t>(c.value) : static_cast<uint32_t>(c.value);
        // The value is stored even when it has no name: a power-up kind of -1 becomes 0xFFFFFFFF
        // in its word, and a marker flag of 2 becomes 2 in its byte.
        EXPECT_EQ(record_tag(c.list, 1), stored);
        EXPECT_EQ(record_tag(c.list, 0), 10u) << "only the selected item";
    }
}

// The tables hold offsets into the module's image, so each text is read at image_ plus its entry.
// A wrong offset that hit a zero byte would give length 0 and fail the first check.
TEST_F(TrackObjectEditorLists, KindNamesFitTheSlidersLabel) {
    std::vector<uint32_t> texts(std::begin(tedt::kind_labels::marker_flag), std::end(tedt::kind_labels::marker_flag));
    texts.insert(texts.end(), std::begin(tedt::kind_labels::power_up), std::end(tedt::kind_labels::power_up));
    texts.insert(texts.end(), std::begin(tedt::kind_labels::letter), std::end(tedt::kind_labels::letter));
    for (const uint32_t text : texts) {
        uint32_t length = 0;
        while (ram.read_u8(image_ + text + length) != 0) {
            ++length;
        }
        EXPECT_GT(length, 0u) << std::hex << text;
        // The length is counted without the closing zero, so 30 characters take 31 bytes.
        EXPECT_LE(length, 30u) << std::hex << text;
    }
}

} // namespace
} // namespace track_object_editor_lists_test
