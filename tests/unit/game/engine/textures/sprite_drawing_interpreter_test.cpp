// Sprite passes walked by the renderer's display-list interpreter as the RSP and RDP
// would run them: the example picture's tiles with their block loads, and a copy-mode
// record in a pass of its own, taken without a report.
#include <gtest/gtest.h>

#include <string>

#include "../../support/guest_list_interpreter.h"
#include "game/kit/guest_record.h"
#include "sprite_world.h"
#include "synthetic_rom/bitmap_asset_builder.h"

namespace engine_test {
namespace sprite_drawing_interpreter_test {
namespace {

namespace sprt = game::engine::sprites;

constexpr uint32_t physical(uint32_t address) {
    return address & 0x1FFFFFFFu;
}

class SpritePassInterpreted : public SpriteWorld {
protected:
    void SetUp() override {
        auto example = synthetic_rom::BitmapAsset::of(3, 16, 100, 128, 40, 32, 16);
        example.with_patterned_texels(0x42);
        bitmap_files_ = {synthetic_rom::write_bitmap_file(example)};
        SpriteWorld::SetUp();
    }

    test::GuestListInterpreter guest_{ram.rdram()};
};

TEST_F(SpritePassInterpreted, TheExamplePictureAndACopyModeSpriteRunWithoutAReport) {
    const uint32_t colour_image = alloc(320 * 240 * 2 + 64);
    const uint32_t depth_image = alloc(320 * 240 * 2 + 64);
    const uint32_t frame = list_;
    test::DisplayListEncoder head(rdram(), physical(frame));
    test::GuestListInterpreter::put_images(head, colour_image, depth_image);
    test::put(head, {0xED000000u, (320u * 4) << 12 | 240u * 4}); // scissor: the whole screen
    ram.write_u32(pointer_word_, head.address() | 0x80000000u);

    const int32_t example = static_cast<int32_t>(call_slot(sprt_, sprt::slot::alloc).v0);
    call_slot(sprt_, sprt::slot::set,
              {static_cast<uint32_t>(example), sprt::key::bitmap, 0, sprt::key::position, 10, 20, sprt::key::enabled,
               1, sprt::key::visible, 1, 0});
    ASSERT_NE(call(qzAssetGet, {four_cc("QZBT"), 0}), 0u);
    sprite_slot(sprt::slot::draw_all);

    // A caller's own record in copy mode, drawn in a pass of its own.
    const uint32_t record = alloc(68);
    const game::kit::GuestRecord copy(rdram(), record);
    const game::kit::GuestRecord pooled(rdram(), draw_record(example));
    for (uint32_t offset = 0; offset < 68; offset += 4) {
        copy.set_u32(offset, pooled.u32(offset));
    }
    copy.set_u16(sprt::sprite_draw::x, 150);
    copy.set_u16(sprt::sprite_draw::y, 100);
    copy.set_u16(sprt::sprite_draw::attributes, 0x0220);
    sprite_slot(sprt::slot::begin, {pointer_word_});
    copy.set_u32(sprt::sprite_draw::list_start, ram.read_u32(pointer_word_));
    copy.set_u32(sprt::sprite_draw::list_next, 0);
    ASSERT_NE(sprite_slot(sprt::slot::draw, {record}).v0, 0u);
    ram.write_u32(pointer_word_, copy.u32(sprt::sprite_draw::list_next) - 8);
    sprite_slot(sprt::slot::end, {pointer_word_});

    EXPECT_EQ(guest_.run(frame), "");
    EXPECT_EQ(guest_.workload().drawCallCount, 24u) << "one draw call per tile of each pass";
}

} // namespace
} // namespace sprite_drawing_interpreter_test
} // namespace engine_test
