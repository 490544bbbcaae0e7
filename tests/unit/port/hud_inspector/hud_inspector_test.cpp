/*
 * Runs the HUD inspector on a tag file in a temporary folder, first as separate objects and then
 * through the renderer hooks. Lookups combine overrides set at run time with tags read from
 * hud.json at start, and saving merges the overrides back into that file. Captured elements
 * collect until the end of the frame, when they are published as one whole for readers on other
 * threads. The hook tests use the process-wide inspector, so they set the configuration path
 * before its initialisation and restore the path and hooks afterwards.
 */
#include "qev/hud_inspector/hud_inspector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "qev/hud/hud_classifier.h"
#include "qev/hud/hud_state.h"
#include "renderer/common/renderer_hooks.h"
#include "scoped_env.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "trelic/game_registry.h"

namespace hud_inspector_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using qev::HudInspector;

using settings_test::read_file;
using settings_test::write_file;

class HudInspectorTest : public testing::Test {
protected:
    // The file does not exist until a test writes it or saves, so a plain start() also covers the
    // case of no file.
    fs::path tagFile() const { return folder_.path() / "hud.json"; }
    // The inspector started on the folder's hud.json; what it logged is returned.
    std::string start(bool enabled = true) {
        // Only what is logged during start is captured, which lets tests compare the whole text.
        testing::internal::CaptureStderr();
        inspector_.start(enabled, tagFile());
        return testing::internal::GetCapturedStderr();
    }
    int32_t lookup(const char* primary, const char* secondary) {
        // The preset -7 is no class and differs from the -1 for "no tag", so a lookup that reports
        // a hit without writing the class is noticed.
        int32_t hudClass = -7;
        return inspector_.lookup(primary, secondary, &hudClass) != 0 ? hudClass : -1;
    }
    // Counts an identity over all seven class lists, to show that it stands in just one. The
    // document is const, so operator[] cannot add a missing list and all seven must be present.
    int32_t countOf(const json& document, const std::string& identity) {
        int32_t count = 0;
        for (const char* name : {"center", "left", "right", "stretch", "spill", "cover", "sides"}) {
            for (const json& element : document[name]) {
                count += element == identity ? 1 : 0;
            }
        }
        return count;
    }

    // Declared before the inspector, so the folder is destroyed after it.
    test::TempFolder folder_{"hud-inspector-"};
    HudInspector inspector_;
};

TEST_F(HudInspectorTest, StartReportsTagsLoadedOrAFileThatDoesNotParse) {
    // A missing file is the normal first start and is not worth a message.
    EXPECT_EQ(start(), "");
    EXPECT_EQ(lookup("tex:0x1", nullptr), -1);

    // The identity tex:0x1 stands in two lists but counts as one tag, so 2 are reported and not 3.
    // The class from "sides", 6, wins over the one from "left".
    write_file(tagFile(), R"({"left": ["tex:0x1", "tex:0x2"], "sides": ["tex:0x1"]})");
    EXPECT_EQ(start(), "[VantorTrelic] hud.json: 2 tag(s) loaded from " + tagFile().string() + "\n");
    EXPECT_EQ(lookup("tex:0x1", nullptr), 6);
    EXPECT_EQ(lookup("tex:0x2", nullptr), 1);

    HudInspector broken;
    write_file(tagFile(), R"({"left": [)");
    testing::internal::CaptureStderr();
    broken.start(true, tagFile());
    const std::string log = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests the beginning of the text. The rest of the parser's message is
    // left open because its wording belongs to the JSON library.
    EXPECT_EQ(log.rfind("[VantorTrelic] hud.json could not be parsed ([json.exception.parse_error.101]", 0), 0u) << log;
    EXPECT_NE(log.find("); no tags loaded\n"), std::string::npos) << log;
    EXPECT_TRUE(broken.fileTags().empty());
}

TEST_F(HudInspectorTest, OverridesBeatFileTagsAndPrimaryKeysBeatSecondaryOnes) {
    write_file(tagFile(), R"({"left": ["tex:0xA", "dl:0xB"], "right": ["dl:0xC"]})");
    start();
    struct Case {
        const char* name;
        const char* primary;
        const char* secondary;
        int32_t hudClass;
    };
    // The override on the secondary key beats the file's tag on the primary key.
    inspector_.setOverride("dl:0xB", qev::HudStretch);
    // The search goes through the overrides for both keys before it turns to the file's tags, and
    // within each group the primary key comes first. For tex:0xA with dl:0xB the file has left for
    // both, yet stretch wins because it is an override.
    const Case cases[] = {
        {"override on the secondary key over a file tag on the primary", "tex:0xA", "dl:0xB", qev::HudStretch},
        {"file tag on the primary over one on the secondary", "tex:0xA", "dl:0xC", qev::HudLeft},
        {"file tag on the secondary alone", "tex:0xF", "dl:0xC", qev::HudRight},
        {"a null primary key is skipped", nullptr, "dl:0xC", qev::HudRight},
        {"no tag", "tex:0xF", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookup(c.primary, c.secondary), c.hudClass);
    }
    // Now both keys have an override, and the one on the primary key decides.
    inspector_.setOverride("tex:0xA", qev::HudCover);
    EXPECT_EQ(lookup("tex:0xA", "dl:0xB"), qev::HudCover);
    // Both overrides go in one call, and the file's tag, which they only covered, is visible
    // again.
    inspector_.removeOverrides("tex:0xA", "dl:0xB");
    EXPECT_EQ(lookup("tex:0xA", "dl:0xB"), qev::HudLeft);

    // Without any tag the lookup answers at once; an override alone makes tags present.
    HudInspector empty;
    empty.start(true, folder_.path() / "none.json");
    int32_t untouched = 9;
    EXPECT_EQ(empty.lookup("tex:0xA", nullptr, &untouched), 0);
    empty.setOverride("tex:0xA", qev::HudRight);
    EXPECT_EQ(empty.lookup("tex:0xA", nullptr, &untouched), 1);
    EXPECT_EQ(untouched, qev::HudRight);
    // The inspector must return to finding nothing, although it had tags a moment ago.
    empty.clearOverrides();
    EXPECT_EQ(empty.lookup("tex:0xA", nullptr, &untouched), 0);
    EXPECT_EQ(empty.statusMessage(), "overrides cleared");
}

TEST_F(HudInspectorTest, AFrameKeepsItsFirst512ElementsAndOnlyFramesWithElementsArePublished) {
    start();
    // A frame without elements is not published and gets no number, which is why the first real
    // frame below is number 1.
    inspector_.endFrame(3);
    EXPECT_EQ(inspector_.publishedFrame(), qev::HudFrame{});

    // 600 elements exceed the limit by 88. The last ones are dropped without disturbing those
    // already stored.
    for (int i = 0; i < 600; ++i) {
        const std::string key = "tex:0x" + std::to_string(i);
        inspector_.capture(key.c_str(), "dl:0x1", float(i), 2.0f, 3.0f, 4.0f, qev::HudLeft, "tex");
    }
    inspector_.endFrame(14);
    qev::HudFrame first = inspector_.publishedFrame();
    // Asserted before front() and back() are used, which need a list that is not empty.
    ASSERT_EQ(first.elements.size(), HudInspector::MaxElements);
    EXPECT_EQ(first.elements.front(), (qev::HudElement{"tex:0x0", "dl:0x1", 0, 2, 3, 4, "tex", qev::HudLeft}));
    // The digits are the decimal loop index, so 0x511 names index 511, the 512th element.
    EXPECT_EQ(first.elements.back().primaryKey, "tex:0x511");
    EXPECT_EQ(first.state, 14u);
    EXPECT_EQ(first.frameNumber, 1u);

    // Null texts are taken as empty.
    inspector_.capture("ortho#1", nullptr, 0, 320, 0, 240, qev::HudCenter, nullptr);
    inspector_.endFrame(6);
    // The empty frame with state 7 must not replace the one published before it, so state 6 and
    // number 2 remain.
    inspector_.endFrame(7);
    const qev::HudFrame second = inspector_.publishedFrame();
    EXPECT_EQ(second.frameNumber, 2u);
    EXPECT_EQ(second.state, 6u);
    EXPECT_EQ(second.elements, (std::vector<qev::HudElement>{{"ortho#1", "", 0, 320, 0, 240, "", qev::HudCenter}}));
}

// Each element's key holds the number that is also passed as the frame's state. A reader that got
// elements of two frames, or a state from another frame, would find a key that does not match.
TEST_F(HudInspectorTest, AFrameIsPublishedWholeWhileAnotherThreadReadsIt) {
    start();
    std::atomic<bool> done{false};
    // The renderer's side: frames of 64 elements, each element naming its frame.
    std::thread renderer([&] {
        for (int frame = 1; frame <= 300; ++frame) {
            const std::string key = "tex:0x" + std::to_string(frame);
            for (int i = 0; i < 64; ++i) {
                inspector_.capture(key.c_str(), "dl:0x1", float(i), 1, 2, 3, qev::HudCenter, "tex");
                int32_t hudClass = 0;
                // Lookups run here while the other thread sets an override, so the tags are shared
                // between threads as well as the frame.
                inspector_.lookup(key.c_str(), "dl:0x1", &hudClass);
            }
            inspector_.endFrame(uint32_t(frame));
        }
        done = true;
    });
    bool sawAll = false;
    while (!sawAll) {
        // The flag is read before the frame. Once it is true, this pass still reads and checks the
        // last frame, and only then does the loop end.
        sawAll = done.load();
        inspector_.setOverride("tex:0x7", qev::HudLeft);
        const qev::HudFrame frame = inspector_.publishedFrame();
        const std::string key = "tex:0x" + std::to_string(frame.state);
        // Number 0 means nothing has been published yet. After that a frame has all 64 elements,
        // never a part of them.
        ASSERT_EQ(frame.elements.size(), frame.frameNumber == 0 ? 0u : 64u);
        for (const qev::HudElement& element : frame.elements) {
            ASSERT_EQ(element.primaryKey, key);
        }
    }
    renderer.join();
    EXPECT_EQ(inspector_.publishedFrame().frameNumber, 300u);
}

TEST_F(HudInspectorTest, SaveMergesIntoTheFileKeepingItsOwnKeysAndTheOldFileAsBak) {
    start();
    inspector_.setOverride("tex:0xA", qev::HudLeft);
    inspector_.setOverride("dl:0xB", qev::HudSides);
    inspector_.save();
    EXPECT_EQ(inspector_.statusMessage(), "saved 2 override(s) to hud.json");
    const std::string first = read_file(tagFile());
    json saved = json::parse(first);
    EXPECT_EQ(saved["help"], qev::hud_tag_file_help);
    EXPECT_EQ(saved["left"], json::array({"tex:0xA"}));
    EXPECT_EQ(saved["sides"], json::array({"dl:0xB"}));
    // The help text and seven class lists, written even where a list is empty.
    EXPECT_EQ(saved.size(), 8u);
    EXPECT_EQ(first.back(), '\n');
    // There was no earlier file to keep, so the first save makes no .bak.
    EXPECT_FALSE(fs::exists(tagFile().string() + ".bak"));
    EXPECT_FALSE(fs::exists(tagFile().string() + ".temp"));

    // A key of the user's own survives; a moved identity stays in one list; the previous file is the .bak.
    saved["my notes"] = json{{"keep", json::array({1, "two"})}};
    // Written without the final line break that save adds. The .bak is compared with this exact
    // text below, which shows that the old file is kept unchanged and not written out again.
    write_file(tagFile(), saved.dump(2));
    const std::string edited = read_file(tagFile());
    // The identity is in the file's "left" list from the first save, so the second save has to
    // remove it there as well as add it to "right".
    inspector_.setOverride("tex:0xA", qev::HudRight);
    inspector_.save();
    const json again = json::parse(read_file(tagFile()));
    EXPECT_EQ(again["my notes"], saved["my notes"]);
    EXPECT_EQ(countOf(again, "tex:0xA"), 1);
    EXPECT_EQ(again["right"], json::array({"tex:0xA"}));
    EXPECT_EQ(read_file(tagFile().string() + ".bak"), edited);
    // The file's tags are those read at start; the overrides stay in force.
    EXPECT_TRUE(inspector_.fileTags().empty());
    EXPECT_EQ(lookup("tex:0xA", nullptr), qev::HudRight);
}

TEST_F(HudInspectorTest, SaveLeavesAMalformedOrUnreplaceableFileAsItWas) {
    start();
    inspector_.setOverride("tex:0xA", qev::HudLeft);
    // The comma before the closing bracket is not valid JSON, so the merge has nothing to start
    // from.
    const std::string malformed = "{\"left\": [\"tex:0x1\",]}";
    write_file(tagFile(), malformed);
    inspector_.save();
    EXPECT_EQ(inspector_.statusMessage(), "hud.json is malformed; preserve or repair it before saving");
    EXPECT_EQ(read_file(tagFile()), malformed);
    // Saving stops before any output is written, so neither helper file appears.
    EXPECT_FALSE(fs::exists(tagFile().string() + ".temp"));
    EXPECT_FALSE(fs::exists(tagFile().string() + ".bak"));

    // The previous file cannot be kept as .bak (a folder holds its name): hud.json stays, the .temp too.
    write_file(tagFile(), "{}");
    // The subfolder keeps the .bak folder from being empty, so it cannot be replaced by a file or
    // removed as an empty folder.
    fs::create_directories(tagFile().string() + ".bak/inside");
    inspector_.save();
    EXPECT_EQ(inspector_.statusMessage(), "could not replace hud.json; existing file preserved");
    EXPECT_EQ(read_file(tagFile()), "{}");
    EXPECT_TRUE(fs::exists(tagFile().string() + ".temp"));

    HudInspector nowhere;
    const fs::path missingFolder = folder_.path() / "missing" / "hud.json";
    nowhere.start(true, missingFolder);
    // No override is set, yet save still tries to write. It fails because the parent folder does
    // not exist and is not created.
    nowhere.save();
    EXPECT_EQ(nowhere.statusMessage(), "could not write " + missingFolder.string());
}

class HudInspectorHooks : public testing::Test {
protected:
    void SetUp() override {
        // Kept before it is replaced, because the path is global and other tests in the process
        // need it back.
        previous_ = trelic::get_config_path();
        trelic::register_config_path(folder_.path());
        // Has to be in place before hud_inspector_init, which reads the tags from the registered
        // folder.
        write_file(folder_.path() / "hud.json", R"({"right": ["tex:0x00376330"]})");
    }
    void TearDown() override {
        trelic::register_config_path(previous_);
        Vexo::RendererHooks::hudTagLookupHook = nullptr;
        Vexo::RendererHooks::hudElementCaptureHook = nullptr;
        Vexo::RendererHooks::hudFrameEndHook = nullptr;
        Vexo::RendererHooks::hudInspectorDrawHook = nullptr;
    }

    test::TempFolder folder_{"hud-inspector-hooks-"};
    fs::path previous_;
};

TEST_F(HudInspectorHooks, QevInspectorStartingWithZeroHooksOnlyTheTagLookup) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // Only the first character counts: "00" and "0x" turn the inspector off like "0", while an
    // empty or unset variable leaves it on.
    for (const Case c : {Case{"0", false}, Case{"00", false}, Case{"0x", false}, Case{"", true}, Case{"1", true},
                         Case{nullptr, true}}) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "unset");
        // Clears the hooks of the previous case, so the checks below see only what this one
        // registers. TearDown must come first: SetUp alone would store the temporary folder as the
        // path to restore.
        TearDown();
        SetUp();
        const test::ScopedEnv inspector("QEV_INSPECTOR", c.value);
        testing::internal::CaptureStderr();
        qev::hud_inspector_init();
        qev::hud_register_hooks();
        const std::string log = testing::internal::GetCapturedStderr();
        // When the inspector is off, this line must open the log. When it is on, the line must not
        // be there at the start.
        EXPECT_EQ(log.find("[VantorTrelic] HUD inspector off (QEV_INSPECTOR=0)\n") == 0, !c.enabled) << log;
        EXPECT_NE(log.find("[VantorTrelic] hud.json: 1 tag(s) loaded from " + (folder_.path() / "hud.json").string()),
                  std::string::npos);
        EXPECT_EQ(qev::hud_json_path(), folder_.path() / "hud.json");
        EXPECT_EQ(qev::hud_inspector_enabled(), c.enabled);
        // The file's tags classify whether or not the inspector is on.
        ASSERT_EQ(Vexo::RendererHooks::hudTagLookupHook, &qev::hud_tag_lookup);
        int32_t hudClass = 0;
        EXPECT_EQ(Vexo::RendererHooks::hudTagLookupHook("tex:0x00376330", "dl:0x1", &hudClass), 1);
        EXPECT_EQ(hudClass, qev::HudRight);
        // The remaining three hooks serve only the inspector, so they stay null when it is off and
        // cost the renderer no calls.
        EXPECT_EQ(Vexo::RendererHooks::hudElementCaptureHook != nullptr, c.enabled);
        EXPECT_EQ(Vexo::RendererHooks::hudFrameEndHook != nullptr, c.enabled);
        EXPECT_EQ(Vexo::RendererHooks::hudInspectorDrawHook != nullptr, c.enabled);
    }
}

TEST_F(HudInspectorHooks, TheRenderersClassifierFeedsTheInspectorThroughTheHooks) {
    const test::ScopedEnv inspector("QEV_INSPECTOR", "1");
    // Captured only to keep the start messages out of the test output; the text is dropped.
    testing::internal::CaptureStderr();
    qev::hud_inspector_init();
    testing::internal::GetCapturedStderr();
    qev::hud_register_hooks();
    qev::hud_set_game_state(14);
    // The inspector is shared by the whole process and may already have published frames, so the
    // number is compared with this one and not with 1.
    const uint64_t before = qev::hud_inspector().publishedFrame().frameNumber;

    // A textured rectangle at pixels (8, 8)-(60, 30), tagged "right" by hud.json.
    const int32_t hudClass =
        qev::hud_classify_rect(Vexo::FixedRect(32, 32, 240, 120), 320, false, 0x00376330, 0x80001000, true, 0);
    EXPECT_EQ(hudClass, qev::HudRight);
    // Publishes through the frame end hook, which also passes on the game state set above.
    qev::hud_frame_end();
    const qev::HudFrame frame = qev::hud_inspector().publishedFrame();
    EXPECT_EQ(frame.frameNumber, before + 1);
    EXPECT_EQ(frame.state, 14u);
    EXPECT_EQ(frame.elements,
              (std::vector<qev::HudElement>{{"tex:0x00376330", "dl:0x80001000", 8, 60, 8, 30, "tex", qev::HudRight}}));
    // This fixture's TearDown resets the hooks but not the game state, so the test does it itself.
    qev::hud_set_game_state(0);
}

} // namespace
} // namespace hud_inspector_test
