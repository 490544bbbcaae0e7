// The layout choice page: a player steps through the three preset button layouts and its own,
// once per push of the stick, and confirms; a preset is copied into the player's active map at
// once, its own layout is edited on the controls page. The page draws the controller picture
// with the callouts of the chosen layout over a screen-sized projection, the choice's arrows
// and the title; its leave gives back what its enter took.
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_layout_choice_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace cont_slot = game::engine::controller::slot;
namespace font_slot = game::engine::font::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t layout_choice_bitmap = 29;
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t layout_choice_textures[] = {1462, 1463};
constexpr uint32_t confirm_buttons = 0x9000; // A or START
constexpr uint32_t back_button = 0x4000;
/// The handler the own layout is confirmed by: the controls page.
constexpr int32_t own_layout_handler = 10;
constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t diagram_set_bits = 0x00800000;
constexpr uint32_t diagram_clear_bits = 0xBE7C0000;
constexpr int32_t arrows_shown = -1;
constexpr uint32_t title_font = 11;
constexpr uint32_t title_prompt = 2; // of the text variant's three control prompts
constexpr int32_t title_y = 55;
constexpr int32_t screen_width = 320;
constexpr uint32_t title_colour[] = {210, 210, 210, 255};
constexpr uint32_t styled = 1;

void stat(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}
void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::float_matrices, slot, words);
}
uint32_t gmgr(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::graphics_manager, slot, words).v0;
}
bool newly_pressed(uint8_t* rdram, trelic_context* ctx, int32_t player, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {static_cast<uint32_t>(player), mask})
               .v0 != 0;
}

TRELIC_FUNC void slct_leaveLayoutChoicePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::wait_for_graphics(rdram, ctx);
    kit::engine_asset_release(rdram, ctx, picture::bitmap_type, layout_choice_bitmap);
    for (const uint32_t texture : layout_choice_textures) {
        kit::engine_asset_release(rdram, ctx, texture_type, texture);
    }
    // The word keeps the freed sprite's index.
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free,
              {picture::sprite_handle(rdram, state::controls_sprite)});
}

TRELIC_FUNC void slct_drawLayoutChoicePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    picture::draw_background(rdram, ctx, state::controls_sprite);

    // The diagram is drawn over the screen as the graphics manager has it, pixel for pixel.
    {
        const uint32_t width = gmgr(rdram, ctx, gmgr_slot::get_screen_width);
        const uint32_t height = gmgr(rdram, ctx, gmgr_slot::get_screen_height);
        gmgr(rdram, ctx, gmgr_slot::push_viewport, {0, width, 0, height});
    }
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes);
    const uint32_t projection = frame.reserve(matrix_bytes);
    const uint32_t view = frame.reserve(matrix_bytes);
    {
        const auto width = static_cast<int32_t>(gmgr(rdram, ctx, gmgr_slot::get_screen_width));
        const auto height = static_cast<int32_t>(gmgr(rdram, ctx, gmgr_slot::get_screen_height));
        kit::GuestCall ortho(rdram, ctx);
        ortho.word(projection).single(0.0f).single(static_cast<float>(width - 1));
        ortho.single(0.0f).single(static_cast<float>(height - 1));
        slot_call(ortho, rdram, slot_words::float_matrices, fmtx_slot::ortho_2d);
    }
    fmtx(rdram, ctx, fmtx_slot::set_projection, {projection});
    stat(rdram, ctx, stat_slot::push);
    stat(rdram, ctx, stat_slot::set_flags, {diagram_set_bits});
    stat(rdram, ctx, stat_slot::clear_flags, {diagram_clear_bits});
    fmtx(rdram, ctx, fmtx_slot::identity, {view});
    fmtx(rdram, ctx, fmtx_slot::set_view, {view});
    module.call(rdram, ctx, slct_drawCallouts_offset);
    // QUIRK: the matrix stack is popped though nothing was pushed on it here, as the game does.
    fmtx(rdram, ctx, fmtx_slot::pop);
    stat(rdram, ctx, stat_slot::pop);

    if (s.s32(state::arrow_switch) == arrows_shown) {
        const uint32_t positions = kit::guest_word(rdram, current_page(rdram) + page::positions);
        module.call(rdram, ctx, slct_drawItemArrows_offset,
                    {static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, positions))),
                     static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, positions + 2))),
                     static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::current_player)))});
    }

    // The title is centred on the 320-pixel screen whatever the graphics manager's width.
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {title_font});
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t title = s.u32(state::control_prompts + 4 * (3 * variant + title_prompt));
    const auto width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {title}).v0);
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>((screen_width - width) / 2), static_cast<uint32_t>(title_y), title_font,
               title_colour[0], title_colour[1], title_colour[2], title_colour[3], title, styled});
}

TRELIC_FUNC void slct_updateLayoutChoicePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t page = current_page(rdram);
    s.set_u32(state::previous_page, kit::guest_word(rdram, page + page::parent));
    const int32_t player = s.s16(state::current_player);
    // Both count as held: the confirm below reads the buttons' presses itself.
    kit::guest_put_u8(rdram, latch_address(static_cast<uint32_t>(player), latch::select), 1);
    kit::guest_put_u8(rdram, latch_address(static_cast<uint32_t>(player), latch::back), 1);

    const auto direction = static_cast<int32_t>(
        menu_call(rdram, ctx, menu_slot::horizontal_direction, {static_cast<uint32_t>(player), page}).v0);
    const uint32_t choice_word = globals::layout_choices + 4 * static_cast<uint32_t>(player);
    int32_t choice = layout_choice_of(rdram, player);
    // A held direction steps once: the next step needs a frame without one.
    if (s.s32(state::layout_last_direction) == 0) {
        if (direction == static_cast<int32_t>(action::left)) {
            choice = choice + 1 == layout_choice_count ? 0 : choice + 1;
        } else if (direction == static_cast<int32_t>(action::right)) {
            choice = choice == 0 ? layout_choice_count - 1 : choice - 1;
        }
        set_word(rdram, choice_word, choice);
        // MENDED: a player past the second wrote its copy past the two players' bytes, toward
        // the saved sound levels; only the first two have a copy.
        if (player >= 0 && player < static_cast<int32_t>(layout_players)) {
            kit::guest_put_u8(rdram, globals::layout_choice_bytes + static_cast<uint32_t>(player),
                              static_cast<uint8_t>(choice));
        }
    }

    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t entry = page_entry(rdram, image_page(state::layout_choice_page));
    kit::guest_word(rdram, entry_item(rdram, entry, 0) + item::texts + 4 * variant) =
        s.u32(state::layout_choice_texts + 4 * (static_cast<uint32_t>(layout_choice_count) * variant +
                                                static_cast<uint32_t>(choice)));

    const bool confirmed = newly_pressed(rdram, ctx, player, confirm_buttons);
    const bool back = newly_pressed(rdram, ctx, player, back_button);
    if (confirmed || back) {
        request_action(rdram, handler_address(rdram, go_back_handler), 1);
        if (choice != own_layout_choice) {
            module.call(rdram, ctx, slct_applyPlayerPreset_offset, {static_cast<uint32_t>(choice)});
        } else if (confirmed) {
            // Its own layout goes on to the controls page, rolling back.
            s.set_s32(state::roll_direction, 0);
            s.set_u32(state::pending_action, handler_address(rdram, own_layout_handler));
        }
    }
    s.set_s32(state::layout_last_direction, direction);
}

static_assert(cont_slot::is_pressed == 6 && font_slot::set == 1 && font_slot::get_text_width == 6);
static_assert(menu_slot::horizontal_direction == 3 && menu_slot::draw_text == 16 && sprt_slot::free == 2);
static_assert(gmgr_slot::get_screen_width == 34 && gmgr_slot::get_screen_height == 33 &&
              gmgr_slot::push_viewport == 22);
static_assert(fmtx_slot::ortho_2d == 22 && fmtx_slot::set_projection == 29 && fmtx_slot::pop == 28 &&
              fmtx_slot::set_view == 31 && fmtx_slot::identity == 7);
static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4);

} // namespace selection_layout_choice_page_cpp
