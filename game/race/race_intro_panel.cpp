// The intro's information panel: a translucent box between two bands with the track's
// two images, and a table of labels on the left and values on the right (the track's
// name, its record time and, in results kind 2, four more rows), then the track's intro
// cue. All six rows are formatted whatever the number drawn.
#include <array>

#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/front_end/menu.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/race_shared.h"
#include "game/race/race_text.h"
#include "game/race/results.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace race_intro_panel_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;
namespace resu_slot = game::race::results::slot;
namespace scen_slot = game::world::scene::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace stat_slot = game::engine::render_state::slot;

// Draws the intro's panel anew on each call: first the box, bands and images, then the labels,
// then the values. The texts are formatted into two stack buffers of six slots, text_bytes apart,
// and draw_column walks a buffer row by row. The two columns share their starting row, so a label
// and its value stay on one line. The sprites have to exist already; start_intro in the race
// module makes them. The panel font is selected before either column, because the row spacing and
// the right alignment are measured with it.
constexpr uint32_t row_count = 6;
constexpr uint32_t row_3_values = 4;
constexpr uint32_t label_x = 38;
// The x at which the values end; their start is worked out from the measured width.
constexpr int32_t value_right = 281;
constexpr int32_t first_row_base = 19;
constexpr int32_t row_gap = 2;
constexpr uint32_t panel_font = 1;
constexpr uint32_t box[] = {32, 218, 289, 22};
constexpr uint32_t box_colour[] = {0, 0, 0, 100};
constexpr uint32_t lower_band[] = {32, 185, 0};
constexpr uint32_t upper_band[] = {32, 22, 1};
constexpr uint32_t images_set_flags = 0x00800000u;
constexpr uint32_t images_clear_flags = 0xBE7C0000u;
/// In the third language the time format's two marks are an apostrophe and a double quote.
constexpr uint32_t third_language = 2;
// Byte positions inside the time format. They fit the layout of state::panel_time_format, so a
// change to that text means changing both.
constexpr uint32_t minute_mark = 5;
constexpr uint32_t second_mark = 12;

// Gives the track's index in the record table. The track names use half of it, as race_drawIntro
// shows.
uint32_t track_slot(uint8_t* rdram, trelic_context* ctx) {
    return call_module_slot(rdram, ctx, slot_words::scene, scen_slot::index_of_track,
                            {guest_word(rdram, globals::current_track)}).v0;
}
uint32_t sprite(const game::kit::GuestRecord& s, uint32_t cell) {
    // The cell holds a signed 16-bit number and is widened with its sign, so 0xFFFF becomes
    // 0xFFFFFFFF, not 65535.
    return static_cast<uint32_t>(int32_t{s.s16(cell)});
}

// The order is the layering: the box lies at the back, the bands follow, and the images come last.
void draw_frame(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    neighbours.call(rdram, ctx, state::menu_module, menu_slot::fill_rect,
                    {box[0], box[1], box[2], box[3], box_colour[0], box_colour[1], box_colour[2], box_colour[3]});
    neighbours.call(rdram, ctx, state::results_module, resu_slot::draw_band, {lower_band[0], lower_band[1], lower_band[2]});
    neighbours.call(rdram, ctx, state::results_module, resu_slot::draw_band, {upper_band[0], upper_band[1], upper_band[2]});
    call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::set, {sprite(s, state::sprite_b), 3, 1, 11, 1, 12, 0, 0});
    // The flags are changed between push and pop so that the change ends with the two images and
    // does not reach the text drawn afterwards.
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::push);
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {images_set_flags});
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {images_clear_flags});
    call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite(s, state::sprite_b)});
    call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite(s, state::sprite_a)});
    call_module_slot(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

int32_t line_height(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(call_module_slot(rdram, ctx, slot_words::font, font_slot::get_line_height).v0);
}

/// Draws `rows` texts downwards from the first row's y; `x_of` places each.
template <typename Place>
void draw_column(uint8_t* rdram, trelic_context* ctx, uint32_t texts, uint32_t rows, int32_t first_row,
                 const uint32_t (&colour)[4], Place x_of) {
    // Counts rows up from a base, and each further row lowers y. With a line height of 12 a row
    // takes 14, so starting at row 8 gives 8 * 14 + 19 = 131, then 117, 103 and so on.
    int32_t y = first_row * (line_height(rdram, ctx) + row_gap) + first_row_base;
    for (uint32_t i = 0; i < rows; ++i) {
        const uint32_t text = texts + text_bytes * i;
        neighbours.call(rdram, ctx, state::menu_module, menu_slot::draw_text,
                        {static_cast<uint32_t>(x_of(text)), static_cast<uint32_t>(y), panel_font, colour[0], colour[1],
                         colour[2], colour[3], text, 1});
        // Flushed after each row, not once at the end of the column.
        call_module_slot(rdram, ctx, slot_words::font, font_slot::flush);
        y -= line_height(rdram, ctx) + row_gap;
    }
}

TRELIC_FUNC void race_drawIntro(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t language = guest_word(rdram, globals::language);
    // The size is the sum of the four reservations below: two buffers of six texts, the time
    // format and the table of four words. A further reservation has to be added here as well.
    game::kit::GuestStackFrame frame(ctx, 2 * row_count * text_bytes + state::template_bytes + 4 * row_3_values);
    const uint32_t labels = frame.reserve(row_count * text_bytes);
    const uint32_t values = frame.reserve(row_count * text_bytes);
    const uint32_t time_format = frame.reserve(state::template_bytes);
    const uint32_t row_3_table = frame.reserve(4 * row_3_values);
    game::kit::copy_guest_bytes(rdram, row_3_table, module.address_of(state::panel_row_3_values), 4 * row_3_values);
    // The format is copied because two of its bytes may be changed next; the module's own text
    // stays as it is for the other languages.
    game::kit::copy_guest_bytes(rdram, time_format, module.address_of(state::panel_time_format), state::template_bytes);
    if (language == third_language) {
        game::kit::guest_put_u8(rdram, time_format + minute_mark, '\'');
        game::kit::guest_put_u8(rdram, time_format + second_mark, '"');
    }
    const bool six_rows = guest_s32(rdram, globals::race_kind) == race_kind_targets;
    // With two rows the column starts at row 5 instead of 8, which places the shorter table lower.
    // At a line height of 12 that is y 89 and 75.
    const uint32_t rows = six_rows ? 6 : 2;
    const int32_t first_row = six_rows ? 8 : 5;

    draw_frame(rdram, ctx, s);
    for (uint32_t i = 0; i < row_count; ++i) {
        // The label texts have three words per row, one for each language, while the formats have
        // one per row. Row 2 in language 1 reads the text at 24 + 4 = 28.
        format_text(rdram, ctx, labels + text_bytes * i, module.address_of(state::panel_label_formats + 4 * i),
                    {s.u32(state::panel_label_texts + 12 * i + 4 * language)});
    }
    // Has to come before draw_column, which measures the line height without naming a font.
    call_module_slot(rdram, ctx, slot_words::font, font_slot::set, {panel_font});
    draw_column(rdram, ctx, labels, rows, first_row, grey, [](uint32_t) { return static_cast<int32_t>(label_x); });

    // Two neighbouring slots share one name: slots 4 and 5 both give 2. Each language has 12
    // bytes, three names, so slots 0 to 5 are covered.
    const uint32_t name_column = static_cast<uint32_t>(static_cast<int32_t>(track_slot(rdram, ctx)) / 2);
    format_text(rdram, ctx, values, module.address_of(state::panel_track_format),
                {s.u32(state::panel_track_names + 12 * language + 4 * name_column)});
    // The record is looked up with the whole slot, not the halved one, so two tracks with one name
    // keep separate records.
    const float record = game::kit::guest_f32(rdram, globals::track_records + globals::track_record_stride *
                                                                                  track_slot(rdram, ctx));
    const int32_t seconds = game::engine::truncate_to_word(record);
    // The whole time is scaled to hundredths first and the seconds are then taken off by the
    // remainder: 83.25 gives 8325, and 25 is left. The minutes and seconds come from the truncated
    // 83, as 1 and 23.
    const int32_t hundredths = game::engine::truncate_to_word(record * 100.0f) % 100;
    format_text(rdram, ctx, values + text_bytes, time_format,
                {static_cast<uint32_t>(seconds / 60), static_cast<uint32_t>(seconds % 60), static_cast<uint32_t>(hundredths)});
    format_text(rdram, ctx, values + 2 * text_bytes, module.address_of(state::panel_value_format_2),
                {module.address_of(state::panel_value_text_2)});
    // The table has four words, so the index has to be 0 to 3; it is not checked here.
    format_text(rdram, ctx, values + 3 * text_bytes, module.address_of(state::panel_value_format_3),
                {guest_word(rdram, row_3_table + 4 * guest_word(rdram, globals::panel_row_3_index))});
    format_text(rdram, ctx, values + 4 * text_bytes, module.address_of(state::panel_value_format_4),
                {module.address_of(state::panel_value_text_4)});
    format_text(rdram, ctx, values + 5 * text_bytes, module.address_of(state::panel_value_format_5),
                {guest_word(rdram, globals::panel_row_5_value)});
    // Right alignment: each text is measured and starts its own width before value_right. A width
    // of 60 gives x = 281 - 60 = 221.
    draw_column(rdram, ctx, values, rows, first_row, gold, [&](uint32_t text) {
        return value_right -
               static_cast<int32_t>(call_module_slot(rdram, ctx, slot_words::font, font_slot::get_text_width, {text}).v0);
    });
    // Asked for on each call, after the panel is drawn, and given the whole slot.
    module.call(rdram, ctx, race_playIntroCue_offset, {track_slot(rdram, ctx)});
}

} // namespace race_intro_panel_cpp
