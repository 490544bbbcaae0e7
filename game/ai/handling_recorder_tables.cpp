// The recorder's tables: buckets spread evenly over the keys from low to high, a value
// shared between the two buckets around its key by how near it lies to each, and the
// curve of each bucket's mean. The listing of a curve shows nothing in this build.
#include <bit>

#include "game/ai/handling_recorder.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace handling_recorder_tables_cpp {

using namespace game::ai::handling_recorder;
namespace kit = game::kit;

namespace {

// Bucket 2 lies at t + 12 + 24. The index is not checked here; callers keep it from 0 to the
// bucket count less one.
uint32_t bucket_at(uint32_t t, int32_t i) {
    return t + table::buckets + static_cast<uint32_t>(i) * bucket::size;
}

} // namespace

TRELIC_FUNC void airc_initTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord t(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const float low = s.f32(state::low_key);
    const float high = s.f32(state::high_key);
    t.set_f32(table::low_key, low);
    t.set_f32(table::high_key, high);
    t.set_s32(table::bucket_count, table::buckets_made);
    // Twenty buckets have 19 gaps between them, so the divisor must follow buckets_made if that
    // changes. Keys from 0 to 95 would give a step of 5, with the last bucket at 95.
    const float step = (high - low) / 19.0f;
    for (int32_t i = 0; i < table::buckets_made; ++i) {
        const kit::GuestRecord b(rdram, bucket_at(t.address(), i));
        b.set_f32(bucket::key, low + step * static_cast<float>(i));
        b.set_f32(bucket::sum, 0.0f);
        b.set_f32(bucket::weights, 0.0f);
    }
}

// A key outside the table is dropped, not clamped to the end buckets, so extreme speeds do not
// distort their means.
TRELIC_FUNC void airc_accumulate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t t = args.word(0);
    const float key = std::bit_cast<float>(args.word(1));
    const float value = std::bit_cast<float>(args.word(2));
    const int32_t count = kit::guest_s32(rdram, t + table::bucket_count);
    if (count <= 0 || key < kit::guest_f32(rdram, bucket_at(t, 0) + bucket::key)) {
        return;
    }
    int32_t i = 1;
    // Stops at the first bucket whose key is greater than the sample's. A key equal to the last
    // bucket's runs off the end and is dropped, so the range includes the low key but not the high
    // one.
    while (i < count && kit::guest_f32(rdram, bucket_at(t, i) + bucket::key) <= key) {
        ++i;
    }
    if (i >= count) {
        return;
    }
    const kit::GuestRecord above(rdram, bucket_at(t, i));
    const kit::GuestRecord below(rdram, bucket_at(t, i - 1));
    // Key 12 between buckets at 10 and 15 gives a share of 0.4: a value of 8 adds 3.2 with weight
    // 0.4 above, and 4.8 with weight 0.6 below. The search leaves below <= key < above, so the
    // divisor is positive.
    const float share = (key - below.f32(bucket::key)) / (above.f32(bucket::key) - below.f32(bucket::key));
    above.set_f32(bucket::weights, above.f32(bucket::weights) + share);
    above.set_f32(bucket::sum, above.f32(bucket::sum) + value * share);
    below.set_f32(bucket::weights, below.f32(bucket::weights) + (1.0f - share));
    below.set_f32(bucket::sum, below.f32(bucket::sum) + value * (1.0f - share));
}

// The output must have room for as many points as the table has buckets; airc_dump reserves space
// for buckets_made.
TRELIC_FUNC void airc_tableToCurve(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const uint32_t t = args.word(1);
    const int32_t count = kit::guest_s32(rdram, t + table::bucket_count);
    kit::guest_word(rdram, out + curve::count) = static_cast<uint32_t>(count);
    for (int32_t j = 0; j < count; ++j) {
        const kit::GuestRecord b(rdram, bucket_at(t, j));
        const uint32_t point = out + curve::points + static_cast<uint32_t>(j) * curve::point_size;
        const float weights = b.f32(bucket::weights);
        kit::guest_put_f32(rdram, point, b.f32(bucket::key));
        // A sum of 6.8 over weights of 2 gives a mean of 3.4. A bucket without samples yields 0
        // instead of dividing by zero, so in the curve it looks the same as a measured mean of 0.
        kit::guest_put_f32(rdram, point + 4, weights > 0.0f ? b.f32(bucket::sum) / weights : 0.0f);
    }
}

TRELIC_FUNC void airc_unusedEmpty(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Reads only the curve, its second argument; the label in the first is not used. The result is the
// point count, or 1 for an empty curve.
TRELIC_FUNC void airc_listCurve(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t count = kit::guest_s32(rdram, kit::Arguments(rdram, ctx).word(1) + curve::count);
    // The points are walked for a listing this build does not print.
    kit::return_signed(ctx, count > 0 ? count : 1);
}

} // namespace handling_recorder_tables_cpp
