// Light presets: their JSON form alone and in a library file, the naming of new lights,
// and the list and light editor driven through ImGui with the markers and the gizmo in
// a scene view of known camera.
#include "renderer/inspector/light_presets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "../support/imgui_driver.h"
#include "renderer/inspector/preset_library.h"
#include "renderer/inspector/scene_overlay.h"
#include "temp_folder.h"

namespace light_presets_test {
namespace {

using nlohmann::json;
using Vexo::float2;
using Vexo::float3;
using Vexo::float4x4;
using Vexo::LightAttributes;
using Vexo::LightEntry;
using Vexo::PresetLights;

// Everything except the position and the enabled flag stays as a default LightEntry has it, so a
// test that depends on a colour, a radius or a cosine sets that member itself.
LightEntry lightAt(float3 position, bool enabled = true) {
    LightEntry entry;
    entry.description.position = position;
    entry.enabled = enabled;
    return entry;
}

TEST(PresetLightsJson, AnEmptyDescriptionTakesTheReadingDefaults) {
    PresetLights preset;
    // The description has to be present but may be empty: each of its missing members then takes
    // the default checked below, while a light with no description at all raises an error, as a
    // later test shows.
    ASSERT_TRUE(preset.readJson(json::parse(R"({"lights": [{"name": "a", "description": {}, "enabled": false}]})")));
    EXPECT_FALSE(preset.enabled); // "enabled" missing
    // Asserted before the map is indexed, because operator[] would insert a default entry for a
    // missing name and the checks below would then run against that entry.
    ASSERT_EQ(preset.lights.count("a"), 1u);
    const LightAttributes& a = preset.lights["a"].description;
    EXPECT_EQ(a.position, (float3{0.0f, 0.0f, 0.0f}));
    // Reading fills in a direction of length 10, whereas a light made with the New button gets (0,
    // -1, 0). The two sets of defaults are separate.
    EXPECT_EQ(a.direction, (float3{0.0f, -10.0f, 0.0f}));
    EXPECT_EQ(a.diffuseColor, (float3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(a.attenuationRadius, 500.0f);
    EXPECT_EQ(a.pointRadius, 5.0f);
    EXPECT_EQ(a.spotFalloffCosine, 1.0f);
    EXPECT_EQ(a.spotMaxCosine, 1.0f);
    EXPECT_EQ(a.specularColor, (float3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(a.shadowOffset, 5.0f);
    EXPECT_EQ(a.attenuationExponent, 1.0f);
    EXPECT_EQ(a.flickerIntensity, 0.0f);
    EXPECT_EQ(a.groupBits, 1u);
    EXPECT_FALSE(preset.lights["a"].enabled);
}

// Each description member gets its own value, so two members swapped or one left out in writing or
// reading shows up in the comparison of whole entries. A new member needs a value here and a
// higher count in the size check.
TEST(PresetLightsJson, RoundTripsEveryMemberAndKeepsTheLaterOfTwoNames) {
    PresetLights preset;
    preset.enabled = false;
    LightEntry full;
    LightAttributes& a = full.description;
    a.position = {1.5f, -2.0f, 3.25f};
    a.direction = {0.0f, 0.5f, -1.0f};
    a.diffuseColor = {0.1f, 0.2f, 0.3f};
    a.attenuationRadius = 250.0f;
    a.pointRadius = 12.0f;
    a.spotFalloffCosine = -0.25f;
    a.spotMaxCosine = 0.75f;
    a.specularColor = {0.4f, 0.6f, 0.8f};
    a.shadowOffset = 2.0f;
    a.attenuationExponent = 3.0f;
    a.flickerIntensity = 0.3f;
    // All 32 bits set is the case that tells signed from unsigned: held as a signed 32-bit number
    // it would be written as -1.
    a.groupBits = 0xFFFFFFFFu;
    full.enabled = false;
    preset.lights["lamp"] = full;
    preset.lights["b"] = lightAt({7.0f, 8.0f, 9.0f});
    json written;
    ASSERT_TRUE(preset.writeJson(written));
    ASSERT_EQ(written["lights"].size(), 2u);
    EXPECT_EQ(written["lights"][0]["name"], "b"); // map order
    EXPECT_EQ(written["lights"][1]["description"].size(), 12u);
    // 0.1f has no exact binary form. Widened to double it prints as 0.10000000149011612, and
    // narrowing that text back gives the same float, which is why the entries can be compared for
    // exact equality after the round trip.
    EXPECT_EQ(written["lights"][1]["description"]["diffuseColor"][0].dump(), "0.10000000149011612");
    EXPECT_TRUE(written["lights"][1]["description"]["groupBits"].is_number_unsigned());

    PresetLights back;
    back.lights["kept"] = lightAt({1.0f, 1.0f, 1.0f}); // lights already there stay
    // The JSON goes through text and is parsed again, so the number formatting is part of the
    // round trip. The result holds three lights: "kept" from before, plus "lamp" and "b" from the
    // text.
    ASSERT_TRUE(back.readJson(json::parse(written.dump())));
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(back.lights.size(), 3u);
    EXPECT_EQ(back.lights["lamp"], full);
    EXPECT_EQ(back.lights["b"], preset.lights["b"]);

    PresetLights twice;
    // The second "x" replaces the first one whole: both its radius of 2 and its disabled flag must
    // arrive. The nameless light between them must neither stop the reading nor end up under an
    // empty key.
    ASSERT_TRUE(twice.readJson(json::parse(R"({"lights": [
        {"name": "x", "description": {"pointRadius": 1}, "enabled": true},
        {"name": "", "description": {}, "enabled": true},
        {"name": "x", "description": {"pointRadius": 2}, "enabled": false}]})")));
    ASSERT_EQ(twice.lights.size(), 1u); // the unnamed one is skipped
    EXPECT_EQ(twice.lights["x"].description.pointRadius, 2.0f);
    EXPECT_FALSE(twice.lights["x"].enabled);
}

TEST(PresetLightsJson, RefusesAPresetWithoutLightsAndRaisesOnMalformedOnes) {
    PresetLights preset;
    // The braces build the object {"enabled": true}. A preset with no "lights" is reported through
    // the return value, unlike a malformed light, which raises an exception.
    EXPECT_FALSE(preset.readJson(json{{"enabled", true}}));
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"a name that is not a string", R"({"lights": [{"name": 3, "description": {}, "enabled": true}]})"},
        {"enabled not a boolean", R"({"lights": [{"name": "b", "description": {}, "enabled": 1}]})"},
        {"no description", R"({"lights": [{"name": "b", "enabled": true}]})"},
        {"a short vector", R"({"lights": [{"name": "b", "description": {"position": [1, 2]}, "enabled": true}]})"},
    };
    // Each row is tried as the second light of a list whose first light is good, so the loop can
    // check both that the error is raised and what remains in the preset afterwards.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresetLights target;
        // Takes the one bad light out of the row's text and splices it in after "first", giving
        // {"lights": [{"name": "first", ...}, <bad light>]}.
        const json source = json::parse(std::string(R"({"lights": [{"name": "first", "description": {}, )") +
                                        R"("enabled": true}, )" + (json::parse(c.text)["lights"][0].dump()) + "]}");
        // Reading changes the target as it goes and does not roll back: after an exception a
        // caller holds the lights that came before the bad one.
        EXPECT_ANY_THROW(target.readJson(source));
        EXPECT_EQ(target.lights.count("first"), 1u); // read before the error, kept
    }
    // The loop above already checks that this row raises. Here the message is examined, to show
    // that the number 1 is not accepted as a boolean. The row is picked by index, so the table
    // must keep its order.
    try {
        PresetLights target;
        target.readJson(json::parse(cases[1].text));
    } catch (const json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be boolean, but is number"), std::string::npos);
    }
}

TEST(PresetLightsLibrary, APresetWithoutLightsLoadsBack) {
    test::TempFolder folder("light_presets_");
    const auto path = folder.path() / "lights.json";
    std::map<std::string, PresetLights> presets;
    // readJson refuses an object with no "lights", so a preset whose map is empty must still be
    // written with that key, or it would be lost on loading.
    presets["empty"].enabled = false;
    presets["one"].lights["lamp"] = lightAt({1.0f, 2.0f, 3.0f});
    ASSERT_TRUE(Vexo::savePresetLibrary(presets, path));
    std::map<std::string, PresetLights> loaded;
    ASSERT_TRUE(Vexo::loadPresetLibrary(loaded, path));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded["empty"].lights.empty());
    EXPECT_FALSE(loaded["empty"].enabled);
    EXPECT_EQ(loaded["one"].lights["lamp"], presets["one"].lights["lamp"]);
}

TEST(UniqueLightName, CountsATrailingNumberUpOrAppendsOne) {
    // Builds a map in which just the keys matter, since the naming looks for used names and the
    // entries can stay at their defaults.
    const auto lightsNamed = [](std::initializer_list<const char*> names) {
        std::map<std::string, LightEntry> lights;
        for (const char* name : names) {
            lights[name] = LightEntry();
        }
        return lights;
    };
    // With a trailing number the search starts one above it, even if the base itself is free:
    // "point_00" in an empty map gives "point_01". The number is read whole, so "a19" gives "a20",
    // and its zero padding is kept until it needs another digit, as from "point_99" to
    // "point_100". Without a number, "_000" is appended and counted up from there.
    const struct {
        std::map<std::string, LightEntry> lights;
        const char* base;
        const char* expected;
    } cases[] = {
        {{}, "point_00", "point_01"},
        {lightsNamed({"point_01"}), "point_00", "point_02"},
        {lightsNamed({"point_01", "point_02", "point_03", "point_04", "point_05", "point_06", "point_07", "point_08",
                      "point_09"}),
         "point_00", "point_10"},
        {{}, "point_99", "point_100"},
        {{}, "99", "100"},
        {lightsNamed({"light3"}), "light2", "light4"},
        {lightsNamed({"lamp"}), "lamp", "lamp_000"},
        {lightsNamed({"lamp", "lamp_000"}), "lamp", "lamp_001"},
        {{}, "a19", "a20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(Vexo::uniqueLightName(c.lights, c.base), c.expected);
    }
    // With lamp_000 to lamp_999 all taken, the appended number has to grow past its three digits
    // instead of wrapping or being cut off.
    std::map<std::string, LightEntry> thousand;
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "lamp_%03d", i);
        thousand[name] = LightEntry();
    }
    EXPECT_EQ(Vexo::uniqueLightName(thousand, "lamp"), "lamp_1000");
}

// A camera at (0, 0, 100) looking down -z with a 90-degree vertical field of view over
// the right part of a 1600 x 720 display, 1100 x 720 from x = 500; the list and its
// controls stand in a 500-pixel window at the left, the editor in a window over its
// lower part. One pixel at the distance of the origin is 200 / 720 world units.
float4x4 perspective(float near, float far) {
    // Clip w becomes -z in view space, which is the distance in front of the camera: 100 for the
    // origin. Depth runs from -1 at the near plane to 1 at the far plane.
    float4x4 p;
    // The viewport width cancels out: x * (720 / 1100) / w * (1100 / 2) = x * 360 / w, the same
    // factor as for y. At w = 100 that is 3.6 pixels per world unit, the scale the pixel positions
    // in the tests rest on.
    p[0][0] = 720.0f / 1100.0f; // square pixels, tan(45) = 1
    p[1][1] = 1.0f;
    p[2][2] = -(far + near) / (far - near);
    p[2][3] = -1.0f;
    p[3][2] = -2.0f * far * near / (far - near);
    return p;
}

// Holds the list and the editor together with the state and presets they share. The driver's
// callback captures this object's address, so a LightViews has to stay where it was built and must
// not be copied or moved.
struct LightViews {
    Vexo::LightPresetEditorState state;
    std::map<std::string, PresetLights> presets;
    // The list runs before the editor in each frame, so a selection made in the list reaches the
    // editor within the same frame. The test of the marker click depends on this order.
    test::ImGuiDriver driver{[this] {
                                 Vexo::inspectLightPresets(state, presets);
                                 // Position and size are given without a condition and so hold in
                                 // each frame. The window covers y from 300 to 720 and ends at x =
                                 // 500, where the scene view begins.
                                 ImGui::SetNextWindowPos(ImVec2(0.0f, 300.0f));
                                 ImGui::SetNextWindowSize(ImVec2(500.0f, 420.0f));
                                 ImGui::Begin("Light", nullptr, ImGuiWindowFlags_NoSavedSettings);
                                 Vexo::inspectLightPreset(state, presets);
                                 ImGui::End();
                             },
                             500.0f};

    LightViews() {
        ImGui::GetIO().DisplaySize = ImVec2(1600.0f, 720.0f);
        // The overlay is reached through a static function and outlives a single test. It is reset
        // here and in the destructor so that neither a camera nor a half-finished drag carries
        // over.
        Vexo::SceneOverlay::current() = Vexo::SceneOverlay();
        float4x4 view = float4x4::identity();
        // Moves the world by -100 along z, so the origin ends up at z = -100 in view space, in
        // front of a camera that looks down -z.
        view[3][2] = -100.0f; // the camera at z = 100
        overlay().view.setCamera(view, perspective(1.0f, 1000.0f), float2{500.0f, 0.0f}, float2{1100.0f, 720.0f});
    }
    ~LightViews() { Vexo::SceneOverlay::current() = Vexo::SceneOverlay(); }
    static Vexo::SceneOverlay& overlay() { return Vexo::SceneOverlay::current(); }

    // The ID is derived from the parent window's, the way ImGui forms it for nested windows. The
    // tests run a frame before they use this, so that the child window exists.
    ImGuiWindow* list() {
        return driver.childWindow(test::ImGuiDriver::idIn(driver.testWindow()->ID, {}, "##lightPresets"));
    }
    ImGuiID inPreset(const char* preset, const char* label) {
        // The controls of a preset lie in an ID scope named after it, so the same label, such as
        // "New##light", gives a different ID in another preset.
        return test::ImGuiDriver::idIn(list()->ID, {preset}, label);
    }
    ImGuiID editorId(const char* label) {
        return test::ImGuiDriver::idIn(driver.window("Light")->ID, {}, label);
    }
    // Opens the preset's header.
    bool open(const char* preset) { return driver.click(inPreset(preset, preset), list()); }
    // Leaves the button as it is, so a call between press() and release() is one step of a drag.
    void moveMouse(float x, float y) {
        ImGui::GetIO().MousePos = ImVec2(x, y);
        driver.frame();
    }
    // Holds the button down until release() is called, which lets a test look at the state between
    // the two and run further frames while the button is held.
    void press() {
        ImGui::GetIO().MouseDown[0] = true;
        driver.frame();
    }
    void release() {
        ImGui::GetIO().MouseDown[0] = false;
        driver.frame();
    }
    // The pixel bounds of what the frame drew on the foreground list in `color` (alpha ignored).
    bool foregroundBounds(ImU32 rgb, ImVec2& min, ImVec2& max) const {
        const ImDrawList* list = ImGui::GetForegroundDrawList();
        // The bounds start inverted, so the first matching vertex sets both corners. If nothing
        // matches they stay that way, and the corners mean something just when the function
        // returns true.
        min = ImVec2(FLT_MAX, FLT_MAX);
        max = ImVec2(-FLT_MAX, -FLT_MAX);
        bool any = false;
        for (const ImDrawVert& v : list->VtxBuffer) {
            // Alpha sits in the top byte, and the mask drops it. The transparent outer vertices of
            // anti-aliased shapes therefore count too and widen the bounds by about half a pixel
            // on each side. All shapes of one colour are merged, so a test needs a colour that is
            // unique to what it measures.
            if ((v.col & 0x00FFFFFF) == (rgb & 0x00FFFFFF)) {
                min = ImVec2(std::min(min.x, v.pos.x), std::min(min.y, v.pos.y));
                max = ImVec2(std::max(max.x, v.pos.x), std::max(max.y, v.pos.y));
                any = true;
            }
        }
        return any;
    }
};

TEST(LightPresetList, NewDuplicateAndDeleteNameAndSelectLights) {
    LightViews views;
    views.presets["lamps"] = PresetLights();
    views.driver.frame();
    ASSERT_TRUE(views.open("lamps"));
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "New##light"), views.list()));
    ASSERT_EQ(views.presets["lamps"].lights.count("point_01"), 1u);
    // The reference stays good while New adds further lights, because std::map does not move its
    // nodes. It must not be used once "point_01" has been deleted.
    const LightEntry& fresh = views.presets["lamps"].lights["point_01"];
    EXPECT_TRUE(fresh.enabled);
    // The camera stands at z = 100 and looks along (0, 0, -1), so stepping back by 150 gives 100 +
    // 150 = 250.
    EXPECT_EQ(fresh.description.position, (float3{0.0f, 0.0f, 250.0f})); // origin - 150 x direction
    EXPECT_EQ(fresh.description.direction, (float3{0.0f, -1.0f, 0.0f}));
    EXPECT_EQ(fresh.description.pointRadius, 15.0f);
    EXPECT_EQ(views.state.selectedLightName, "point_01");
    EXPECT_EQ(views.state.selectedPresetName, "lamps");
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "New##light"), views.list()));
    EXPECT_EQ(views.state.selectedLightName, "point_02");

    // A new light has a radius of 15, so 33 tells a real copy of the selected light from one made
    // afresh.
    views.presets["lamps"].lights["point_02"].description.pointRadius = 33.0f;
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "Duplicate##light"), views.list()));
    EXPECT_EQ(views.state.selectedLightName, "point_03");
    EXPECT_EQ(views.presets["lamps"].lights["point_03"], views.presets["lamps"].lights["point_02"]);

    // Duplicate moved the selection to the copy, so "point_01" is picked again before Delete. A
    // light's row has an ID scope of its own inside the preset's, hence the two names in the path.
    ASSERT_TRUE(views.driver.click(test::ImGuiDriver::idIn(views.list()->ID, {"lamps", "point_01"}, "point_01"),
                                   views.list()));
    EXPECT_EQ(views.state.selectedLightName, "point_01");
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "Delete##light"), views.list()));
    EXPECT_EQ(views.presets["lamps"].lights.count("point_01"), 0u);
    // Delete clears the light and the preset name together, which leaves no selection pointing at
    // a light that is gone.
    EXPECT_EQ(views.state.selectedLightName, "");
    EXPECT_EQ(views.state.selectedPresetName, "");
    // Nothing selected: Duplicate and Delete do nothing.
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "Delete##light"), views.list()));
    ASSERT_TRUE(views.driver.click(views.inPreset("lamps", "Duplicate##light"), views.list()));
    // Three lights were made and one deleted. The two clicks without a selection must leave the
    // count at 2.
    EXPECT_EQ(views.presets["lamps"].lights.size(), 2u);
}

TEST(LightPresetList, ClickingAMarkerSelectsItsLightAndSkipsTheGizmoForOneFrame) {
    LightViews views;
    views.presets["lamps"].lights["red"] = lightAt({0.0f, 0.0f, 0.0f});
    // A component above 1 must still come out as a displayable colour: (2, 0, 0) scaled to length
    // 1 is pure red, 255.
    views.presets["lamps"].lights["red"].description.diffuseColor = {2.0f, 0.0f, 0.0f};
    // 40 units at 3.6 pixels each put this marker 144 pixels to the right of the red one, well
    // clear of the cursor positions used below.
    views.presets["lamps"].lights["far"] = lightAt({40.0f, 0.0f, 0.0f});
    views.driver.frame();
    ASSERT_TRUE(views.open("lamps"));

    // The light at the origin is 100 in front of the camera: the viewport's centre, its
    // marker 1 % of 720 pixels = 7.2 pixels in radius, red at half alpha while not hovered.
    views.driver.parkMouse();
    // With the mouse away from the scene no marker is hovered, so the one measured has its normal
    // look.
    ImVec2 min, max;
    ASSERT_TRUE(views.foregroundBounds(IM_COL32(255, 0, 0, 0), min, max));
    EXPECT_NEAR((min.x + max.x) * 0.5f, 1050.0f, 0.5f);
    EXPECT_NEAR((min.y + max.y) * 0.5f, 360.0f, 0.5f);
    EXPECT_NEAR(max.y - min.y, 2.0f * 7.2f + 1.0f, 0.2f); // and a pixel of anti-aliased edge

    views.moveMouse(1050.0f + 12.0f, 360.0f); // beside the marker: no pick
    views.press();
    views.release();
    EXPECT_EQ(views.state.selectedLightName, "");

    views.moveMouse(1050.0f + 5.0f, 360.0f); // on it
    views.press();
    // The selection is made by the press itself; the button has not been released yet.
    EXPECT_EQ(views.state.selectedLightName, "red");
    EXPECT_EQ(views.state.selectedPresetName, "lamps");
    // The editor, drawn after the list, had its first frame for the light: no gizmo.
    EXPECT_FALSE(views.state.skipGizmoOnce);
    const ImU32 yArm = IM_COL32(51, 230, 51, 255);
    // The cursor is 5 pixels right of the light, where the x arm also runs. If the gizmo took part
    // in this frame, the press that selected the light could grab it as well and start moving it.
    EXPECT_FALSE(views.foregroundBounds(yArm, min, max));
    views.driver.frame(); // the button still down: the gizmo is drawn and grabs nothing
    EXPECT_TRUE(views.foregroundBounds(yArm, min, max));
    // -1 stands for no axis being dragged. A grab needs a fresh press, and a button that is merely
    // still held from picking the marker is not one.
    EXPECT_EQ(views.overlay().activeAxis(), -1);
    views.release();
}

TEST(LightPresetList, MarkersAreDrawnFarthestFirst) {
    LightViews views;
    // "a" is nearer but first in the map; its marker must cover the farther one's.
    views.presets["lamps"].lights["a"] = lightAt({0.0f, 0.0f, 0.0f});
    views.presets["lamps"].lights["a"].description.diffuseColor = {1.0f, 0.0f, 0.0f};
    // This light is 300 from the camera and the other 100, yet both project onto the centre of the
    // view, so their markers overlap and the drawing order decides which is seen.
    views.presets["lamps"].lights["b"] = lightAt({0.0f, 0.0f, -200.0f});
    views.presets["lamps"].lights["b"].description.diffuseColor = {0.0f, 0.0f, 1.0f};
    views.driver.frame();
    ASSERT_TRUE(views.open("lamps"));
    views.driver.parkMouse();
    int firstRed = -1;
    int firstBlue = -1;
    const ImVector<ImDrawVert>& vertices = ImGui::GetForegroundDrawList()->VtxBuffer;
    // Vertices are appended in drawing order and later shapes cover earlier ones, so comparing the
    // first vertex of each colour tells which marker was drawn first.
    for (int i = 0; i < vertices.Size; ++i) {
        const ImU32 rgb = vertices[i].col & 0x00FFFFFF;
        if (rgb == (IM_COL32(255, 0, 0, 0) & 0x00FFFFFF) && firstRed < 0) {
            firstRed = i;
        }
        if (rgb == (IM_COL32(0, 0, 255, 0) & 0x00FFFFFF) && firstBlue < 0) {
            firstBlue = i;
        }
    }
    // Both have to be found before they are compared: a missing blue marker would leave -1, which
    // is less than any index and would pass the check below.
    ASSERT_GE(firstRed, 0);
    ASSERT_GE(firstBlue, 0);
    EXPECT_LT(firstBlue, firstRed);
}

TEST(LightPresetEditor, DraggingTheGizmoArmMovesTheLightAlongItsAxis) {
    LightViews views;
    views.presets["lamps"].lights["lamp"] = lightAt({0.0f, 0.0f, 0.0f});
    // Writing the names into the state is enough to bring up the editor; the list's header can
    // stay closed.
    views.state.selectedPresetName = "lamps";
    views.state.selectedLightName = "lamp";
    views.driver.frame();
    // The x arm runs 64 pixels to the right of the centre at (650, 360); one pixel is
    // 2 x 100 / 720 world units there.
    views.moveMouse(1050.0f + 40.0f, 360.0f);
    views.press();
    EXPECT_EQ(views.overlay().activeAxis(), 0);
    views.moveMouse(1050.0f + 40.0f + 72.0f, 360.0f); // the grabbed point follows the cursor
    // The light moves by the cursor's 72 pixels, 72 * 200 / 720 = 20 units. The 40 pixels between
    // the light and the grabbed point are kept; if the light jumped to the cursor instead, x would
    // be 112 * 200 / 720, about 31.
    EXPECT_NEAR(views.presets["lamps"].lights["lamp"].description.position.x, 72.0f * 200.0f / 720.0f, 0.01f);
    views.moveMouse(1050.0f + 40.0f + 72.0f, 360.0f + 30.0f); // off the arm: along it only
    // Moving 30 pixels down must not leak into the other axes, so y and z are compared exactly,
    // while x is allowed a small change.
    const float3 moved = views.presets["lamps"].lights["lamp"].description.position;
    EXPECT_NEAR(moved.x, 20.0f, 0.5f);
    EXPECT_EQ(moved.y, 0.0f);
    EXPECT_EQ(moved.z, 0.0f);
    views.release();
    EXPECT_EQ(views.overlay().activeAxis(), -1);
    // With the button up the drag is over, and a cursor far from the arm must leave the position
    // exactly as it was.
    views.moveMouse(900.0f, 100.0f);
    EXPECT_EQ(views.presets["lamps"].lights["lamp"].description.position, moved);
}

TEST(LightPresetEditor, SpotShapesFollowTheCosines) {
    const ImU32 line = IM_COL32(153, 191, 230, 255); // (0.6, 0.75, 0.9)
    const ImU32 tip = IM_COL32(230, 191, 153, 255);
    const ImU32 maxCone = IM_COL32(255, 153, 153, 255);
    const ImU32 falloffCone = IM_COL32(153, 255, 153, 255);
    // A smaller cosine is a wider angle: 0.9 is about 26 degrees and -0.9 about 154. At 1 the
    // angle is zero and the light counts as a point light with no shape, a narrow spot shows its
    // direction line and tip, and a very wide one adds both cones.
    const struct {
        const char* name;
        float maxCosine, falloffCosine;
        bool line, maxCone, falloffCone;
    } cases[] = {
        {"a point light", 1.0f, 1.0f, false, false, false},
        {"a narrow spot", 0.9f, 0.9f, true, false, false},
        {"a wide spot", -0.9f, -0.95f, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightViews views;
        LightEntry& entry = views.presets["lamps"].lights["lamp"] = lightAt({0.0f, 0.0f, 0.0f});
        // The direction is deliberately not of unit length: the line is drawn as long as the
        // vector, so its tip lands 20 units above the light.
        entry.description.direction = {0.0f, 20.0f, 0.0f};
        entry.description.spotMaxCosine = c.maxCosine;
        entry.description.spotFalloffCosine = c.falloffCosine;
        views.state.selectedPresetName = "lamps";
        views.state.selectedLightName = "lamp";
        // No other frame is requested in this test, so this call also draws the shapes that are
        // read below.
        views.driver.parkMouse();
        ImVec2 min, max;
        EXPECT_EQ(views.foregroundBounds(line, min, max), c.line);
        EXPECT_EQ(views.foregroundBounds(tip, min, max), c.line);
        // min and max now hold the bounds of the tip, since the call for the tip overwrote those
        // of the line. The cone checks below overwrite them again, so this has to stay between the
        // two.
        if (c.line) {
            // The tip 20 above the light: 20 x 720 / 200 = 72 pixels above the centre.
            EXPECT_NEAR((min.y + max.y) * 0.5f, 360.0f - 72.0f, 0.5f);
        }
        EXPECT_EQ(views.foregroundBounds(maxCone, min, max), c.maxCone);
        EXPECT_EQ(views.foregroundBounds(falloffCone, min, max), c.falloffCone);
    }
}

TEST(LightPresetEditor, RangeSpheresTakeTheMarkerColourAtThreeAlphas) {
    // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), that is 153 and 204 of 255. Black has
    // length 0 and cannot be scaled this way, so it takes a mid grey, which also keeps its shapes
    // visible.
    const struct {
        const char* name;
        float3 diffuse;
        ImU32 rgb;
    } cases[] = {
        {"a coloured light, scaled to length 1", {0.0f, 3.0f, 4.0f}, IM_COL32(0, 153, 204, 0)},
        {"a black light, grey", {0.0f, 0.0f, 0.0f}, IM_COL32(128, 128, 128, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightViews views;
        LightEntry& entry = views.presets["lamps"].lights["lamp"] = lightAt({0.0f, 0.0f, 0.0f});
        entry.description.diffuseColor = c.diffuse;
        // Three different sizes, all small enough for the view: at 3.6 pixels per unit the largest
        // reaches about 144 pixels from the centre, and the view has 360 above and below it.
        entry.description.attenuationRadius = 40.0f;
        entry.description.pointRadius = 20.0f;
        entry.description.shadowOffset = 10.0f;
        views.state.selectedPresetName = "lamps";
        views.state.selectedLightName = "lamp";
        views.driver.parkMouse();
        std::set<uint32_t> alphas;
        for (const ImDrawVert& v : ImGui::GetForegroundDrawList()->VtxBuffer) {
            if ((v.col & 0x00FFFFFF) == (c.rgb & 0x00FFFFFF) && (v.col >> 24) != 0) {
                alphas.insert(v.col >> 24); // anti-aliased edges fade to 0
            }
        }
        // 128, 191 and 255 are alphas of 0.5, 0.75 and 1. A set is used because each sphere adds
        // many vertices of the same alpha.
        EXPECT_EQ(alphas, (std::set<uint32_t>{128, 191, 255}));
    }
}

TEST(LightPresetEditor, NameFieldRenamesAtOnceAndRefusesAUsedName) {
    LightViews views;
    views.presets["lamps"].lights["a"] = lightAt({1.0f, 0.0f, 0.0f});
    // The names are chosen so that one typed letter turns "a" into a name already in use. A rename
    // that went ahead would overwrite this light.
    views.presets["lamps"].lights["ab"] = lightAt({2.0f, 0.0f, 0.0f});
    views.state.selectedPresetName = "lamps";
    views.state.selectedLightName = "a";
    views.driver.frame();
    ASSERT_TRUE(views.driver.click(views.editorId("Name"), views.driver.window("Light")));
    views.driver.type("b"); // "ab" is taken
    EXPECT_EQ(views.state.selectedLightName, "a");
    EXPECT_EQ(views.presets["lamps"].lights.count("a"), 1u);
    EXPECT_TRUE(views.driver.shows("That name is already being used")) << views.driver.text();
    // The refused text stays in the field although the light keeps its old name, so the next
    // letter extends "ab" to "abc" and the rename goes through without the field being left.
    views.driver.type("c"); // "abc" is free
    EXPECT_EQ(views.state.selectedLightName, "abc");
    // An x of 1 shows that the renamed light took its own entry along; the light "ab" has 2. The
    // selection follows to the new key, and the old key is removed.
    EXPECT_EQ(views.presets["lamps"].lights["abc"].description.position.x, 1.0f);
    EXPECT_EQ(views.presets["lamps"].lights.count("a"), 0u);
}

TEST(LightPresetEditor, LoweringTheMaximumCosinePullsTheFalloffDownAndAStaleSelectionDrawsNothing) {
    LightViews views;
    LightEntry& entry = views.presets["lamps"].lights["lamp"] = lightAt({0.0f, 0.0f, 0.0f});
    entry.description.spotMaxCosine = 0.5f;
    entry.description.spotFalloffCosine = 0.8f; // above the maximum, as a file may hold
    views.state.selectedPresetName = "lamps";
    views.state.selectedLightName = "lamp";
    views.driver.frame();
    // One frame without any input is enough: drawing the editor lowers the falloff from 0.8 to the
    // maximum of 0.5 and stores it in the preset, so merely showing such a light changes its data.
    EXPECT_EQ(views.presets["lamps"].lights["lamp"].description.spotFalloffCosine, 0.5f);
    EXPECT_TRUE(views.driver.shows("Spot falloff cosine"));

    // The preset name is still valid and just the light is unknown. The label was seen in the
    // frame before, so its absence now shows that the editor stopped drawing its fields.
    views.state.selectedLightName = "gone";
    views.driver.frame();
    EXPECT_FALSE(views.driver.shows("Spot falloff cosine"));
}

} // namespace
} // namespace light_presets_test
