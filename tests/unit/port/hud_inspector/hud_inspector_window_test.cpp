// The inspector window driven through an ImGui context without a renderer: the mouse
// and keyboard are scripted through the io record, outlines read back from the
// foreground draw list.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../../renderer/support/imgui_driver.h"
#include "qev/hud_inspector/hud_inspector.h"
#include "temp_folder.h"

namespace hud_inspector_window_test {
namespace {

using qev::HudInspector;

constexpr const char* WindowName = "Vantor Rally Grand Tour HUD";
constexpr ImU32 Yellow = 0xff3ce6ff;
constexpr ImU32 LightBlue = 0xdcffc850;

// The box around the foreground vertices of one colour; empty when there are none.
ImRect outlineOf(ImU32 colour) {
    ImRect box(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const ImDrawVert& vertex : ImGui::GetForegroundDrawList()->VtxBuffer) {
        if (vertex.col == colour) {
            box.Add(vertex.pos);
        }
    }
    return box;
}

// A 2.5-pixel line around the rectangle reaches a little past it on each side.
void expectOutline(ImU32 colour, ImVec2 min, ImVec2 max) {
    const ImRect box = outlineOf(colour);
    EXPECT_NEAR(box.Min.x, min.x, 2.5f);
    EXPECT_NEAR(box.Min.y, min.y, 2.5f);
    EXPECT_NEAR(box.Max.x, max.x, 2.5f);
    EXPECT_NEAR(box.Max.y, max.y, 2.5f);
}

class HudInspectorWindow : public testing::Test {
protected:
    HudInspectorWindow() {
        inspector_.start(true, folder_.path() / "hud.json");
        // Rows: a left gauge, a right gauge, a full-width stretched strip and a centred panel.
        inspector_.capture("tex:0x00000001", "dl:0x00000100", 8, 60, 8, 30, qev::HudLeft, "tex");
        inspector_.capture("tex:0x00000002", "dl:0x00000200", 270, 312, 8, 30, qev::HudRight, "tex");
        inspector_.capture("fill:0xFFFFFFFF", "dl:0x00000300", 0, 320, 200, 240, qev::HudStretch, "fill");
        inspector_.capture("dl:0x00000400", "untex", 100, 220, 100, 140, qev::HudCenter, "untex");
        inspector_.endFrame(14);
        driver_.frame();
    }

    ImGuiWindow* window() const { return driver_.window(WindowName); }
    ImGuiID id(const char* label) const { return test::ImGuiDriver::idIn(window()->ID, {}, label); }
    ImGuiID tableId() const { return id("elements"); }
    // An item of row `row`: the table's id, then the row's pushed number.
    ImGuiID rowItem(int row, const char* label) const {
        return ImHashStr(label, 0, ImHashData(&row, sizeof row, tableId()));
    }
    ImGuiID rowSelectable(int row) const { return rowItem(row, std::to_string(row).c_str()); }
    // Opens the class dropdown of `row` and picks `choice` in it.
    bool choose(int row, const char* choice) {
        if (!driver_.click(rowItem(row, "##class"), window())) {
            return false;
        }
        // The popup fits its items in the frame after it opens.
        driver_.frame();
        ImGuiWindow* popup = driver_.window("##Combo_00");
        return popup != nullptr && driver_.click(test::ImGuiDriver::idIn(popup->ID, {}, choice), popup);
    }

    test::TempFolder folder_{"hud-inspector-window-"};
    HudInspector inspector_;
    // A narrow test window at the left, so that the inspector's own stands clear of it.
    test::ImGuiDriver driver_{[this] { inspector_.draw(); }, 40.0f};
};

TEST_F(HudInspectorWindow, ListsTheFrameAndOutlinesTheHoveredRowWhereItsClassPlacesIt) {
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->Size.x, 720.0f);
    EXPECT_EQ(window()->Size.y, 520.0f);
    EXPECT_TRUE(driver_.shows("state 14   frame 1   4 elements")) << driver_.text();
    EXPECT_TRUE(driver_.shows("tex:0x00000001  dl:0x00000100")) << driver_.text();
    EXPECT_LT(outlineOf(Yellow).GetWidth(), 0.0f);

    // The display is 1000 x 720: a 960-wide 4:3 area, at the left edge, the right edge,
    // centred, or the whole width for a stretched element.
    struct Case {
        int row;
        ImVec2 min, max;
    };
    const Case cases[] = {
        {0, {24, 24}, {180, 90}},
        {1, {40 + 810, 24}, {40 + 936, 90}},
        {2, {0, 600}, {1000, 720}},
        {3, {20 + 300, 300}, {20 + 660, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(driver_.hover(rowSelectable(c.row), window()));
        expectOutline(Yellow, c.min, c.max);
    }
}

TEST_F(HudInspectorWindow, TheDropdownSetsAndRemovesOverridesAndTheLookupFollows) {
    ASSERT_TRUE(choose(0, "right"));
    EXPECT_EQ(inspector_.overrides(), (qev::HudTags{{"tex:0x00000001", qev::HudRight}}));
    int32_t hudClass = 0;
    EXPECT_EQ(inspector_.lookup("tex:0x00000001", "dl:0x00000100", &hudClass), 1);
    EXPECT_EQ(hudClass, qev::HudRight);
    driver_.parkMouse();
    EXPECT_TRUE(driver_.shows("right*")) << driver_.text();
    // The outline follows the override: the first gauge now at the right edge.
    ASSERT_TRUE(driver_.hover(rowSelectable(0), window()));
    expectOutline(Yellow, {40 + 24, 24}, {40 + 180, 90});

    // An override kept under the row's secondary key goes with "as classified" too.
    inspector_.removeOverrides("tex:0x00000001", "");
    inspector_.setOverride("dl:0x00000100", qev::HudCover);
    driver_.frame();
    EXPECT_TRUE(driver_.shows("cover*")) << driver_.text();
    ASSERT_TRUE(choose(0, "as classified"));
    EXPECT_TRUE(inspector_.overrides().empty());
    EXPECT_EQ(inspector_.lookup("tex:0x00000001", "dl:0x00000100", &hudClass), 0);

    ASSERT_TRUE(choose(3, "sides"));
    ASSERT_TRUE(driver_.click(id("Clear overrides"), window()));
    EXPECT_TRUE(inspector_.overrides().empty());
    EXPECT_TRUE(driver_.shows("overrides cleared")) << driver_.text();
}

TEST_F(HudInspectorWindow, HoldKeepsTheFrameWhileNewOnesArePublished) {
    ASSERT_TRUE(driver_.click(id("Hold this frame"), window()));
    EXPECT_TRUE(inspector_.holding());
    inspector_.capture("tex:0x00000009", "", 1, 2, 3, 4, qev::HudCenter, "tex");
    inspector_.endFrame(5);
    driver_.frame();
    EXPECT_TRUE(driver_.shows("state 14   frame 1   4 elements")) << driver_.text();
    EXPECT_EQ(inspector_.heldFrame().frameNumber, 1u);

    ASSERT_TRUE(driver_.click(id("Hold this frame"), window()));
    EXPECT_FALSE(inspector_.holding());
    driver_.frame();
    EXPECT_TRUE(driver_.shows("state 5   frame 2   1 elements")) << driver_.text();
}

TEST_F(HudInspectorWindow, TheFilterMatchesIdentitiesKindsAndTheRectangleText) {
    ASSERT_TRUE(driver_.click(id("filter"), window()));
    driver_.type("0..320");
    driver_.parkMouse();
    EXPECT_TRUE(driver_.shows("fill:0xFFFFFFFF")) << driver_.text();
    EXPECT_FALSE(driver_.shows("tex:0x00000001")) << driver_.text();
    EXPECT_FALSE(driver_.shows("dl:0x00000400")) << driver_.text();
}

TEST_F(HudInspectorWindow, AClickSelectsARowOutlinedInBlueAndASecondClickClearsIt) {
    ASSERT_TRUE(driver_.click(rowSelectable(3), window()));
    driver_.parkMouse();
    expectOutline(LightBlue, {320, 300}, {680, 420});
    ASSERT_TRUE(driver_.click(rowSelectable(3), window()));
    driver_.parkMouse();
    EXPECT_LT(outlineOf(LightBlue).GetWidth(), 0.0f);
}

TEST_F(HudInspectorWindow, SaveWritesTheOverridesAndShowsTheOutcome) {
    ASSERT_TRUE(choose(1, "stretch"));
    ASSERT_TRUE(driver_.click(id("Save to hud.json"), window()));
    EXPECT_TRUE(driver_.shows("saved 1 override(s) to hud.json")) << driver_.text();
    std::ifstream file(folder_.path() / "hud.json");
    const nlohmann::json saved = nlohmann::json::parse(file);
    EXPECT_EQ(saved["stretch"], nlohmann::json::array({"tex:0x00000002"}));
}

} // namespace
} // namespace hud_inspector_window_test
