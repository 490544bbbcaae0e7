// The two diagnostic panels of a player: the car read-out (a dark box of green lines:
// position, forward speed, engine speed, gear and distance off the course, turn rate and
// race progress, with a notice past the leader value) and the wheel panel (a speed strip,
// the four wheels and the body's sides lit by what touches them, the surfaces' names).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <variant>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/vehicle/player_calls.h"
#include "game/vehicle/player_hud_text.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace player_debug_panels_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace motion = game::vehicle::car_motion::car;
namespace wheel = game::vehicle::car_motion::wheel;
namespace ms = game::main_segment;

// Must match the four channels that register_for_viewport fills.
constexpr uint32_t table_entries = 4;
constexpr uint32_t readout_lines = 6;
constexpr uint32_t line_bytes = 256;
constexpr uint32_t readout_font = 3;
constexpr uint32_t box_mode_set = 0x04820FFF;
constexpr uint32_t box_mode_cleared = 0x9B7C0000;
constexpr uint32_t plain_picture = 4095;
constexpr int32_t notice_x = 140;
constexpr int32_t notice_y = 120;
constexpr uint32_t notice_sound_number = 113;
constexpr uint32_t full_volume = 0x7FFF;
constexpr float strip_top_speed = 140.0f;
constexpr uint32_t turn_rate = motion::angular_velocity + 8;
constexpr uint32_t off_course = motion::track_progress + 0x08;

uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

/// The record of player `index`, 0 past the table or where no camera registered one.
uint32_t player_of(uint8_t* rdram, uint32_t index) {
    // The bound is tested before the table is read, and the index is unsigned, so a negative
    // number passed by a caller becomes a large one and also gives 0.
    return index < table_entries ? module.cells(rdram).u32(state::players_by_channel + 4 * index) : 0;
}

/// The most digits the integer part of any of the values prints with (one spare for the
/// rounding of the last digit).
uint32_t integer_digits(std::initializer_list<double> values) {
    uint32_t most = 1;
    for (double v : values) {
        // Dividing infinity by 10 leaves infinity, so the loop below would never end; a NaN has no
        // digits to count either.
        if (!std::isfinite(v)) {
            continue;
        }
        uint32_t digits = 1;
        // 253.7 goes to 25.37 and then 2.537, which makes 3 digits and a result of 4. The sign
        // isn't counted here.
        for (v = std::fabs(v); v >= 10.0; v /= 10.0) {
            ++digits;
        }
        most = std::max(most, digits);
    }
    // The spare covers a carry: 99.96 has two integer digits, yet printed with one decimal it
    // becomes 100.0.
    return most + 1;
}

using Argument = std::variant<uint32_t, double>;

/// One read-out line through the formatter at `formatter`, left empty when its format could
/// print past the line.
void format_line(uint8_t* rdram, trelic_context* ctx, uint32_t line, uint32_t format, uint32_t formatter,
                 std::initializer_list<Argument> arguments) {
    uint32_t digits = 1;
    for (const Argument& a : arguments) {
        if (const double* d = std::get_if<double>(&a)) {
            digits = std::max(digits, integer_digits({*d}));
        }
    }
    // MENDED: the game formatted the module data's formats into its 256-byte lines unchecked.
    const std::optional<uint32_t> longest = longest_output(rdram, format, line_bytes, digits);
    // 255 characters are the most that fit, as the closing zero takes the last of the 256 bytes. A
    // format for which no bound comes back is refused too. The line then becomes an empty string,
    // which can still be measured and printed.
    if (!longest || *longest >= line_bytes) {
        kit::guest_put_u8(rdram, line, 0);
        return;
    }
    kit::GuestCall print(rdram, ctx, kit::GuestCall::Prototype::variadic);
    print.word(line).word(format);
    for (const Argument& a : arguments) {
        if (const double* d = std::get_if<double>(&a)) {
            print.double_precision(*d);
        } else {
            print.word(std::get<uint32_t>(a));
        }
    }
    // 0 stands for the strings module's own print export, looked up at call time; any other value
    // is the address to call.
    if (formatter == 0) {
        print.call_export(kit::guest_word(rdram, module_words::strings), strg_slot::print);
    } else {
        print.call(formatter);
    }
}

void set_scale(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall(rdram, ctx)
        .double_precision(1.0)
        .double_precision(1.0)
        .call_export(kit::guest_word(rdram, module_words::font), font_slot::set_scale);
}

void print_text(uint8_t* rdram, trelic_context* ctx, int32_t x, int32_t y, uint32_t text) {
    slot_call(rdram, ctx, module_words::font, font_slot::print, {word(x), word(y), text});
}

// Fills six lines of 256 bytes, line k at lines + 256 * k, and uses the 8 bytes at values as
// scratch for two floats. It draws nothing, so the caller can measure the texts before printing
// them.
void format_readout(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m, uint32_t lines,
                    uint32_t values) {
    const kit::GuestRecord s = module.cells(rdram);
    const auto format = [&](uint32_t k) { return module.address_of(state::readout_format_offsets[k]); };
    const auto line = [&](uint32_t k) { return lines + line_bytes * k; };
    constexpr uint32_t strings = 0;
    format_line(rdram, ctx, line(0), format(0), ms::c_library::sprintf_address,
                {static_cast<double>(m.f32(motion::position)), static_cast<double>(m.f32(motion::position + 4)),
                 static_cast<double>(m.f32(motion::position + 8))});

    const uint32_t speed = values, turn = values + 4;
    // Speed and turn rate are put into guest memory because selected_speed gets their addresses
    // and may replace them. They are read back after the call, so the lines show what it left
    // there, or the car's own values without the driver module.
    kit::guest_put_f32(rdram, speed, m.f32(motion::forward_velocity));
    kit::guest_put_f32(rdram, turn, m.f32(turn_rate));
    if (kit::guest_word(rdram, module_words::ai_drivers) != 0) {
        slot_call(rdram, ctx, module_words::ai_drivers, aimd_slot::selected_speed, {speed, turn});
    }
    const float a = kit::guest_f32(rdram, speed), b = kit::guest_f32(rdram, turn);
    const float shown_speed = s.f32(state::readout_speed_factor) * std::fabs(a);
    format_line(rdram, ctx, line(1), format(1), strings, {static_cast<double>(shown_speed), static_cast<double>(a)});
    format_line(rdram, ctx, line(2), format(2), strings, {static_cast<double>(m.f32(motion::engine_rpm))});
    // The gear is widened with its sign and the 32-bit sum wraps, so gear -1 reads the byte just
    // before readout_gears and gear 2 the byte at +2.
    const uint32_t gear = s.u8(state::readout_gears + static_cast<uint32_t>(static_cast<int32_t>(m.s16(motion::gear))));
    format_line(rdram, ctx, line(3), format(3), strings, {gear, static_cast<double>(m.f32(off_course))});
    format_line(rdram, ctx, line(4), format(4), strings,
                {static_cast<double>(s.f32(state::readout_turn_factor) * b)});
    format_line(rdram, ctx, line(5), format(5), strings, {static_cast<double>(m.f32(motion::track_distance))});
}

TRELIC_FUNC void plyr_drawCarReadout(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, player_of(rdram, kit::Arguments(rdram, ctx).word(0)));
    // MENDED: the game drew the read-out of the record at address 0 for an index no player has.
    if (p.address() == 0) {
        return;
    }
    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const kit::GuestRecord s = module.cells(rdram);
    // Font and scale are chosen before the line height and text widths are asked for, so that the
    // box fits the text as printed.
    slot_call(rdram, ctx, module_words::font, font_slot::set, {readout_font});
    slot_call(rdram, ctx, module_words::font, font_slot::set_colour, {0, 255, 0, 255});
    set_scale(rdram, ctx);

    kit::GuestStackFrame frame(ctx, line_bytes * readout_lines + 8);
    const uint32_t lines = frame.reserve(line_bytes * readout_lines);
    const uint32_t values = frame.reserve(8);
    format_readout(rdram, ctx, m, lines, values);

    const kit::GuestRecord camera(rdram, p.u32(record::camera));
    const float f = s.f32(state::readout_box_fraction);
    // Both view bounds count as inside, hence the + 1 below: for bounds 0 and 319 and a fraction
    // of 0.25, x is 0.25 * 320 = 80.
    const int32_t vx0 = camera.s16(camera_field::view_x0), vx1 = camera.s16(camera_field::view_x1);
    const int32_t vy0 = camera.s16(camera_field::view_y0), vy1 = camera.s16(camera_field::view_y1);
    const int32_t x = trelic::truncate_to<int32_t>(static_cast<float>(vx0) + f * static_cast<float>(vx1 - vx0 + 1));
    const int32_t y = trelic::truncate_to<int32_t>(f * static_cast<float>(vy1 - vy0 + 1) + static_cast<float>(vy0));
    const bool all_lines = kit::guest_s32(rdram, globals::debug_flag) != 0;
    const int32_t shown = all_lines ? 6 : 2;
    const auto h = static_cast<int32_t>(slot_call(rdram, ctx, module_words::font, font_slot::get_line_height).v0);
    // A line takes h + 3, with 3 more for the other edge: at h = 10 six lines need 81 and two need
    // 29.
    const int32_t box_height = shown * (h + 3) + 3;
    int32_t widest = 0;
    // All six lines are measured even when two are shown, so switching the debug flag doesn't
    // change the box's width.
    for (uint32_t k = 0; k < readout_lines; ++k) {
        widest = std::max(widest, static_cast<int32_t>(slot_call(rdram, ctx, module_words::font,
                                                                 font_slot::get_text_width, {lines + line_bytes * k})
                                                           .v0));
    }

    slot_call(rdram, ctx, module_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_flags, {box_mode_set});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::clear_flags, {box_mode_cleared});
    kit::GuestCall(rdram, ctx)
        .single(0.0f)
        .single(0.0f)
        .single(0.0f)
        .single(0.4f)
        .call_export(kit::guest_word(rdram, module_words::geometry), geom_slot::set_color);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {plain_picture});
    // draw_rect takes both x values and then both y values, unlike fill_rect, which goes corner by
    // corner. The 6 is a margin of 3 on either side of the text, which starts at x + 3.
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(x), word(x + widest + 6), word(y), word(y + box_height), float_bits(0.0f), float_bits(2.0f),
               float_bits(0.0f), float_bits(2.0f)});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::pop);

    // From the bottom up: without the debug flag only the position and the progress.
    int32_t z = y + box_height - h - 3;
    for (uint32_t k = 0; k < readout_lines; ++k) {
        if (all_lines || k == 0 || k == 5) {
            print_text(rdram, ctx, x + 3, z, lines + line_bytes * k);
            z -= h + 3;
        }
    }
    // The notice has a fixed place on the screen, apart from the box. It needs a distance beyond
    // the finish, whereas follow_progress already counts a car exactly at it as finished.
    if (m.f32(motion::track_distance) > kit::guest_f32(rdram, globals::finish_distance)) {
        print_text(rdram, ctx, notice_x, notice_y, module.address_of(state::leader_notice));
        // The text appears on each draw past the finish, but the sound plays once. The flag
        // belongs to the module, not to a player, so the first read-out to get here uses it up.
        if (s.u8(state::notice_pending) != 0) {
            const float v =
                s.f32(state::notice_volume) *
                slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
            slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::play_handle,
                      {module.address_of(state::notice_sound), notice_sound_number, full_volume, float_bits(v),
                       float_bits(0.5f)});
            s.set_u8(state::notice_pending, 0);
        }
    }
    slot_call(rdram, ctx, module_words::font, font_slot::flush);
}

void fill(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a, int32_t x0, int32_t y0, int32_t x1,
          int32_t y1) {
    kit::GuestCall(rdram, ctx)
        .single(r)
        .single(g)
        .single(b)
        .single(a)
        .call_export(kit::guest_word(rdram, module_words::geometry), geom_slot::set_color);
    slot_call(rdram, ctx, module_words::geometry, geom_slot::fill_rect, {word(x0), word(y0), word(x1), word(y1)});
}

struct Box {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};
/// The body's sides by contact kind (4 and 8 the first, up to 7 and 11).
constexpr Box side_boxes[4] = {{137, 44, 144, 58}, {130, 44, 137, 58}, {137, 30, 144, 44}, {130, 30, 137, 44}};
/// Wheel w's box, and its off-ground colour's red and green cells.
struct WheelBox {
    Box box;
    // These are offsets of cells in the module data, not colour values; they are read when the
    // wheel is drawn. Wheels 0 to 2 name one cell twice, which makes their red and green equal.
    uint32_t red;
    uint32_t green;
};
constexpr WheelBox wheel_boxes[4] = {{{140, 52, 144, 58}, state::wheel_0_air, state::wheel_0_air},
                                     {{131, 52, 134, 58}, state::wheel_1_air, state::wheel_1_air},
                                     {{140, 30, 144, 36}, state::wheel_2_air, state::wheel_2_air},
                                     {{130, 30, 134, 36}, state::wheel_3_air_red, state::wheel_3_air_green}};

void draw_speed_strip(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& m, bool all_in_air) {
    const kit::GuestRecord s = module.cells(rdram);
    float speed = slot_call(rdram, ctx, module_words::vectors, fvec_slot::length, {m.field_address(motion::body_velocity)}).f0 *
                  s.f32(state::strip_speed_factor);
    const float g = s.f32(state::backing_grey);
    fill(rdram, ctx, g, g, 1.2f, 1.0f, 40, 203, 280, 210);
    const float r = all_in_air ? 0.0f : s.f32(state::strip_red);
    const float gr = all_in_air ? 0.0f : s.f32(state::strip_green);
    const float b = all_in_air ? 1.0f : 0.0f;
    const float a = all_in_air ? 1.0f : 0.5f;
    if (speed > strip_top_speed) {
        speed = strip_top_speed;
    }
    // Speed 70 gives 70 * 240 / 140 + 40 = 160, less 2 is 158; the capped top speed of 140 gives
    // 278, 2 short of the backing's right edge.
    const int32_t x1 = trelic::truncate_to<int32_t>(speed * 240.0f / 140.0f + 40.0f) - 2;
    fill(rdram, ctx, r, gr, b, a, 42, 205, x1, 208);
}

// Gathers the wheels' state first, then draws from back to front: strip and backing, the body's
// sides, the wheels, the surface names. Later fills cover earlier ones, so the order decides what
// is seen.
TRELIC_FUNC void plyr_drawWheelPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p(rdram, player_of(rdram, kit::Arguments(rdram, ctx).word(0)));
    // MENDED: the game drew the panel of the record at address 0 for an index no player has.
    if (p.address() == 0) {
        return;
    }
    const kit::GuestRecord m(rdram, p.u32(record::motion));
    const kit::GuestRecord s = module.cells(rdram);
    int32_t kinds[4];
    bool touched[4] = {};
    bool in_air[4];
    bool all_in_air = true;
    for (uint32_t w = 0; w < 4; ++w) {
        kinds[w] = s.s32(state::wheel_contact_kinds + 4 * w);
        in_air[w] = m.u16(motion::wheels + wheel::size * w + wheel::off_ground) != 0;
        all_in_air = all_in_air && in_air[w];
    }
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::debug_gauges, {m.address()});
    draw_speed_strip(rdram, ctx, m, all_in_air);
    const float g = s.f32(state::backing_grey);
    // One unit larger on each side than the boxes it backs, which span 130 to 144 across and 30 to
    // 58 down.
    fill(rdram, ctx, g, g, g, 1.0f, 129, 29, 145, 59);

    for (int32_t j = 0; j < m.s16(motion::body_contact_count); ++j) {
        const int16_t kind = m.s16(motion_entries::body_contact_kind(static_cast<uint32_t>(j)));
        // There is no early exit: if several wheels share a contact kind, one contact marks them
        // all.
        for (uint32_t k = 0; k < 4; ++k) {
            if (kinds[k] == kind) {
                touched[k] = true;
            }
        }
        // Kinds 6 and 10 both give side 2, the first in red and the second in green. If both are
        // in the list, the later contact's colour stays, as it is painted over the other. Kinds
        // outside 4 to 11 light no side.
        if (kind >= 4 && kind <= 11) {
            const Box& side = side_boxes[(kind - 4) % 4];
            const bool red_side = kind <= 7;
            fill(rdram, ctx, red_side ? 1.0f : 0.0f, red_side ? 0.0f : 1.0f, 0.0f, 1.0f, side.x0, side.y0,
                 side.x1, side.y1);
        }
    }
    // Wheels come after the sides because their boxes lie inside those of the sides and would be
    // painted over. The wheels' boxes don't overlap one another, so counting from 3 down to 0 has
    // no effect on the picture.
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t w = 3 - n;
        const WheelBox& wb = wheel_boxes[w];
        // A contact wins over being off the ground: red for touched, the wheel's own colour for in
        // the air, black for neither.
        if (touched[w]) {
            fill(rdram, ctx, 1.0f, 0.0f, 0.0f, 1.0f, wb.box.x0, wb.box.y0, wb.box.x1, wb.box.y1);
        } else if (in_air[w]) {
            fill(rdram, ctx, s.f32(wb.red), s.f32(wb.green), 0.0f, 1.0f, wb.box.x0, wb.box.y0, wb.box.x1, wb.box.y1);
        } else {
            fill(rdram, ctx, 0.0f, 0.0f, 0.0f, 1.0f, wb.box.x0, wb.box.y0, wb.box.x1, wb.box.y1);
        }
    }

    slot_call(rdram, ctx, module_words::font, font_slot::set, {readout_font});
    slot_call(rdram, ctx, module_words::font, font_slot::set_colour, {0, 255, 255, 255});
    set_scale(rdram, ctx);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t surface = neighbours
                                     .call(rdram, ctx, state::car_module, cara_slot::get_surface,
                                           {m.u16(motion::wheels + wheel::size * w + wheel::surface_kind)})
                                     .v0;
        // MENDED: a surface the car module does not answer is 0; the game read its name at address 0x18.
        if (surface == 0) {
            continue;
        }
        print_text(rdram, ctx, s.s32(state::surface_name_x + 4 * w), s.s32(state::surface_name_y + 4 * w),
                   kit::guest_word(rdram, surface + game::car::car::surface::name));
    }
    slot_call(rdram, ctx, module_words::font, font_slot::flush);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::draw_environment_texture, {p.u32(record::car)});
}

} // namespace player_debug_panels_cpp
