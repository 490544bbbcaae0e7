#pragma once
// A world for the glare module: glar from the synthetic image (with its unusual
// constants), the program's FMTX and MATH, and spies for the modules it draws and asks
// through: the graphics manager (which answers the test's depth image, screen size and
// end-of-frame list), the channels (which answer the test's projection, view and draw
// list), the callback lists, the render state and the geometry module. Each module's
// handle stands in its qzModuleSlots word; the race is a one-player race with glare on.
// The directory holds the flare's four textures (QZTX 35 to 38, a spy loader).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/world/glare.h"

namespace world_test {

using engine_test::four_cc;
namespace glar = game::world::glare;
using game::kit::GuestRecord;

constexpr uint32_t texture_tag = four_cc("QZTX");

class GlareWorld : public engine_test::EngineWorld {
protected:
    explicit GlareWorld(std::set<uint32_t> spied = {four_cc("GMGR"), four_cc("STAT"), four_cc("CHAN"),
                                                    four_cc("CBCK"), four_cc("GEOM"), texture_tag})
        : EngineWorld(std::move(spied)) {
        use_program_float_matrices();
    }

    void SetUp() override {
        assets_ = {{texture_tag, std::vector<module_test::ModuleSlot>(glar::first_texture + glar::texture_count,
                                                                      std::vector<uint8_t>(16, 0))}};
        EngineWorld::SetUp();
        before_acquiring();
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("CHAN"), glar::module_words::channels},
            {four_cc("CBCK"), glar::module_words::callback_lists},
            {four_cc("FMTX"), glar::module_words::float_matrices},
            {four_cc("GMGR"), glar::module_words::graphics_manager},
            {four_cc("MATH"), glar::module_words::scalar_math},
            {four_cc("GEOM"), glar::module_words::geometry},
            {four_cc("STAT"), glar::module_words::render_state}};
        for (const auto& [tag, word] : published) {
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u) << tag;
            ram.write_u32(word, handle);
        }
        ram.write_u32(glar::glare_enabled, 1);
        ram.write_u32(glar::players, 1);
        ram.write_u32(glar::current_game_state, glar::race_state);
        behave_as_neighbours();
        glar_ = acquire(glar::tag);
        ASSERT_NE(glar_, 0u);
    }

    /// A world's own neighbours' set-up, before any module is acquired.
    virtual void before_acquiring() {}

    GuestRecord cells() { return glar::module.cells(rdram()); }
    GuestRecord sun() { return glar::module.record(rdram(), glar::state::sun); }
    GuestRecord element(uint32_t n) {
        return glar::module.record(rdram(), glar::state::elements + n * glar::element::bytes);
    }
    /// A float of the module file's data, as the image carries it.
    float image_float(uint32_t offset) { return std::bit_cast<float>(image_word(glar::tag, offset)); }
    double image_double(uint32_t offset) {
        return std::bit_cast<double>((uint64_t{image_word(glar::tag, offset)} << 32) | image_word(glar::tag, offset + 4));
    }

    void locate_sun(uint32_t channel = 0) { call_slot(glar_, glar::slot::locate_sun, {channel}); }
    void test_occlusion() { caller().word(0).call(glar::module.address_of(glar::glar_testOcclusion_offset)); }
    void draw_flare() { caller().word(0).call(glar::module.address_of(glar::glar_drawFlare_offset)); }
    void draw_element(uint32_t n, float x, float y, float s) {
        caller()
            .word(element(n).address())
            .single(x)
            .single(y)
            .single(s)
            .call(glar::module.address_of(glar::glar_drawElement_offset));
    }
    /// Puts the sun on the screen as glar_locateSun leaves it.
    void place_sun(float x, float y, float fraction) {
        sun().set_f32(glar::sun::screen_x, x);
        sun().set_f32(glar::sun::screen_y, y);
        sun().set_f32(glar::sun::visible_fraction, fraction);
        sun().set_u16(glar::sun::visible, 1);
    }

    /// A depth image of the screen's size, every word `value`.
    void fill_depth(uint16_t value) {
        depth_ = alloc(2u * screen_width_ * screen_height_ + 16);
        for (uint32_t k = 0; k < screen_width_ * screen_height_; ++k) {
            ram.write_u16(depth_ + 2 * k, value);
        }
    }
    void put_depth(uint32_t column, uint32_t row, uint16_t value) {
        ram.write_u16(depth_ + 2 * (row * screen_width_ + column), value);
    }

    static std::array<float, 16> identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
    std::array<float, 16> projection_ = identity();
    std::array<float, 16> view_ = identity();
    uint32_t channel_list_ = 0x80123450;
    uint32_t end_frame_list_ = 0x80123460;
    uint32_t depth_ = 0;
    uint16_t screen_width_ = 320, screen_height_ = 240;
    uint32_t glar_ = 0;

private:
    void behave_as_neighbours() {
        namespace gm = game::engine::graphics_manager::slot;
        namespace ch = game::engine::view_channels;
        auto& b = engine_test::spy_behaviours();
        b[{four_cc("GMGR"), gm::get_depth_buffer}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, depth_);
        };
        b[{four_cc("GMGR"), gm::get_screen_width}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_width_);
        };
        b[{four_cc("GMGR"), gm::get_screen_height}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, screen_height_);
        };
        b[{four_cc("GMGR"), gm::get_callback_list}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, end_frame_list_);
        };
        b[{four_cc("CHAN"), ch::slot::get}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (int k = 1; args.word(k) != ch::key::end; k += 2) {
                const uint32_t out = args.word(k + 1);
                const auto put = [&](const std::array<float, 16>& m) {
                    for (uint32_t c = 0; c < 16; ++c) {
                        game::kit::guest_put_f32(rdram, out + 4 * c, m[c]);
                    }
                };
                switch (args.word(k)) {
                case ch::key::projection: put(projection_); break;
                case ch::key::view: put(view_); break;
                case ch::key::callbacks: game::kit::guest_word(rdram, out) = channel_list_; break;
                default: break;
                }
            }
        };
        b[{texture_tag, 1}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, alloc(0x20));
        };
    }
};

} // namespace world_test
