#pragma once
// What the results' routines share: the calls of the modules found through their words of
// the main data's module slot table (read at every call, since a module moves whenever it
// is loaded again), the pages' drawing helpers and the language's entries of the tables.
#include <cstdint>
#include <initializer_list>

#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/race/results.h"

namespace game::race::results {

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

inline uint32_t u(int32_t value) { return static_cast<uint32_t>(value); }

/// An RGBA colour of the pages.
struct Colour {
    uint32_t r, g, b, a;
};
constexpr Colour panel_colour{0, 0, 0, 100};
constexpr Colour cyan{30, 227, 255, 255};
constexpr Colour grey{210, 210, 210, 255};
constexpr Colour gold{251, 204, 30, 255};
constexpr Colour orange{255, 127, 30, 255};
constexpr Colour white{255, 255, 255, 255};
constexpr Colour blue_grey{120, 120, 190, 225};

/// The dark panel every page lies on.
struct Panel {
    int32_t x0 = 32, y0 = 218, x1 = 289, y1 = 22;
};
constexpr int32_t band_x = 32;
constexpr int32_t band_title_offset = 16; // a band title's y above the band's
constexpr int32_t centre_x = 160;

/// A page's view of the module and the services it draws with.
class Page {
public:
    Page(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx), s_(module.cells(rdram)) {}

    const kit::GuestRecord& cells() const { return s_; }
    int32_t global(uint32_t address) const { return kit::guest_s32(rdram_, address); }
    float global_f32(uint32_t address) const { return kit::guest_f32(rdram_, address); }
    /// Language 0..2; the tables hold one word per language.
    int32_t language() const { return global(globals::language); }
    /// Word [language] of a table of three words at module offset `table`.
    uint32_t word(uint32_t table) const { return s_.u32(table + 4 * u(language())); }
    uint32_t cell_address(uint32_t offset) const { return module.address_of(offset); }

    void select_font(uint32_t font) const { slot_call(rdram_, ctx_, slot_words::font, engine::font::slot::set, {font}); }
    int32_t line_height() const {
        return static_cast<int32_t>(slot_call(rdram_, ctx_, slot_words::font, engine::font::slot::get_line_height).v0);
    }
    int32_t text_width(uint32_t text) const {
        return static_cast<int32_t>(
            slot_call(rdram_, ctx_, slot_words::font, engine::font::slot::get_text_width, {text}).v0);
    }
    void flush() const { slot_call(rdram_, ctx_, slot_words::font, engine::font::slot::flush); }
    void format(uint32_t buffer, uint32_t format_text, std::initializer_list<uint32_t> arguments = {}) const;
    void draw_text(int32_t x, int32_t y, uint32_t font, Colour c, uint32_t text) const {
        neighbours.call(rdram_, ctx_, state::menu_module, front_end::menu::slot::draw_text,
                        {u(x), u(y), font, c.r, c.g, c.b, c.a, text, 1});
    }
    void draw_centred(int32_t centre, int32_t y, uint32_t font, Colour c, uint32_t text) const {
        draw_text(centre - text_width(text) / 2, y, font, c, text);
    }
    void draw_right(int32_t right, int32_t y, uint32_t font, Colour c, uint32_t text) const {
        draw_text(right - text_width(text), y, font, c, text);
    }
    void fill_rect(Panel p, Colour c) const {
        neighbours.call(rdram_, ctx_, state::menu_module, front_end::menu::slot::fill_rect,
                        {u(p.x0), u(p.y0), u(p.x1), u(p.y1), c.r, c.g, c.b, c.a});
    }
    void draw_band(int32_t y, uint32_t phase) const;
    /// The panel and the two bands every page opens with.
    void draw_frame() const {
        fill_rect(Panel{}, panel_colour);
        draw_band(s_.s32(state::band1_y), 0);
        draw_band(s_.s32(state::band2_y), 1);
    }
    /// y of a band's title, centred on the band for a line height `h`.
    int32_t band_title_y(uint32_t band_cell, int32_t h) const { return s_.s32(band_cell) - h / 2 + band_title_offset; }

    /// The 20-byte time format at `format_cell` copied to `buffer`, with language 2's
    /// separators (an apostrophe after the minutes, a double quote after the seconds).
    void copy_time_format(uint32_t buffer, uint32_t format_cell) const;
    /// A time's text fields: minutes, seconds and hundredths.
    static void time_fields(float t, uint32_t fields[3]);

    uint8_t* rdram() const { return rdram_; }
    trelic_context* ctx() const { return ctx_; }

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    kit::GuestRecord s_;
};

constexpr uint32_t time_format_bytes = 20;
constexpr uint32_t language_2 = 2;

/// Controller `pad`'s button of `mask` pressed this frame (not held the frame before).
bool button_pressed(uint8_t* rdram, trelic_context* ctx, uint32_t pad, uint32_t mask);

/// The address of the best-times record of the current track.
uint32_t current_track_record(uint8_t* rdram, trelic_context* ctx);

} // namespace game::race::results
