// The texture viewer from the synthetic image (its texts), its neighbours as spies (the
// GUI host and toolkit, the geometry builder, the render state and the graphics manager,
// which hands out the test's display list) and the asset directory standing in at its
// main-segment addresses, logging every acquisition and release; an asset loads unless
// the test names it missing. The C library's sprintf is the program's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/dev_tools/texture_viewer.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/asset_directory.h"
#include "game/race/developer_menu.h"
#include "print_tables.h"

namespace texture_viewer_test {
namespace {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
namespace txtv = game::dev_tools::texture_viewer;
namespace st = game::dev_tools::texture_viewer::state;
namespace geom_slot = game::engine::geometry_builder::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace ugui = game::engine::gui_toolkit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ggui_slot = game::race::developer_menu::slot;

constexpr uint32_t texture = four_cc("QZTX");
// Valid ids run from 0 to 39, which is why the slider's upper end is expected as 39 and not 40.
constexpr int32_t texture_count = 40;

// Ids are logged in call order; a missing id is logged in acquired too, so the log shows the
// requests made, not the textures held.
struct Assets {
    std::vector<int32_t> acquired, released;
    std::set<int32_t> missing;
};
Assets& assets() {
    static Assets a;
    return a;
}
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (args.word(0) != texture) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    assets().acquired.push_back(args.signed_word(1));
    game::kit::return_unsigned(ctx, assets().missing.contains(args.signed_word(1)) ? 0 : 0x80700000u);
}
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    if (args.word(0) == texture) {
        assets().released.push_back(args.signed_word(1));
    }
}
void asset_count(uint8_t* rdram, trelic_context* ctx) {
    game::kit::return_unsigned(ctx, game::kit::Arguments(rdram, ctx).word(0) == texture ? texture_count : 0);
}

class TextureViewer : public engine_test::EngineWorld {
protected:
    TextureViewer()
        : EngineWorld({four_cc("ggui"), four_cc("ugui"), four_cc("GEOM"), four_cc("STAT"), four_cc("GMGR")}) {
        namespace ms = game::main_segment;
        main_segment_stand_ins_ = {{ms::qzAssetAcquire_address, asset_acquire, true},
                                   {ms::qzAssetRelease_address, asset_release, true},
                                   {ms::qzAssetCount_address, asset_count, true}};
    }

    void SetUp() override {
        EngineWorld::SetUp();
        module_test::write_print_tables(ram);
        assets() = {};
        const std::pair<uint32_t, uint32_t> published[] = {{four_cc("ggui"), txtv::slot_words::developer_menu},
                                                           {four_cc("ugui"), txtv::slot_words::gui_toolkit},
                                                           {four_cc("GEOM"), txtv::slot_words::geometry},
                                                           {four_cc("STAT"), txtv::slot_words::render_state},
                                                           {four_cc("GMGR"), txtv::slot_words::graphics_manager}};
        for (const auto& [tag, word] : published) {
            handles_[tag] = acquire(tag);
            ASSERT_NE(handles_[tag], 0u);
            ram.write_u32(word, handles_[tag]);
        }
        menu_ = alloc(0x100);
        // menu_state is a data slot: the table word holds the address of the menu state itself,
        // not of a function, so the test stores its own block's address there.
        ram.write_u32(handles_[four_cc("ggui")] + 4 * ggui_slot::menu_state, menu_);
        list_ = alloc(0x100);
        // get_list_cursor hands out the address of this word, not the list itself, so the viewer
        // can write commands at the address it holds and then move it on; the draw test reads the
        // word to see how far it moved.
        list_word_ = alloc(4);
        ram.write_u32(list_word_, list_);
        slider_ = alloc(0x48);
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gmgr_slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, list_word_);
        };
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 320);
        };
        behave[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 240);
        };
        // Pool numbers follow this order: 0 strip, 1 menu, 2 button, 3 slider. Both full_pool_ and
        // record_of depend on it.
        const std::pair<uint32_t, uint32_t> pools[] = {{ugui_slot::alloc_menu_strip, ugui_slot::get_menu_strip},
                                                       {ugui_slot::alloc_menu, ugui_slot::get_menu},
                                                       {ugui_slot::alloc_button, ugui_slot::get_button},
                                                       {ugui_slot::alloc_slider, ugui_slot::get_slider}};
        for (uint32_t k = 0; k < 4; ++k) {
            const auto [alloc_slot, get_slot] = pools[k];
            behave[{four_cc("ugui"), alloc_slot}] = [this, k](uint8_t*, trelic_context* ctx) {
                // Each pool counts its own indices up from 0, and the count carries on when a test
                // builds the page again. The full pool answers full_answer_ and does not count.
                game::kit::return_unsigned(ctx, full_pool_ == k ? full_answer_ : made_[k]++);
            };
            behave[{four_cc("ugui"), get_slot}] = [k](uint8_t* rdram, trelic_context* ctx) {
                game::kit::return_unsigned(ctx, record_of(k, game::kit::Arguments(rdram, ctx).word(0)));
            };
        }
        block_ = acquire(txtv::module.tag());
        ASSERT_NE(block_, 0u);
        spy_calls().clear();
    }

    // Gives each pool its own 0x10000 bytes and each record 0x100, so an address names its pool
    // and index: slider 2 is 0x80600000 + 3 * 0x10000 + 0x200 = 0x80630200. Past index 255 a pool
    // would run into the next one's range.
    static uint32_t record_of(uint32_t pool, uint32_t index) { return 0x80600000u + 0x10000 * pool + 0x100 * index; }
    uint32_t cell(uint32_t offset) const { return image_of(txtv::module.tag(), block_) + offset; }
    int32_t cell_s32(uint32_t offset) { return static_cast<int32_t>(ram.read_u32(cell(offset))); }
    // Oldest id first; -1 marks an empty place.
    std::vector<int32_t> history() {
        std::vector<int32_t> h;
        for (uint32_t i = 0; i < 4; ++i) {
            h.push_back(cell_s32(st::history + 4 * i));
        }
        return h;
    }
    /// The texture slider moved to `id`, as the toolkit calls its change callback.
    void select(float id) {
        // The callback gets only the slider's address, so the value has to be in the record before
        // the call.
        put_floats(slider_ + game::engine::gui_toolkit::slider::shown_value, {id});
        game::kit::GuestCall::call_with_words(rdram(), &ctx_, cell(txtv::txtv_selectTexture_offset), {slider_});
    }
    std::string text_at(uint32_t address) {
        std::string text;
        for (uint8_t c; (c = ram.read_u8(address + text.size())) != 0;) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }

    std::map<uint32_t, uint32_t> handles_;
    uint32_t block_ = 0, menu_ = 0, list_ = 0, list_word_ = 0, slider_ = 0;
    std::array<uint32_t, 4> made_{};
    uint32_t full_pool_ = 99;
    uint32_t full_answer_ = 0xFFFFu; // what the full pool answers
};

TEST_F(TextureViewer, TheEntryHoldsTextureZeroAtFullScaleUntintedWithAnEmptyHistory) {
    EXPECT_EQ(assets().acquired, (std::vector<int32_t>{0}));
    EXPECT_EQ(cell_s32(st::current_id), 0);
    EXPECT_EQ(cell_s32(st::open_count), 0);
    // The scales and tints lie in a row from s_scale: s, t, red, green, blue, alpha, so one read
    // of six floats covers them.
    EXPECT_EQ(floats_at(cell(st::s_scale), 6), (std::vector<float>(6, 1.0f)));
    EXPECT_EQ(history(), (std::vector<int32_t>{-1, -1, -1, -1}));
    release(txtv::module.tag());
    // The shutdown gives back the current texture only.
    EXPECT_EQ(assets().released, (std::vector<int32_t>{0}));
}

TEST_F(TextureViewer, SelectionsPushTheShownTextureIntoTheHistoryAndReleaseOnlyIdsAboveZero) {
    // Texture 0 is shown at the start, so the first selection pushes it. The history goes from -1,
    // -1, -1, 0 to 0, 5, 6, 7 after four selections, and the fifth pushes 0 out and 8 in.
    for (const float id : {5.0f, 6.0f, 7.0f, 8.0f, 9.0f}) {
        select(id);
    }
    EXPECT_EQ(cell_s32(st::current_id), 9);
    EXPECT_EQ(history(), (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_TRUE(assets().released.empty()); // texture 0 left the history holding its reference
    select(10.75f);                         // truncated toward zero
    EXPECT_EQ(cell_s32(st::current_id), 10);
    EXPECT_EQ(assets().released, (std::vector<int32_t>{5}));
    EXPECT_EQ(history(), (std::vector<int32_t>{6, 7, 8, 9}));
    // The id already shown is acquired again and held twice.
    select(10.0f);
    EXPECT_EQ(assets().acquired.back(), 10);
    EXPECT_EQ(history(), (std::vector<int32_t>{7, 8, 9, 10}));
    EXPECT_EQ(cell_s32(st::current_id), 10);
}

TEST_F(TextureViewer, AMissingTextureGivesTheNextOneWithAnAssetInTheDirectionOfTheRequest) {
    struct Case {
        float requested;
        int32_t shown;
    };
    // Set after the entry has loaded texture 0, so 0 being listed here only affects later
    // requests.
    assets().missing = {12, 13, 14, 6, 7, 0, 1, 2, 36, 37, 38, 39};
    select(10.0f);
    // The direction is that from the id shown to the id requested, so the order of the cases
    // matters. From 10, a request for 12 climbs past 13 and 14 to 15; from 15, 7 goes down past 6
    // to 5. When an end is reached the search turns: from 15, 2 finds nothing down to 0 and gives
    // 3, and from 3, 37 finds nothing up to 39 and gives 35.
    for (const Case& c : {Case{12.0f, 15}, Case{7.0f, 5}, Case{13.0f, 15}, Case{2.0f, 3}, Case{37.0f, 35}}) {
        SCOPED_TRACE(c.requested);
        assets().acquired.clear();
        spy_calls().clear();
        select(c.requested);
        EXPECT_EQ(cell_s32(st::current_id), c.shown);
        ASSERT_FALSE(assets().acquired.empty());
        EXPECT_EQ(assets().acquired.front(), static_cast<int32_t>(c.requested));
        EXPECT_EQ(assets().acquired.back(), c.shown);
        // The slider jumps to the id shown and is labelled with it.
        const auto range = calls_to(four_cc("ugui"), ugui_slot::set_slider_value);
        ASSERT_EQ(range.size(), 1u);
        // The last word, the address of a bound value, is 0: this slider reports through its
        // callback, as its id needs loading and not just storing.
        EXPECT_EQ((std::vector<uint32_t>{range[0].word(0), range[0].word(1), range[0].word(2), range[0].word(3),
                                         range[0].word(4)}),
                  (std::vector<uint32_t>{slider_, bits(0.0f), bits(39.0f), bits(static_cast<float>(c.shown)), 0}));
        const auto label = calls_to(four_cc("ugui"), ugui_slot::set_slider_name);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(text_at(label[0].word(1)), "#" + std::to_string(c.shown));
    }
}

TEST_F(TextureViewer, DrawingTintsAndScalesTheCurrentTextureInItsRectangle) {
    put_floats(cell(st::s_scale), {2.0f, 0.5f, 0.25f, 0.5f, 0.75f, 0.0f});
    select(4.0f);
    spy_calls().clear();
    call_slot(block_, txtv::slot::draw);
    const auto colour = calls_to(four_cc("GEOM"), geom_slot::set_color);
    ASSERT_EQ(colour.size(), 1u);
    // The calling convention puts the first two float arguments in f12 and f14 and the next two in
    // integer registers, so blue and alpha are compared as bits.
    EXPECT_EQ(colour[0].f12, 0.25f);
    EXPECT_EQ(colour[0].f14, 0.5f);
    EXPECT_EQ(colour[0].word(2), bits(0.75f));
    EXPECT_EQ(colour[0].word(3), bits(0.0f)); // alpha 0
    // The scissor covers the whole 320 x 240 screen.
    EXPECT_EQ(ram.read_u32(list_word_), list_ + 8);
    EXPECT_EQ(ram.read_u32(list_), 0xED000000u);
    // Coordinates are in quarter pixels: 320 * 4 = 1280 is shifted up by 12 bits and 240 * 4 = 960
    // sits below it, giving 0x005003C0. With the first word's low bits zero, the near corner is 0,
    // 0.
    EXPECT_EQ(ram.read_u32(list_ + 4), (320u * 4 << 12) | (240u * 4));
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::clear_flags).at(0).word(0), 0x1A240000u);
    EXPECT_EQ(calls_to(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), 4u);
    const auto rect = calls_to(four_cc("STAT"), stat_slot::draw_rect);
    ASSERT_EQ(rect.size(), 1u);
    // The rectangle runs from 20 to 200 both ways, and the texture coordinates from 0 to the
    // scale: s to 2.0 and t to 0.5, so a larger scale covers more of the texture rather than
    // growing the rectangle.
    EXPECT_EQ((std::vector<uint32_t>(rect[0].words.begin(), rect[0].words.begin() + 8)),
              (std::vector<uint32_t>{20, 200, 20, 200, bits(0.0f), bits(2.0f), bits(0.0f), bits(0.5f)}));
    std::vector<uint32_t> order;
    for (const auto& call : spy_calls()) {
        // Graphics manager calls are left out so the check does not pin when the list and the
        // screen size are fetched; colour, flags and texture index have to be set before the
        // rectangle that uses them.
        if (call.tag != four_cc("GMGR")) {
            order.push_back(call.slot);
        }
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{geom_slot::set_color, stat_slot::clear_flags, stat_slot::set_texture_index,
                                            stat_slot::draw_rect}));

    // A negative current id draws nothing.
    ram.write_u32(cell(st::current_id), static_cast<uint32_t>(-1));
    spy_calls().clear();
    call_slot(block_, txtv::slot::draw);
    EXPECT_TRUE(spy_calls().empty());
}

TEST_F(TextureViewer, ShowOpensThePageOnceAndOpenEveryTime) {
    const uint32_t builder = cell(txtv::txtv_buildWindow_offset);
    call_slot(block_, txtv::slot::show);
    call_slot(block_, txtv::slot::show);
    // The second show finds the page counted as open and does nothing, so the count stays 1; open
    // has no such condition and raises it to 2. That leaves two registrations and two visibility
    // calls from three slot calls.
    EXPECT_EQ(cell_s32(st::open_count), 1);
    call_slot(block_, txtv::slot::open);
    EXPECT_EQ(cell_s32(st::open_count), 2);
    const auto registered = calls_to(four_cc("ggui"), ggui_slot::set_tuning_callback);
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[1].word(0), builder);
    const auto shown = calls_to(four_cc("ggui"), ggui_slot::set_menu_visible);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].word(0), 1u);
}

TEST_F(TextureViewer, ThePageHasTheTextureRowAndSixRowsBoundToTheScalesAndTint) {
    game::kit::GuestCall(rdram(), &ctx_).call(cell(txtv::txtv_buildWindow_offset));
    EXPECT_EQ(spy_calls().front().slot, ggui_slot::ensure_gui);
    const auto strip = calls_to(four_cc("ugui"), ugui_slot::add_strip);
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].word(0), menu_ + game::race::developer_menu::menu_record::top_menu);
    EXPECT_EQ(text_at(calls_to(four_cc("ugui"), ugui_slot::set_menu_strip_name).at(0).word(1)), "TEXTURE VIEW");
    const auto labels = calls_to(four_cc("ugui"), ugui_slot::set_button_label);
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(text_at(labels[0].word(1)), "TEXTURE");
    EXPECT_EQ(text_at(labels[6].word(1)), "ALPHA");
    const auto flags = calls_to(four_cc("ugui"), ugui_slot::set_slider_flags);
    ASSERT_EQ(flags.size(), 7u);
    EXPECT_EQ(flags[0].word(1), 2u);
    EXPECT_EQ(flags[1].word(1), 0x11u);
    const auto ranges = calls_to(four_cc("ugui"), ugui_slot::set_slider_value);
    ASSERT_EQ(ranges.size(), 7u);
    EXPECT_EQ((std::vector<uint32_t>{ranges[0].word(1), ranges[0].word(2), ranges[0].word(3), ranges[0].word(4)}),
              (std::vector<uint32_t>{bits(0.0f), bits(39.0f), bits(0.0f), 0}));
    const std::array<std::pair<uint32_t, float>, 6> bound = {{{st::s_scale, 2.0f},
                                                              {st::t_scale, 2.0f},
                                                              {st::tint_red, 1.0f},
                                                              {st::tint_green, 1.0f},
                                                              {st::tint_blue, 1.0f},
                                                              {st::tint_alpha, 1.0f}}};
    // Index 1 + i skips the texture row at 0. The last word is the cell itself, so moving one of
    // these sliders changes the scale or tint with no callback; that is why only one callback is
    // set below.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ranges[1 + i].word(2), bits(bound[i].second)) << i;
        EXPECT_EQ(ranges[1 + i].word(4), cell(bound[i].first)) << i;
    }
    const auto callback = calls_to(four_cc("ugui"), ugui_slot::set_slider_callback);
    ASSERT_EQ(callback.size(), 1u);
    EXPECT_EQ(callback[0].word(1), cell(txtv::txtv_selectTexture_offset));
    const auto names = calls_to(four_cc("ugui"), ugui_slot::set_slider_name);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(text_at(names[0].word(1)), "ID?");
    EXPECT_EQ(calls_to(four_cc("ugui"), ugui_slot::attach_slider).size(), 7u);

    // A full pool ends the page: the index -1 is never turned into a record.
    const uint32_t gets[] = {ugui_slot::get_menu_strip, ugui_slot::get_menu, ugui_slot::get_button,
                             ugui_slot::get_slider};
    // One pool is full at a time and the others still answer, so each round gets as far as that
    // pool. The check is on the getter: an index of -1 passed to it would yield an address outside
    // the pool.
    for (uint32_t pool = 0; pool < 4; ++pool) {
        SCOPED_TRACE(pool);
        full_pool_ = pool;
        spy_calls().clear();
        game::kit::GuestCall(rdram(), &ctx_).call(cell(txtv::txtv_buildWindow_offset));
        EXPECT_TRUE(calls_to(four_cc("ugui"), gets[pool]).empty());
    }
}

TEST_F(TextureViewer, APoolAnsweringItsSizeWhenFullEndsThePageToo) {
    // The toolkit's full panel, item and slider pools answer their size, not -1.
    const std::array<std::pair<uint32_t, int32_t>, 3> full = {{{ugui_slot::get_menu, ugui::menu_pool.count},
                                                               {ugui_slot::get_button, ugui::button_pool.count},
                                                               {ugui_slot::get_slider, ugui::slider_pool.count}}};
    for (uint32_t k = 0; k < full.size(); ++k) {
        SCOPED_TRACE(k);
        // k + 1 skips the strip pool, which is not in the list. A size is one past the last index,
        // so a check for -1 alone would let it through to the getter.
        full_pool_ = k + 1;
        full_answer_ = static_cast<uint32_t>(full[k].second);
        spy_calls().clear();
        game::kit::GuestCall(rdram(), &ctx_).call(cell(txtv::txtv_buildWindow_offset));
        EXPECT_TRUE(calls_to(four_cc("ugui"), full[k].first).empty());
        EXPECT_TRUE(calls_to(four_cc("ugui"), ugui_slot::attach_slider).empty());
    }
}

} // namespace
} // namespace texture_viewer_test
