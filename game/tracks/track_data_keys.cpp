// Naming a place on the track: segment keys, linear indices, the segment a key names
// and its start distance, point and climb. Keys step through a section's segments and
// on to the next section, without a wrap: past either end the section is -1.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_asset.h"
#include "game/tracks/track_data_calls.h"
#include "qev/translated_function.h"

namespace game::tracks::track_data {

namespace asset = track_data_asset;

TrackSections::TrackSections(uint8_t* rdram, uint32_t track) : rdram_(rdram) {
    // MENDED: with no track loaded the lookups read through a null record.
    if (track != 0) {
        const kit::GuestRecord t(rdram, track);
        count_ = t.u32(asset::track_data::section_count);
        sections_ = t.u32(asset::track_data::sections);
        segments_ = t.u32(asset::track_data::segments);
    }
}

uint32_t TrackSections::first_segment(int32_t s) const {
    return kit::guest_word(rdram_, sections_ + static_cast<uint32_t>(s) * section::size + section::first_segment);
}

uint32_t TrackSections::segment_count(int32_t s) const {
    return kit::guest_word(rdram_, sections_ + static_cast<uint32_t>(s) * section::size + section::segment_count);
}

} // namespace game::tracks::track_data

namespace track_data_keys_cpp {

using namespace game::tracks::track_data;
namespace kit = game::kit;

TRELIC_FUNC void tdta_getSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t key = kit::Arguments(rdram, ctx).word(0);
    const int16_t s = track_key::section(key);
    const int16_t i = track_key::index(key);
    const TrackSections sections = loaded_sections(rdram);
    // MENDED: only -1 was refused; any other key outside the track gave an address past its arrays.
    if (s == track_key::none || i == track_key::none || !sections.has(s) || i < 0 ||
        static_cast<uint32_t>(i) >= sections.segment_count(s)) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    kit::return_unsigned(ctx,
                         sections.segments() + (sections.first_segment(s) + static_cast<uint32_t>(i)) * segment::size);
}

TRELIC_FUNC void tdta_nextPos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t key = args.word(1);
    int32_t s = track_key::section(key);
    int32_t i = track_key::index(key) + 1;
    const TrackSections sections = loaded_sections(rdram);
    // MENDED: a key off the track read the count of a section past the array.
    if (!sections.has(s)) {
        s = track_key::none;
        i = 0;
    } else if (static_cast<uint32_t>(i) == sections.segment_count(s)) {
        i = 0;
        s += 1;
        if (static_cast<uint32_t>(s) == sections.count()) {
            s = track_key::none;
        }
    }
    kit::guest_word(rdram, out) = track_key::make(s, i);
    kit::return_unsigned(ctx, out);
}

TRELIC_FUNC void tdta_prevKey(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t key = args.word(1);
    int32_t s = track_key::section(key);
    int32_t i = track_key::index(key) - 1;
    const TrackSections sections = loaded_sections(rdram);
    if (i < 0) {
        s -= 1;
        // MENDED: a key off the track read the count of a section before or past the array.
        if (s != track_key::none && sections.has(s)) {
            i = static_cast<int32_t>(sections.segment_count(s)) - 1;
        } else {
            s = track_key::none;
            i = track_key::none;
        }
    }
    kit::guest_word(rdram, out) = track_key::make(s, i);
    kit::return_unsigned(ctx, out);
}

TRELIC_FUNC void tdta_keyFromIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    int32_t index = static_cast<int16_t>(args.word(1));
    int32_t s = 0;
    const TrackSections sections = loaded_sections(rdram);
    while (index >= 0) {
        // MENDED: an index at or past the total walked on past the last section.
        if (!sections.has(s)) {
            s = track_key::none;
            index = track_key::none;
            break;
        }
        const auto count = static_cast<int32_t>(sections.segment_count(s));
        if (index < count) {
            break;
        }
        index -= count;
        s += 1;
    }
    kit::guest_word(rdram, out) = track_key::make(s, index);
    kit::return_unsigned(ctx, out);
}

TRELIC_FUNC void tdta_posToIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t key = kit::Arguments(rdram, ctx).word(0);
    const int32_t s = track_key::section(key);
    int32_t index = track_key::index(key);
    const TrackSections sections = loaded_sections(rdram);
    // MENDED: a section past the last summed counts past the array; the sum stops at the track's end.
    for (int32_t before = 0; before < s && sections.has(before); ++before) {
        index += static_cast<int32_t>(sections.segment_count(before));
    }
    kit::return_signed(ctx, index);
}

TRELIC_FUNC void tdta_getStartDistance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t key = kit::Arguments(rdram, ctx).word(0);
    const auto n = static_cast<int32_t>(module.call(rdram, ctx, tdta_posToIndex_offset, {key}).v0);
    const kit::GuestRecord s = module.cells(rdram);
    // MENDED: a negative index (a key with index -1) read before the table.
    if (n < 0 || n >= s.s32(state::segment_total)) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    kit::return_single(ctx, kit::guest_f32(rdram, s.u32(state::start_distances) + 4 * static_cast<uint32_t>(n)));
}

TRELIC_FUNC void tdta_getPointAtIndex(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t index = args.word(1);
    const uint32_t key = key_result(rdram, ctx, tdta_keyFromIndex_offset, index);
    const uint32_t seg = segment_of(rdram, ctx, key);
    const uint32_t point = seg != 0 ? seg + segment::point : module.address_of(state::default_point);
    store_vec3(rdram, out, load_vec3(rdram, point));
    kit::return_unsigned(ctx, out);
}

TRELIC_FUNC void tdta_getForwardZ(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t seg = segment_of(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    kit::return_single(ctx, seg != 0 ? kit::guest_f32(rdram, seg + segment::forward + 8) : 0.0f);
}

TRELIC_FUNC void tdta_getKeyScalar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_single(ctx, 0.0f);
}

TRELIC_FUNC void tdta_initPos(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord pos(rdram, kit::Arguments(rdram, ctx).word(0));
    pos.set_u32(track_pos::key, track_key::make(0, 0));
    pos.set_f32(track_pos::distance, 0.0f);
    pos.set_f32(track_pos::lateral, 0.0f);
    pos.set_u16(track_pos::fraction, 0);
}

} // namespace track_data_keys_cpp
