// The splash page on the synthetic image: the enter handler takes the text variant's label,
// strip and picture and centres the picture's sprite, the leave handler gives the same back
// after the graphics wait; the draw handler draws the picture and blinks the prompt on its
// clock from the image; the overlay draws the variant's label, the strip and the icon, whose
// frame moves on once per half second whatever the frame's length.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/ui/font.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_splash_page_test {
namespace {

using namespace selection_test;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;

// The page's cells in the image.
constexpr uint32_t icon_textures = 0x20038;
// Table of 4-byte text addresses indexed by the text variant; prompt_of() follows one of them.
constexpr uint32_t prompt_texts = 0x203BC;
// Float in seconds, lowered by the frame time at each draw. The prompt shows while it is above 0,
// and a draw that finds it below -0.25 starts it again from 0.25.
constexpr uint32_t prompt_clock = 0x21B2C;
// Index from 0 to 5 into the icon texture table, stored as a 32-bit word.
constexpr uint32_t icon_frame = 0x21B30;
// Float in seconds. A draw that finds it below 0 moves the icon on and sets it to 0.5 before
// taking the frame time off.
constexpr uint32_t icon_clock = 0x21B34;

// What the spies answer.
int32_t sprite_width = 0;
// Both sizes are globals because the spies that answer them capture nothing. At 0 the halves
// vanish and the sprite's position is the screen centre itself, (160, 120), as the opening test
// expects.
int32_t sprite_height = 0;
// A fixed width makes the prompt's x predictable: a text of 10 characters measures 70.
constexpr int32_t pixels_per_character = 7;

/// What the stand-ins and spies saw, in order.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}
// Any type other than the two the page uses is logged as " ? ", so a wrong type fails the
// comparison instead of passing as a texture.
std::string asset(const char* what, uint32_t type, uint32_t id) {
    return std::string(what) + (type == four_cc("QZTX") ? " tx " : type == four_cc("QZBT") ? " bt " : " ? ") +
           std::to_string(id);
}
void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back(asset("acquire", a.word(0), a.word(1)));
    game::kit::return_unsigned(ctx, 0);
}
void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    events().push_back(asset("release", a.word(0), a.word(1)));
}
// Reads up to the zero byte, which is left out; a text that starts with zero gives an empty
// string.
std::string read_text(uint8_t* rdram, uint32_t address) {
    std::string text;
    for (uint8_t c = game::kit::guest_u8(rdram, address); c != 0; c = game::kit::guest_u8(rdram, ++address)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}
void logged(const char* name) {
    events().push_back(name);
}
/// A call's first `count` words, signed, after its name.
std::string with_words(const char* name, uint8_t* rdram, trelic_context* ctx, int count) {
    const game::kit::Arguments a(rdram, ctx);
    std::ostringstream text;
    text << name;
    // Words are printed signed, so 0xFFFFFFFF appears as -1. The count has to suit the call, since
    // nothing here can tell how many arguments were passed.
    for (int n = 0; n < count; ++n) {
        text << ' ' << a.signed_word(n);
    }
    return text.str();
}

class SelectionSplashPage : public SelectionWorld {
protected:
    SelectionSplashPage() {
        // Filled in the constructor, which runs before SetUp, so the lists are complete when the
        // base class sets up.
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
        // These two helpers are replaced, so each leaves a single log line and none of its own
        // calls in the expected lists.
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {{tag, slct::slct_applySoundOptions_offset, [](uint8_t*, trelic_context*) {
                                  logged("sound options");
                              }},
                             {tag, slct::slct_playCue4_offset, [](uint8_t*, trelic_context*) { logged("cue 4"); }}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        // Another test may have left sizes in these globals.
        sprite_width = 0;
        sprite_height = 0;
        load();
        auto& behave = spy_behaviours();
        behave[{four_cc("GMGR"), gmgr_slot::sync}] = [](uint8_t*, trelic_context*) { logged("sync"); };
        behave[{four_cc("TANM"), tanm_slot::clear}] = [](uint8_t*, trelic_context*) { logged("free buffer"); };
        behave[{four_cc("sndm"), sndm_slot::suppress_cue}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back(with_words("flag", rdram, ctx, 1));
        };
        // Handles are handed out in sequence. A test can read next_handle before a call to know
        // the sprite it will get, or take next_handle - 1 afterwards.
        behave[{four_cc("SPRT"), sprt_slot::alloc}] = [](uint8_t*, trelic_context* ctx) {
            logged("sprite alloc");
            game::kit::return_unsigned(ctx, answers().next_handle++);
        };
        behave[{four_cc("SPRT"), sprt_slot::free}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back(with_words("sprite free", rdram, ctx, 1));
        };
        behave[{four_cc("SPRT"), sprt_slot::draw_one}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back(with_words("sprite draw", rdram, ctx, 1));
        };
        behave[{four_cc("SPRT"), sprt_slot::get_width}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, sprite_width);
        };
        behave[{four_cc("SPRT"), sprt_slot::get_height}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, sprite_height);
        };
        behave[{four_cc("SPRT"), sprt_slot::set}] = [](uint8_t* rdram, trelic_context* ctx) {
            // The list runs to its end key: the sprite, then (key, values) pairs.
            const game::kit::Arguments a(rdram, ctx);
            const uint32_t key = a.word(1);
            // The key decides how many words to print: key 9 gives sprite, 9, picture, 0, and key
            // 2 gives sprite, 2, x, y, 3, 1, 0. Any other key is logged with the sprite alone,
            // which matches none of the expected lines.
            events().push_back(with_words("sprite set", rdram, ctx, key == 9 ? 4 : key == 2 ? 7 : 2));
        };
        behave[{four_cc("STAT"), stat_slot::push}] = [](uint8_t*, trelic_context*) { logged("push"); };
        behave[{four_cc("STAT"), stat_slot::pop}] = [](uint8_t*, trelic_context*) { logged("pop"); };
        behave[{four_cc("STAT"), stat_slot::set_flags}] = [](uint8_t* rdram, trelic_context* ctx) {
            // Flags are logged in hexadecimal without a prefix, as in "set bits 800000".
            events().push_back("set bits " + hex(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{four_cc("STAT"), stat_slot::clear_flags}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back("clear bits " + hex(game::kit::Arguments(rdram, ctx).word(0)));
        };
        behave[{four_cc("STAT"), stat_slot::set_texture_index}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back(with_words("texture", rdram, ctx, 1));
        };
        behave[{four_cc("STAT"), stat_slot::draw_rect}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            std::ostringstream text;
            text << with_words("rect", rdram, ctx, 4);
            // Words 4 to 7 are float bit patterns. The stream prints 0.0 and 1.0 as "0" and "1",
            // hence the " 0 1 0 1" at the end of the expected rectangles.
            for (int n = 4; n < 8; ++n) {
                text << ' ' << std::bit_cast<float>(a.word(n));
            }
            events().push_back(text.str());
        };
        behave[{four_cc("FONT"), font_slot::set}] = [](uint8_t* rdram, trelic_context* ctx) {
            events().push_back(with_words("font", rdram, ctx, 1));
        };
        behave[{four_cc("FONT"), font_slot::get_text_width}] = [](uint8_t* rdram, trelic_context* ctx) {
            const auto length = read_text(rdram, game::kit::Arguments(rdram, ctx).word(0)).size();
            game::kit::return_signed(ctx, static_cast<int32_t>(length) * pixels_per_character);
        };
        behave[{four_cc("menu"), menu_slot::draw_text}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments a(rdram, ctx);
            // The seven plain words are followed by the text itself, read at the time of the call,
            // and not by its address; word 8 closes the line.
            events().push_back(with_words("text", rdram, ctx, 7) + " " +
                               read_text(rdram, a.word(7)) + " " + std::to_string(a.word(8)));
        };
        // Comes last, so anything logged while the module was loaded is gone before the test's
        // first call.
        events().clear();
        spy_calls().clear();
    }

    // Static, so that the spies, which capture no object, can call it.
    static std::string hex(uint32_t value) {
        std::ostringstream text;
        text << std::hex << value;
        return text.str();
    }
    // The cast stores a negative variant as its two's complement word, -1 as 0xFFFFFFFF.
    void set_variant(int32_t variant) { ram.write_u32(slct_globals::text_variant, static_cast<uint32_t>(variant)); }
    void set_frame_seconds(float seconds) { ram.write_f32(slct_globals::frame_time, seconds); }
    // The cell is a halfword; read as signed, the value left after the page is closed compares as
    // -1.
    int16_t page_sprite() { return static_cast<int16_t>(ram.read_u16(cell(slct_state::page_sprite))); }
    std::string prompt_of(int32_t variant) {
        return text_at(ram.read_u32(cell(prompt_texts) + 4 * static_cast<uint32_t>(variant)));
    }
};

/// A variant's images: label texture, strip texture, picture, label size and x, icon position.
struct Images {
    // Must equal the row's position in variant_images, because the enter and leave tests index the
    // table by variant while the overlay test takes the number from this field.
    int32_t variant;
    uint32_t label, strip, picture;
    // The label's y and the icon's size are not here: they are the same for every variant, 202 and
    // 15 by 15.
    int32_t label_width, label_height, label_x, icon_x, icon_y;
};
const Images variant_images[] = {
    {0, 9, 8, 26, 89, 11, 134, 159, 140},
    {1, 1446, 8, 82, 73, 10, 146, 255, 156},
    {2, 1445, 1444, 81, 105, 11, 139, 249, 143},
};

TEST_F(SelectionSplashPage, EnterTakesTheVariantsImagesAndCentresThePicture) {
    // Odd sizes show the rounding: 201 / 2 is 100 and 97 / 2 is 48, so the sprite goes to 160 -
    // 100 = 60 and 120 - 48 = 72.
    sprite_width = 201;
    sprite_height = 97;
    // 3 and -1 lie on either side of the three known variants; for them a sprite is still
    // allocated and placed, but nothing is acquired.
    for (const int32_t variant : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(variant);
        events().clear();
        set_variant(variant);
        show(slct_state::splash_page);
        // A non-zero item, so that the 0 found afterwards proves the reset.
        set_current_item(slct_state::splash_page, 2);
        ram.write_f32(cell(prompt_clock), -0.0625f);
        // Read before the run, since allocating the sprite moves the counter on.
        const uint32_t sprite = answers().next_handle;
        run(slct::slct_enterSplashPage_offset);

        std::vector<std::string> expected{"sound options", "flag 12", "flag 219", "sprite alloc"};
        const std::string handle = std::to_string(sprite);
        if (variant >= 0 && variant <= 2) {
            const Images& images = variant_images[variant];
            expected.push_back(asset("acquire", four_cc("QZTX"), images.label));
            expected.push_back(asset("acquire", four_cc("QZTX"), images.strip));
            expected.push_back(asset("acquire", four_cc("QZBT"), images.picture));
            expected.push_back("sprite set " + handle + " 9 " + std::to_string(images.picture) + " 0");
        }
        // Centred on (160, 120), the halves rounded toward zero; another variant has no image.
        expected.push_back("sprite set " + handle + " 2 60 72 3 1 0");
        // The picture is acquired before it is set on the sprite, and the position comes last.
        EXPECT_EQ(events(), expected);
        EXPECT_EQ(page_sprite(), static_cast<int16_t>(sprite));
        EXPECT_EQ(parent_of(slct_state::splash_page), cell(slct_state::page_20104));
        EXPECT_EQ(current_item(slct_state::splash_page), 0);
        EXPECT_EQ(ram.read_f32(cell(prompt_clock)), -0.0625f) << "the blink runs on from the last visit";
    }
}

TEST_F(SelectionSplashPage, LeaveGivesTheVariantsImagesBackAfterTheGraphicsWait) {
    for (const int32_t variant : {0, 1, 2, 4}) {
        SCOPED_TRACE(variant);
        events().clear();
        set_variant(variant);
        // 0x123 is 291, the handle that the free call must name.
        ram.write_u16(cell(slct_state::page_sprite), 0x123);
        run(slct::slct_leaveSplashPage_offset);
        std::vector<std::string> expected;
        // The upper bound is enough because the loop has no negative variant. For variant 4
        // neither a graphics wait nor a release is expected, only the freeing of the sprite.
        if (variant <= 2) {
            const Images& images = variant_images[variant];
            expected = {"sync", asset("release", four_cc("QZTX"), images.label),
                        asset("release", four_cc("QZTX"), images.strip),
                        asset("release", four_cc("QZBT"), images.picture)};
        }
        expected.push_back("sprite free 291");
        EXPECT_EQ(events(), expected);
        // The freed handle must not stay in the cell; -1 marks that there is no sprite.
        EXPECT_EQ(page_sprite(), -1);
    }
}

TEST_F(SelectionSplashPage, TheOpeningActionPlaysCue4AndChangesPageThroughTheSplashHandlers) {
    set_variant(1);
    show(slct_state::page_201bc);
    run(slct::slct_openSplashPage_offset);
    EXPECT_EQ(current_page(), cell(slct_state::splash_page));
    EXPECT_EQ(ram.read_u32(cell(slct_state::previous_page)), cell(slct_state::page_201bc));
    // Guards the range of five events taken below.
    ASSERT_GE(events().size(), 5u);
    // The cue comes first, then the old page is left (the wait and the buffer), and only then does
    // the splash enter handler begin with its sound options and first flag.
    EXPECT_EQ(std::vector<std::string>(events().begin(), events().begin() + 5),
              (std::vector<std::string>{"cue 4", "sync", "free buffer", "sound options", "flag 12"}));
    EXPECT_EQ(events().back(), "sprite set " + std::to_string(page_sprite()) + " 2 160 120 3 1 0");

    // The fixture's page leaves through the splash leave handler.
    events().clear();
    run(slct::slct_leavePage_offset);
    // The wait appears twice: the general page change waits and frees its buffer, then the splash
    // leave handler waits again before releasing variant 1's assets. The sprite is the last one
    // handed out, next_handle - 1.
    EXPECT_EQ(events(), (std::vector<std::string>{"sync", "free buffer", "sync", asset("release", four_cc("QZTX"), 1446),
                                                  asset("release", four_cc("QZTX"), 8),
                                                  asset("release", four_cc("QZBT"), 82),
                                                  "sprite free " + std::to_string(answers().next_handle - 1)}));
}

TEST_F(SelectionSplashPage, ThePromptBlinksOnItsClockAndThePictureIsDrawnEveryFrame) {
    // The image starts the clock at 0.0: the prompt first shows once it has run below -0.25.
    ASSERT_EQ(ram.read_f32(cell(prompt_clock)), 0.0f);
    set_variant(2);
    // 0x45 is 69, the number in the expected "sprite draw 69".
    ram.write_u16(cell(slct_state::page_sprite), 0x45);
    // An eighth of a second is exact in binary, so the clock meets 0.0 and -0.25 without rounding
    // error.
    set_frame_seconds(0.125f);
    const std::string prompt = prompt_of(2);
    // The prompt is aligned to end at x = 270: 10 characters at 7 pixels each would start at 200.
    const int32_t x = 270 - static_cast<int32_t>(prompt.size()) * pixels_per_character;
    const std::vector<std::string> picture{"push", "set bits 4800000", "clear bits 600000", "sprite draw 69", "pop"};
    std::string shown;
    for (int n = 0; n < 10; ++n) {
        events().clear();
        run(slct::slct_drawSplashPage_offset);
        ASSERT_GE(events().size(), picture.size());
        EXPECT_EQ(std::vector<std::string>(events().begin(), events().begin() + 5), picture);
        // Anything after the five picture events can only be the prompt, whose exact font and text
        // calls are checked next.
        const bool prompt_drawn = events().size() > picture.size();
        if (prompt_drawn) {
            EXPECT_EQ(std::vector<std::string>(events().begin() + 5, events().end()),
                      (std::vector<std::string>{"font 1", "text " + std::to_string(x) +
                                                              " 23 1 251 204 30 255 " + prompt + " 1"}));
        }
        shown += prompt_drawn ? 'S' : '-';
    }
    // 0.0, -0.125, -0.25 hidden; below -0.25 back to 0.25: 0.25, 0.125 shown; 0.0 ... hidden.
    EXPECT_EQ(shown, "---SS---SS");

    // Frames longer than the blink: from 0.0 the first hides it and runs past -0.25, so every
    // frame after starts again from 0.25 and shows it.
    set_frame_seconds(0.75f);
    // Only the record is emptied. The clock runs on from the 0.0 that the tenth short frame left,
    // having read 0.125 and taken 0.125 off.
    shown.clear();
    for (int n = 0; n < 3; ++n) {
        events().clear();
        run(slct::slct_drawSplashPage_offset);
        shown += events().size() > picture.size() ? 'S' : '-';
    }
    EXPECT_EQ(shown, "-SS");
    // The last two frames each restart at 0.25 and take 0.75 off, which leaves -0.5.
    EXPECT_FLOAT_EQ(ram.read_f32(cell(prompt_clock)), -0.5f);
}

TEST_F(SelectionSplashPage, TheOverlayDrawsTheVariantsLabelTheStripAndTheIcon) {
    // The starting frame is taken from the image, so the test holds for any start from 0 to 5.
    const int32_t frame = static_cast<int32_t>(ram.read_u32(cell(icon_frame)));
    ASSERT_GE(frame, 0);
    ASSERT_LT(frame, 6);
    ASSERT_GE(ram.read_f32(cell(icon_clock)), 0.0f) << "the image's clock does not move the first frame";
    // With no time passing, a clock that is not negative stays where it is, and the same icon is
    // expected in all four draws.
    set_frame_seconds(0.0f);
    const uint32_t icon = ram.read_u32(cell(icon_textures) + 4 * static_cast<uint32_t>(frame));
    // Arguments run left, right, top, bottom, not as corner pairs. Variant 0's label, 89 by 11 at
    // x 134, becomes "rect 134 223 202 213 0 1 0 1".
    const auto rect = [](int32_t l, int32_t r, int32_t t, int32_t b) {
        return "rect " + std::to_string(l) + " " + std::to_string(r) + " " + std::to_string(t) + " " +
               std::to_string(b) + " 0 1 0 1";
    };
    for (const Images& images : variant_images) {
        SCOPED_TRACE(images.variant);
        events().clear();
        set_variant(images.variant);
        run(slct::slct_drawSplashOverlay_offset);
        EXPECT_EQ(events(), (std::vector<std::string>{
                                "push", "set bits 800000", "clear bits 1e600000",
                                "texture " + std::to_string(images.label),
                                rect(images.label_x, images.label_x + images.label_width, 202, 202 + images.label_height),
                                "texture " + std::to_string(images.strip), rect(34, 42, 71, 170),
                                "texture " + std::to_string(icon),
                                rect(images.icon_x, images.icon_x + 15, images.icon_y, images.icon_y + 15), "pop"}));
    }
    // A variant outside the three has no label; strip and icon stand as the first variant's.
    events().clear();
    // The label's texture and its rectangle both drop out, so the strip's texture 8 follows
    // directly on the flag calls.
    set_variant(3);
    run(slct::slct_drawSplashOverlay_offset);
    EXPECT_EQ(events(), (std::vector<std::string>{"push", "set bits 800000", "clear bits 1e600000", "texture 8",
                                                  rect(34, 42, 71, 170), "texture " + std::to_string(icon),
                                                  rect(159, 174, 140, 155), "pop"}));
}

TEST_F(SelectionSplashPage, AFrameLongerThanHalfASecondMovesTheIconByOneFrameOnly) {
    set_variant(0);
    // Longer than the half second between icon steps; a handler that caught up on lost time would
    // skip frames.
    set_frame_seconds(0.75f);
    const int32_t start = static_cast<int32_t>(ram.read_u32(cell(icon_frame)));
    ASSERT_GE(ram.read_f32(cell(icon_clock)), 0.0f);
    std::vector<uint32_t> drawn;
    for (int n = 0; n < 8; ++n) {
        // calls_words() looks at the recorded spy calls and not at events(), so this is the log to
        // empty before each draw.
        spy_calls().clear();
        run(slct::slct_drawSplashOverlay_offset);
        const auto textures = calls_words(four_cc("STAT"), stat_slot::set_texture_index, 0);
        ASSERT_EQ(textures.size(), 3u);
        // Variant 0 sets three textures in the order label, strip, icon; index 2 is the icon.
        drawn.push_back(textures[2]);
    }
    // The image's first frame, then one frame on at every frame, 5 wrapping to 0.
    std::vector<uint32_t> expected;
    // From a start of 4 the frames would be 4, 5, 0, 1, 2, 3, 4, 5: the first draw keeps the
    // image's frame because its clock is not yet below 0.
    for (int n = 0; n < 8; ++n) {
        const auto frame = static_cast<uint32_t>((start + n) % 6);
        expected.push_back(ram.read_u32(cell(icon_textures) + 4 * frame));
    }
    EXPECT_EQ(drawn, expected);
    // Each later draw sets the clock to 0.5 and takes 0.75 off, so it ends at -0.25 and the next
    // draw steps again.
    EXPECT_FLOAT_EQ(ram.read_f32(cell(icon_clock)), -0.25f);
    // Eight draws make seven steps, as the first one only runs the clock down.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(icon_frame))), (start + 7) % 6);

    // Short frames: the frame holds until the clock runs below 0, then it is half a second again.
    set_frame_seconds(0.125f);
    run(slct::slct_drawSplashOverlay_offset); // -0.25 < 0: on by one, the clock 0.5 - 0.125
    // These draws find 0.375, 0.25, 0.125 and 0.0. Zero is not below 0, so the fourth still holds
    // the frame and leaves -0.125 for the draw after the loop to step on.
    for (int n = 0; n < 4; ++n) {
        run(slct::slct_drawSplashOverlay_offset);
    }
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(icon_frame))), (start + 8) % 6) << "0.375 .. 0.0 hold it";
    run(slct::slct_drawSplashOverlay_offset);
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(cell(icon_frame))), (start + 9) % 6);
}

} // namespace
} // namespace selection_splash_page_test
