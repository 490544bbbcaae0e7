// The pages' shared drawing: text formatting into guest buffers, the bands, the time
// formats with language 2's separators, a time's fields, the pad's presses and the current
// track's best times.
#include <cmath>
#include <vector>

#include "game/car/replay.h"
#include "game/kit/guest_call.h"
#include "game/race/results_calls.h"
#include "game/world/scene.h"

namespace game::race::results {

namespace {
// Byte positions inside a time format's text. They hold only while the formats keep their present
// layout, and time_format_bytes must reach past byte 12.
constexpr uint32_t minutes_separator = 5;
constexpr uint32_t seconds_separator = 12;
constexpr uint8_t apostrophe = 0x27;
constexpr uint8_t double_quote = 0x22;
} // namespace

// Arguments go as plain 32-bit words after the buffer and format, so strings are passed as guest
// addresses and numbers as integers. The caller must provide a buffer large enough for the result.
void Page::format(uint32_t buffer, uint32_t format_text, std::initializer_list<uint32_t> arguments) const {
    std::vector<uint32_t> words{buffer, format_text};
    words.insert(words.end(), arguments.begin(), arguments.end());
    kit::GuestCall call(rdram_, ctx_);
    for (uint32_t w : words) {
        call.word(w);
    }
    call.call_export(kit::guest_word(rdram_, slot_words::strings), engine::strings::slot::print);
}

void Page::draw_band(int32_t y, uint32_t phase) const {
    module.call(rdram_, ctx_, resu_drawBand_offset, {u(band_x), u(y), phase});
}

// The separators are changed in the caller's copy, so the module's own format stays as it is for
// the other languages.
void Page::copy_time_format(uint32_t buffer, uint32_t format_cell) const {
    kit::copy_guest_bytes(rdram_, buffer, cell_address(format_cell), time_format_bytes);
    if (u(language()) == language_2) {
        kit::guest_put_u8(rdram_, buffer + minutes_separator, apostrophe);
        kit::guest_put_u8(rdram_, buffer + seconds_separator, double_quote);
    }
}

// The fields are minutes, seconds and hundredths, cut off and not rounded: 83.5 gives 1, 23 and
// 8350 % 100 = 50.
void Page::time_fields(float t, uint32_t fields[3]) {
    const int32_t s = game::engine::truncate_to_word(t);
    fields[0] = u(s / 60);
    fields[1] = u(s % 60);
    fields[2] = u(game::engine::truncate_to_word(t * 100.0f) % 100);
}

bool button_pressed(uint8_t* rdram, trelic_context* ctx, uint32_t pad, uint32_t mask) {
    return slot_call(rdram, ctx, slot_words::replay, car::replay::slot::button_pressed, {pad, mask}).v0 != 0;
}

// The scene module turns the current track into a table slot; the track's own number is not used
// as the index. The result is an address, so callers read and write the record in place.
uint32_t current_track_record(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t slot = slot_call(rdram, ctx, slot_words::scene, world::scene::slot::index_of_track,
                                    {kit::guest_word(rdram, globals::current_track)})
                              .v0;
    return globals::track_records + track_record::bytes * slot;
}

} // namespace game::race::results
