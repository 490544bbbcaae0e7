// The commands TEXT appends, run through the renderer's display-list interpreter as the
// RSP and RDP would run them: a texture's own load list called from the material, its
// palettes loaded into TMEM, the static list when no texture applies, and a triangle
// drawn after each material, nothing reported.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "game/engine/textures/texture_binding.h"
#include "texture_world.h"

namespace engine_test {
namespace texture_binding_interpreter_test {
namespace {

namespace tb = game::engine::texture_binding;
namespace f3dex2 = test::f3dex2;
using synthetic_rom::TextureAsset;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

/// A 16 x 2 texture whose load list loads its texels into TMEM and sets up tile 0 to draw
/// them: 16-bit RGBA, or 4-bit colour-indexed with palettes.
TextureAsset loadable_texture(uint16_t id, bool indexed) {
    TextureAsset t = plain_texture(id, indexed ? 16 : 64);
    const uint32_t format = indexed ? 0x00900000u : 0x00100000u; // CI 4-bit : RGBA 16-bit
    const uint32_t line = indexed ? 1 : 4;                        // 64-bit words per row
    t.commands = {
        {0xD7000002u, 0x80008000u},                     // texture on, tile 0
        {0xFD100000u, 0},                               // the texels (patched in), as 16-bit words
        {0xF5100000u, 0x07000000u},                     // load tile 7 at TMEM 0
        {0xE6000000u, 0},
        {0xF3000000u, indexed ? 0x07007800u : 0x0701F200u}, // load block
        {0xE7000000u, 0},
        {0xF5000000u | format | line << 9, 0},          // render tile 0
        {0xF2000000u, 0x0003C004u},                     // 16 x 2
        {0xDF000000u, 0}};
    if (indexed) {
        t.palette_mode = 0;
        t.level_count = 1;
        t.palettes.assign(1, {});
        t.palettes[0].fill(0xF801);
    }
    return t;
}

class TextureCommandsInterpreted : public TextureWorld {
protected:
    void SetUp() override {
        textures_ = {std::nullopt, synthetic_rom::write_texture_file(loadable_texture(1, false)),
                     synthetic_rom::write_texture_file(loadable_texture(2, true))};
        TextureWorld::SetUp();
        text_ = acquire(tb::module.tag());
        ASSERT_NE(text_, 0u);
        ASSERT_NE(acquire_texture(1), 0u);
        ASSERT_NE(acquire_texture(2), 0u);
        start_frame();
    }

    /// Appends commands at the display list's write pointer, as a drawing module does.
    void append(std::initializer_list<test::Words> commands) { test::append_at_cursor(ram, list_cell_, commands); }

    uint32_t text_ = 0;
    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(TextureCommandsInterpreted, MaterialsDrawThroughTheInterpreter) {
    const uint32_t images = alloc(2 * 320 * 240 * 2 + 64);
    const uint32_t records = alloc(0x100);
    const uint32_t vertices = alloc(3 * 16);
    const uint32_t frame = alloc(0x200);
    test::GuestRecords guest(rdram());
    guest.viewport(physical(records), 320, 240);
    guest.vertex(physical(vertices), -1, -1, 0, 0, 0, 0xFF0000FFu);
    guest.vertex(physical(vertices) + 16, 1, -1, 0, 16 << 5, 0, 0x00FF00FFu);
    guest.vertex(physical(vertices) + 32, 0, 1, 0, 0, 2 << 5, 0x0000FFFFu);

    const uint32_t start = list_cursor();
    for (const uint32_t material : {0x00000001u, 0x00000002u, 0x01000FFFu}) {
        call_slot(text_, tb::slot::set_material, {material});
        append({f3dex2::vertex(3, 3, physical(vertices)), f3dex2::triangle(0, 1, 2)});
    }
    append({{0xDF000000u, 0}});

    test::DisplayListEncoder list(rdram(), physical(frame));
    test::GuestListInterpreter::put_images(list, images, images + 320 * 240 * 2);
    test::put(list, f3dex2::viewport(physical(records)));
    list.call(physical(start));
    list.end();

    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.triangles(), 3u);
    EXPECT_GE(guest_.workload().drawCallCount, 2u) << "the texture changes split the draws";
}

} // namespace
} // namespace texture_binding_interpreter_test
} // namespace engine_test
