// The boot page and the text variant choice on the synthetic image, loaded on the new-save
// road (which keeps the image's Start shortcut): the boot page by TV type, passing on to the
// pak menu page on NTSC only; Start held takes the pak manager page once per load; the general
// choice gives one texture set back and takes the chosen one, or touches none when nothing
// changes; the two small choices set the variant alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"
#include "trelic/runtime_start.h"

namespace selection_boot_page_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;

constexpr uint32_t boot_page = slct_state::new_save_page;
constexpr uint32_t pak_menu_page = slct_state::page_1f5b4;
constexpr uint32_t pak_manager_page = slct_state::page_1f728;
constexpr uint32_t start_button = 0x1000;

bool start_held = false;

std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back((a.word(0) == four_cc("QZTX") ? "acquire tx " : "acquire ? ") + std::to_string(a.word(1)));
    game::kit::return_unsigned(ctx, 0);
}
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back((a.word(0) == four_cc("QZTX") ? "release tx " : "release ? ") + std::to_string(a.word(1)));
}

class SelectionBootPage : public SelectionWorld {
protected:
    SelectionBootPage() {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        start_held = false;
        ram.write_u16(slct_globals::new_save, 1);
        load();
        ASSERT_EQ(current_page(), cell(boot_page)) << "a new save starts on the boot page";
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gmgr_slot::sync}] = [](uint8_t*, trelic_context*) { events().push_back("sync"); };
        behave[{four_cc("TANM"), tanm_slot::clear}] = [](uint8_t*, trelic_context*) {
            events().push_back("free buffer");
        };
        behave[{four_cc("CONT"), cont_slot::is_held}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            game::kit::return_unsigned(ctx, start_held && a.word(0) == 0 && (a.word(1) & start_button) != 0 ? 1 : 0);
        };
        events().clear();
        spy_calls().clear();
    }

    void set_tv_type(uint32_t type) { ram.write_u32(trelic::boot_tv_type_address, type); }
    int32_t shortcut() { return static_cast<int32_t>(ram.read_u32(cell(slct_state::start_held_shortcut))); }
    int32_t variant() { return static_cast<int32_t>(ram.read_u32(slct_globals::text_variant)); }
    void set_variant(int32_t v) { ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(v)); }
    /// Every latch let go and every player confirmed, as a page left them.
    void dirty_latches() {
        free_latches();
        for (uint32_t p = 0; p < slct::player_slots; ++p) {
            ram.write_u8(cell(slct_state::player_confirmed + p), 1);
        }
    }
    bool latches_reset() {
        bool reset = true;
        for (uint32_t p = 0; p < slct::player_slots; ++p) {
            for (uint32_t b = 0; b < slct::latch::count; ++b) {
                reset = reset && latch(p, b) == 1;
            }
            reset = reset && ram.read_u8(cell(slct_state::player_confirmed + p)) == 0;
        }
        return reset;
    }
    /// The boot page shown with its cursor on `item`, and a return page with a quiet enter.
    void on_boot_page(int16_t item) {
        show(boot_page);
        set_current_item(boot_page, item);
        ram.write_u32(cell(boot_page) + slct::page::parent, cell(slct_state::page_201bc));
        ram.write_u32(cell(slct_state::previous_page), 0);
    }
};

TEST_F(SelectionBootPage, TheBootPagePassesStraightOnOnNtscAndStaysUpOnOtherTvTypes) {
    const struct {
        const char* what;
        uint32_t tv_type;
        bool passes_on;
    } cases[] = {
        {"NTSC", 1, true},
        {"PAL", 0, false},
        {"MPAL", 2, false},
        {"an unknown type", 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_tv_type(c.tv_type);
        show(slct_state::page_201bc);
        ram.write_u32(cell(slct_state::previous_page), cell(slct_state::page_20074));
        set_current_item(boot_page, 2);
        ram.write_u16(cell(slct_state::select_action), 5);
        ram.write_u32(cell(slct_state::pending_action), cell(slct::slct_startRace_offset));
        dirty_latches();
        ram.write_u32(cell(slct_state::start_held_shortcut), 0);
        spy_calls().clear();
        run(slct::slct_enterBootPage_offset);

        const std::vector<uint32_t> flagged = calls_words(four_cc("sndm"), sndm_slot::suppress_cue, 0);
        ASSERT_GE(flagged.size(), 2u);
        EXPECT_EQ((std::vector<uint32_t>{flagged[0], flagged[1]}), (std::vector<uint32_t>{14, 219}));
        EXPECT_EQ(ram.read_u16(cell(slct_state::select_action)), 0);
        EXPECT_EQ(parent_of(boot_page), cell(pak_menu_page));
        EXPECT_EQ(current_item(boot_page), 0);
        if (c.passes_on) {
            EXPECT_EQ(current_page(), cell(pak_menu_page));
            EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(boot_page));
            // The image's pak menu looks the pak over as it is entered and leaves its refresh
            // as the action of the next fade.
            EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), cell(slct::slct_refreshPakMenu_offset));
        } else {
            EXPECT_EQ(flagged.size(), 2u);
            EXPECT_EQ(ram.read_u32(cell(slct_state::pending_action)), 0u);
            // Made current in place: the page before it is not kept as the previous one.
            EXPECT_EQ(current_page(), cell(boot_page));
            EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::page_20074));
        }
        EXPECT_TRUE(latches_reset()) << "every latch held on the page that shows";
        EXPECT_TRUE(calls_to(four_cc("CONT"), cont_slot::is_held).empty()) << "no shortcut: Start is not asked about";
    }
}

TEST_F(SelectionBootPage, StartHeldTakesThePakManagerPageOncePerLoad) {
    ASSERT_NE(shortcut(), 0) << "the image's start value, kept on the new-save road";
    set_tv_type(1);
    // Start not held: the shortcut stays for a later run.
    run(slct::slct_enterBootPage_offset);
    EXPECT_EQ(current_page(), cell(pak_menu_page));
    EXPECT_NE(shortcut(), 0);
    const auto asked = calls_to(four_cc("CONT"), cont_slot::is_held);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].word(0), 0u);
    EXPECT_EQ(asked[0].word(1), start_button);

    start_held = true;
    run(slct::slct_enterBootPage_offset);
    EXPECT_EQ(current_page(), cell(pak_manager_page));
    EXPECT_EQ(parent_of(boot_page), cell(pak_manager_page));
    EXPECT_EQ(shortcut(), 0);

    spy_calls().clear();
    run(slct::slct_enterBootPage_offset);
    EXPECT_EQ(current_page(), cell(pak_menu_page)) << "used up: Start held again leads to the pak menu";
    EXPECT_EQ(parent_of(boot_page), cell(pak_menu_page));
    EXPECT_TRUE(calls_to(four_cc("CONT"), cont_slot::is_held).empty());

    // On another TV type the shortcut only chooses where the boot page's menu leads.
    ram.write_u32(cell(slct_state::start_held_shortcut), 3);
    set_tv_type(0);
    run(slct::slct_enterBootPage_offset);
    EXPECT_EQ(current_page(), cell(boot_page));
    EXPECT_EQ(parent_of(boot_page), cell(pak_manager_page));
    EXPECT_EQ(shortcut(), 0);
}

TEST_F(SelectionBootPage, TheChoiceGivesBackTheOldTextureSetAndTakesTheChosenOne) {
    const std::vector<uint32_t> sets[] = {
        {49, 74, 6, 60, 20, 75, 28, 65, 63, 68, 21, 24, 1391},
        {1404, 1441, 1421, 1433, 1423, 1443, 1429, 1439, 1425, 1427, 1431, 1437, 68},
        {1403, 1440, 1420, 1432, 1422, 1442, 1428, 1438, 1424, 1426, 1430, 1436, 68},
    };
    const auto set_events = [&](const char* what, int32_t v) {
        std::vector<std::string> e;
        if (v >= 0 && v <= 2) {
            e.emplace_back("sync");
            for (const uint32_t id : sets[v]) {
                e.push_back(std::string(what) + " tx " + std::to_string(id));
            }
        }
        return e;
    };
    const struct {
        int32_t before;
        int16_t chosen;
        uint8_t option_179; // 7 = left alone
    } cases[] = {
        {0, 1, 0},
        {2, 0, 1},
        // Texture 68 of both sets goes back and is taken again.
        {1, 2, 0},
        {2, 1, 0},
        // A variant outside the sets gives nothing back; a choice outside them takes nothing.
        {5, 0, 1},
        {0, 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " to " << c.chosen);
        events().clear();
        set_variant(c.before);
        ram.write_u8(slct_globals::option_179, 7);
        on_boot_page(c.chosen);
        run(slct::slct_chooseTextVariant_offset);
        EXPECT_EQ(variant(), c.chosen);
        std::vector<std::string> expected = set_events("release", c.before);
        for (const std::string& e : set_events("acquire", c.chosen)) {
            expected.push_back(e);
        }
        EXPECT_EQ(events(), expected) << "and the page is not left: no buffer freed";
        EXPECT_EQ(ram.read_u8(slct_globals::option_179), c.option_179);
        EXPECT_EQ(current_page(), cell(slct_state::page_201bc));
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(boot_page));
    }

    // The variant already set: straight to the return page, no texture touched.
    for (const int32_t same : {0, 2}) {
        events().clear();
        set_variant(same);
        ram.write_u8(slct_globals::option_179, 7);
        on_boot_page(static_cast<int16_t>(same));
        run(slct::slct_chooseTextVariant_offset);
        EXPECT_EQ(variant(), same);
        EXPECT_TRUE(events().empty());
        EXPECT_EQ(ram.read_u8(slct_globals::option_179), 7);
        EXPECT_EQ(current_page(), cell(slct_state::page_201bc));
    }
}

TEST_F(SelectionBootPage, TheSmallChoicesSetTheVariantAndTheOptionByteAlone) {
    const struct {
        uint32_t routine;
        int32_t variant;
    } cases[] = {
        {slct::slct_pickTextVariant1_offset, 1},
        {slct::slct_pickTextVariant2_offset, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        events().clear();
        set_variant(0);
        ram.write_u8(slct_globals::option_179, 0);
        on_boot_page(0);
        run(c.routine);
        EXPECT_EQ(variant(), c.variant);
        EXPECT_EQ(ram.read_u8(slct_globals::option_179), 1);
        EXPECT_TRUE(events().empty()) << "no texture set exchanged, no page left";
        EXPECT_EQ(current_page(), cell(slct_state::page_201bc));
        EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(boot_page));
    }
}

} // namespace
} // namespace selection_boot_page_test
