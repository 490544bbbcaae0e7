// The editor's records as the editor file stores them: the four lists' arrays and the
// state record must keep the sizes the file and the entry's allocations rely on.
#include <gtest/gtest.h>

#include "game/dev_tools/track_object_editor.h"

namespace track_object_editor_layout_test {
namespace {

namespace tedt = game::dev_tools::track_object_editor;

TEST(TrackObjectEditorLayout, ListArraysComeToTheEntrysEightAllocations) {
    struct Case {
        tedt::ObjectList list;
        uint32_t record_array_bytes;
        uint32_t handle_array_bytes;
    };
    const Case cases[] = {
        {tedt::markers, 2200, 200}, {tedt::props, 4400, 400}, {tedt::power_ups, 480, 120}, {tedt::letters, 320, 80}};
    uint32_t total = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.list.capacity * c.list.record_bytes, c.record_array_bytes);
        EXPECT_EQ(c.list.capacity * 4, c.handle_array_bytes);
        total += c.record_array_bytes + c.handle_array_bytes;
    }
    EXPECT_EQ(total, 8200u);
}

TEST(TrackObjectEditorLayout, TheStateRecordEndsWhereTheListCellsBegin) {
    EXPECT_EQ(tedt::state::editor + tedt::editor::bytes, tedt::state::marker_records);
    EXPECT_LT(tedt::editor::letter_kind + 4, tedt::editor::bytes + 1);
    EXPECT_GE(tedt::state::file_module, tedt::state::image_end);
}

} // namespace
} // namespace track_object_editor_layout_test
