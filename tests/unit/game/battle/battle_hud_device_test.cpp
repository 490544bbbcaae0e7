// The battle's running-phase HUD drawn on lavapipe with the validation layer: the battle
// module (from the synthetic image) draws its overlays through the program's FMTX (with
// IMTX), STAT, TEXT, DGEO with GEOM, FONT with SPRT and STRG, into a display list that the
// renderer draws into a 160 x 120 picture written back into emulated RAM. Two players
// share the screen, one view above the other. The gauge's frame and fill are solid
// textures of colours of their own, so a pixel tells which of them lies there: the gauges
// stand where the HUD puts them in each view, their fill as long as the player's energy,
// and a low gauge in the off half of its blink shows its frame alone. The map is switched
// off, nobody holds a weapon and there is no letter kind to collect, so nothing else is drawn.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle_world.h"
#include "../race/menu_picture.h"
#include "../support/view_frame.h"
#include "frame_prologue.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/engine_exports.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/font_file.h"
#include "synthetic_rom/texture_asset_builder.h"

namespace battle_hud_device_test {
namespace {

using namespace battle_test;
namespace kit = game::kit;
namespace mp = menu_picture;
namespace sr = synthetic_rom;
namespace object_field = game::battle::battle::player_object;
namespace hud_data = game::battle::battle::hud_data;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace chan_slot = game::engine::view_channels::slot;
using sprite_pictures::of_5551;
using sprite_pictures::Rgb5;

constexpr int32_t width = 160;
constexpr int32_t height = 120;
constexpr uint16_t background = test::first_picture::rgba5551(2, 4, 8);
constexpr uint32_t hud_font = 8;

/// A solid texture: its 'QZTX' id, its size and its 5-bit channels.
struct Solid {
    uint32_t id;
    uint16_t w, h;
    Rgb5 colour;
};
constexpr Solid gauge_frame{1033, 16, 40, {28, 6, 4}};
constexpr Solid gauge_fill{42, 8, 32, {6, 28, 12}};
/// The weapon kinds the tests hold: 0 shows its uses (three a box), 1 does not (one).
constexpr uint32_t counted_kind = 0, single_kind = 1;
constexpr Solid counted_icon{1151, 16, 16, {28, 26, 2}};
constexpr Solid single_icon{1153, 16, 16, {4, 10, 30}};
constexpr Solid solids[] = {gauge_frame, gauge_fill, counted_icon, single_icon};

/// The texture's flag that keeps its own combiner over the render state's.
constexpr uint32_t keeps_combiner = 0x1000;

/// The file of a solid texture: its RGBA 5551 texels, and the load list that puts them in
/// TMEM as one block, sets tiles 0 and 1 up to draw them and sets the texel combiner.
std::vector<uint8_t> solid_file(const Solid& s) {
    namespace c = test::first_picture::command;
    sr::TextureAsset t;
    const auto texel = static_cast<uint16_t>(s.colour.r << 11 | s.colour.g << 6 | s.colour.b << 1 | 1);
    const uint32_t texels = uint32_t{s.w} * s.h;
    for (uint32_t k = 0; k < texels; ++k) {
        t.texels.push_back(static_cast<uint8_t>(texel >> 8));
        t.texels.push_back(static_cast<uint8_t>(texel & 0xFF));
    }
    const uint32_t row_words = s.w * 2u / 8u;
    const uint32_t dxt = (2048u + row_words - 1) / row_words;
    const uint32_t tile_size = ((s.w - 1u) << 2) << 12 | ((s.h - 1u) << 2);
    const std::array<uint32_t, 2> combiner = c::combine_pass(c::TEXEL0_INPUT, c::TEXEL0_INPUT);
    t.commands = {{0xD7000002u, 0x80008000u},                         // texture on, tile 0
                  {0xFD100000u, 0},                                   // the texels, 16-bit
                  {0xF5100000u, 0x07000000u},                         // load tile 7 at TMEM 0
                  {0xE6000000u, 0},                                   // load sync
                  {0xF3000000u, 0x07000000u | (texels - 1) << 12 | dxt}, // one block
                  {0xE7000000u, 0},                                   // pipe sync
                  {0xF5100000u | row_words << 9, 0},                  // render tile 0, RGBA 16-bit
                  {0xF2000000u, tile_size},
                  {0xF5100000u | row_words << 9, 0x01000000u},        // tile 1 the same
                  {0xF2000000u, 0x01000000u | tile_size},
                  {combiner[0], combiner[1]},
                  {0xDF000000u, 0}};
    t.flags = s.id | keeps_combiner;
    t.width = s.w;
    t.height = s.h;
    return sr::write_texture_file(t);
}

/// Each view's rectangle (left, right, top, bottom) by channel: channel 1 the lower half,
/// channel 2 the upper half, y counted up from the bottom.
constexpr std::array<int32_t, 4> view_of_channel(int32_t channel) {
    return channel == 1 ? std::array<int32_t, 4>{0, width - 1, 0, height / 2 - 1}
                        : std::array<int32_t, 4>{0, width - 1, height / 2, height - 1};
}

/// A rectangle in the overlays' screen units (x from the left, y up from the bottom).
struct Box {
    double x0, x1, y0, y1;
};

std::set<uint32_t> device_spies() {
    std::set<uint32_t> tags = BattleWorld::spied();
    for (const uint32_t real : {four_cc("FONT"), four_cc("SPRT"), four_cc("STRG"), four_cc("STAT"), four_cc("GEOM")}) {
        tags.erase(real);
    }
    tags.insert(four_cc("CHAN"));
    return tags;
}

class BattleHudOnDevice : public BattleWorld {
protected:
    BattleHudOnDevice() : BattleWorld(device_spies()) { use_program_float_matrices(); }

    static void SetUpTestSuite() { mp::Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { mp::Suite::TearDownTestSuite(); }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::ModuleSlot> fonts;
        for (uint32_t id = 0; id <= hud_font; ++id) {
            fonts.push_back(sr::font::write_font_file());
        }
        std::vector<module_test::ModuleSlot> textures(single_icon.id + 1);
        for (const Solid& s : solids) {
            textures.at(s.id) = solid_file(s);
        }
        return {{four_cc("QZFT"), fonts}, {four_cc("QZTX"), textures}};
    }

    void SetUp() override {
        ASSERT_TRUE(mp::Suite::gpu->ready());
        BattleWorld::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        list_ = alloc(list_bytes);
        cursor_word_ = alloc(8);
        ram.write_u32(cursor_word_, list_);
        frame_ = alloc(0x200);
        records_ = alloc(0x100);
        colour_ = (alloc(static_cast<uint32_t>(width * height * 2) + 64) + 63) & ~63u;

        auto& b = spy_behaviours();
        b[{four_cc("GMGR"), gmgr_slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, cursor_word_);
        };
        b[{four_cc("GMGR"), gmgr_slot::get_screen_width}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, width);
        };
        b[{four_cc("GMGR"), gmgr_slot::get_screen_height}] = [](uint8_t*, trelic_context* ctx) {
            kit::return_unsigned(ctx, height);
        };
        b[{four_cc("CHAN"), chan_slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            ASSERT_EQ(a.word(1), game::engine::view_channels::key::rectangle);
            const std::array<int32_t, 4> r = view_of_channel(static_cast<int32_t>(a.word(0)));
            for (uint32_t k = 0; k < 4; ++k) {
                kit::guest_word(rdram, a.word(2 + k)) = static_cast<uint32_t>(r[k]);
            }
        };
        // Room in DGEO's buffers for the quads of a frame.
        const uint32_t vertex_room = alloc(4);
        ram.write_u32(vertex_room, 256);
        ram.write_u32(game::main_segment::engine_parameter_word(game::engine::parameter::frame_vertices), vertex_room);
        // The program's FMTX with the game's quarter turns: the 2D projection's and the view's undo each other.
        namespace fmtx = game::engine::float_matrices;
        const uint32_t matrices = image_of(four_cc("FMTX"), ram.read_u32(batl_words::float_matrices));
        ram.write_f32(matrices + fmtx::state::quarter_turn, 1.5707963705062866f);
        ram.write_f32(matrices + fmtx::state::negative_quarter_turn, -1.5707963705062866f);
        for (const auto& [tag, word] : {std::pair{four_cc("CHAN"), batl_words::view_channels},
                                        std::pair{four_cc("TEXT"), batl_words::textures},
                                        std::pair{four_cc("DGEO"), batl_words::frame_vertices}}) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << tag;
            ram.write_u32(word, handle);
        }
        load();
        if (HasFatalFailure()) {
            return;
        }
        for (const Solid& s : solids) {
            ASSERT_NE(kit::engine_asset_acquire(rdram(), &ctx_, four_cc("QZTX"), s.id), 0u) << s.id;
        }
        ASSERT_EQ(data_word(hud_data::weapon_textures + 4 * counted_kind), counted_icon.id);
        ASSERT_EQ(data_word(hud_data::weapon_textures + 4 * single_kind), single_icon.id);
        ASSERT_GE(static_cast<int32_t>(data_word(batl_state::box_uses + 4 * counted_kind)), 2);
        ASSERT_EQ(data_word(batl_state::box_uses + 4 * single_kind), 1u);

        // Two players in the running phase, the map switched off, no letter kinds to collect.
        ram.write_u32(battle(battle_state::player_count), 2);
        ram.write_u32(battle(battle_state::phase), static_cast<uint32_t>(batl::phase::running));
        ram.write_u32(batl_globals::options + batl::options::map_off, 1);
        ram.write_u32(battle(battle_state::letters + batl::letter_set::target), 0);
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t object = zeroed(0x100), camera = zeroed(0x200);
            ram.write_u32(player(i, battle_player::object), object);
            ram.write_u32(object + object_field::camera, camera);
            ram.write_u16(camera, static_cast<uint16_t>(i + 1)); // its view's channel
            ram.write_u32(player(i, battle_player::held_box), 0);
            ram.write_u32(player(i, battle_player::hit_flash), 0);
            put_floats(player(i, battle_player::gauge_blink), {-1.0f});
            put_floats(player(i, battle_player::energy), {1.0f});
        }
    }

    void TearDown() override {
        BattleWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        ram.fill(block, bytes, 0);
        return block;
    }
    void set_energy(uint32_t i, float energy, float blink = -1.0f) {
        put_floats(player(i, battle_player::energy), {energy});
        put_floats(player(i, battle_player::gauge_blink), {blink});
    }

    /// The battle's overlays of one frame, drawn on the device: the frame fills the picture
    /// with the background and runs two cycles, as the game's frame does; the list brings
    /// its own projection.
    void draw_overlays() {
        ram.write_u32(cursor_word_, list_);
        run(batl::batl_drawOverlays_offset);
        const uint32_t end = ram.read_u32(cursor_word_);
        ASSERT_GT(end, list_) << "the overlays wrote their list";
        ASSERT_LE(end + 16, list_ + list_bytes);
        namespace fp = test::frame_prologue;
        namespace c = test::first_picture::command;
        fp::end_list(ram, end);
        fp::write_frame_around(ram, frame_, fp::background_frame(colour_, width, height, background, records_),
                               fp::pixel_projection(width, height), fp::identity(), list_,
                               {{c::op(c::G_RDPPIPESYNC), 0}, test::view_frame::two_cycle_surface_mode});
        test::GuestFrameDevice gpu(mp::Suite::gpu->device, mp::Suite::library.get(), rdram());
        gpu.draw(frame_);
    }

    Rgb5 pixel(int32_t column, int32_t row) const {
        return of_5551(ram.read_u16(colour_ + 2 * static_cast<uint32_t>(row * width + column)));
    }
    /// Where a pixel's centre lies in the overlays' units: the projection spans 0 to width - 1
    /// (height - 1) over the picture's width (height), y up from the bottom.
    static double x_at(int32_t column) { return (column + 0.5) * (width - 1.0) / width; }
    static double y_at(int32_t row) { return (height - row - 0.5) * (height - 1.0) / height; }

    /// Every pixel whose centre lies more than `margin` units inside `box` shows `colour`,
    /// and none of `view` whose centre lies more than `margin` outside it does.
    void expect_solid(const Box& box, const Box& view, Rgb5 colour, const char* what, double margin = 1.5) const {
        int32_t inside = 0;
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t column = 0; column < width; ++column) {
                const double x = x_at(column), y = y_at(row);
                if (x < view.x0 || x > view.x1 || y < view.y0 || y > view.y1) {
                    continue;
                }
                const bool in = x > box.x0 + margin && x < box.x1 - margin && y > box.y0 + margin && y < box.y1 - margin;
                const bool out = x < box.x0 - margin || x > box.x1 + margin || y < box.y0 - margin || y > box.y1 + margin;
                const bool shows = sprite_pictures::blended_as(pixel(column, row), colour);
                if (in) {
                    ++inside;
                    ASSERT_TRUE(shows) << what << " inside, at column " << column << ", row " << row;
                } else if (out) {
                    ASSERT_FALSE(shows) << what << " outside, at column " << column << ", row " << row;
                }
            }
        }
        EXPECT_GT(inside, 0) << what << ": its box holds whole pixels";
    }
    /// The rows of a column inside `view` that show `colour`.
    int32_t rows_showing(int32_t column, const Box& view, Rgb5 colour) const {
        int32_t rows = 0;
        for (int32_t row = 0; row < height; ++row) {
            rows += y_at(row) >= view.y0 && y_at(row) <= view.y1 && sprite_pictures::blended_as(pixel(column, row), colour) ? 1 : 0;
        }
        return rows;
    }
    /// Player i's view, in the overlays' units.
    static Box view_box(uint32_t i) {
        const std::array<int32_t, 4> v = view_of_channel(static_cast<int32_t>(i + 1));
        return {double(v[0]), v[1] + 1.0, double(v[2]), v[3] + 1.0};
    }
    static int32_t column_of(double x) { return static_cast<int32_t>(std::floor(x * width / (width - 1.0))); }

    /// Player i's gauge frame and fill (of `fill_rows` rows), where the HUD puts them with
    /// two players: from its view's left edge + 2, its top + 4, a unit up with the screen matrix.
    static Box frame_box(uint32_t i) {
        const std::array<int32_t, 4> v = view_of_channel(static_cast<int32_t>(i + 1));
        const double x = v[0] + 2, y = v[2] + 4 + 1;
        return {x, x + gauge_frame.w, y, y + gauge_frame.h};
    }
    static Box fill_box(uint32_t i, int32_t fill_rows) {
        const Box f = frame_box(i);
        return {f.x0, f.x0 + gauge_fill.w, f.y0, f.y0 + fill_rows};
    }
    static constexpr uint32_t list_bytes = 0x8000;
    uint32_t list_ = 0, cursor_word_ = 0, frame_ = 0, records_ = 0, colour_ = 0;
};

TEST_F(BattleHudOnDevice, EachGaugeStandsInItsViewWithItsFillAsLongAsItsPlayersEnergy) {
    // Energies giving fills of 16 and 24 of the fill's 32 rows.
    set_energy(0, 0.5f);
    set_energy(1, 0.75f);
    draw_overlays();
    const Rgb5 frame = gauge_frame.colour, fill = gauge_fill.colour;
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "player " << i);
        const int32_t fill_rows = i == 0 ? 16 : 24;
        const Box f = fill_box(i, fill_rows);
        // The fill lies over the frame's left part from the frame's foot.
        expect_solid(f, view_box(i), fill, "the fill");
        const Box frame_right{f.x1, frame_box(i).x1, frame_box(i).y0, frame_box(i).y1};
        const Box frame_above{frame_box(i).x0, frame_box(i).x1, f.y1, frame_box(i).y1};
        for (const Box& part : {frame_right, frame_above}) {
            for (int32_t row = 0; row < height; ++row) {
                for (int32_t column = 0; column < width; ++column) {
                    const double x = x_at(column), y = y_at(row);
                    if (x > part.x0 + 1.5 && x < part.x1 - 1.5 && y > part.y0 + 1.5 && y < part.y1 - 1.5) {
                        ASSERT_TRUE(sprite_pictures::blended_as(pixel(column, row), frame))
                            << "the frame at column " << column << ", row " << row;
                    }
                }
            }
        }
        // The fill's length in the picture's rows, in the middle of its width.
        const int32_t column = column_of((f.x0 + f.x1) / 2);
        EXPECT_NEAR(rows_showing(column, view_box(i), fill), fill_rows * height / (height - 1.0), 1.5);
    }
    // Nothing but the two gauges: neither colour away from them.
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (x_at(column) > frame_box(0).x1 + 1.5) {
                ASSERT_TRUE(pixel(column, row) == of_5551(background)) << "column " << column << ", row " << row;
            }
        }
    }
}

TEST_F(BattleHudOnDevice, ALowGaugeInTheOffHalfOfItsBlinkShowsItsFrameAlone) {
    // Both below a quarter: the first in the shown half of its blink, the second in the hidden half.
    set_energy(0, 0.2f, 0.5f);
    set_energy(1, 0.2f, -0.5f);
    draw_overlays();
    const int32_t low_rows = 6; // 0.2 of 32, cut
    expect_solid(fill_box(0, low_rows), view_box(0), gauge_fill.colour, "the shown fill");
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            const bool upper_view = y_at(row) > height / 2.0 + 1.0;
            if (upper_view) {
                ASSERT_FALSE(pixel(column, row) == gauge_fill.colour) << "column " << column << ", row " << row;
            }
        }
    }
    const Box hidden = frame_box(1);
    expect_solid(hidden, view_box(1), gauge_frame.colour, "the second frame");
    // The blink moved on: the shown half towards its end, the hidden half towards the shown.
    EXPECT_FLOAT_EQ(float_at(player(0, battle_player::gauge_blink)), 0.5f - 2.0f / 30.0f);
    EXPECT_FLOAT_EQ(float_at(player(1, battle_player::gauge_blink)), -0.5f + 2.0f / 30.0f);
}

} // namespace
} // namespace battle_hud_device_test
