// The model module's questions about one model: the level of detail for a squared
// distance, the keyed property list, a part's matrix, the first material's state word,
// and the extra record's settable value. Models named by id are looked up without a
// reference; a model that is not loaded gets nothing written.
#include <bit>

#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace models_queries_cpp {

using namespace game::engine::models;
using namespace game::engine::model_records;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;

// Answers come straight from the model's records, followed from model to level to part to
// material. Four of the five exported functions take an id and go through loaded_model first,
// stopping or answering 0 when it gives 0; qzModelSelectLevel takes the model record's address
// instead. Part and material questions look at level 0 alone, through the first_level helpers.
// Apart from the edited copy of a part's matrix, results are plain reads, and the extra value is
// the one thing written back into a model's records.
constexpr uint32_t model_type = game::kit::four_cc("QZMD");

uint32_t loaded_model(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return game::kit::engine_asset_get(rdram, ctx, model_type, id);
}

/// Level 0's part count, 0 for a model without levels.
uint32_t first_level_parts(const GuestRecord& model_record, uint8_t* rdram) {
    // The levels pointer is followed only when the count says there is a level behind it.
    if (model_record.u8(model::level_count) == 0) {
        return 0;
    }
    return GuestRecord(rdram, model_record.u32(model::levels)).u8(level::part_count);
}

/// Part `index` of level 0.
GuestRecord first_level_part(const GuestRecord& model_record, uint8_t* rdram, uint32_t index) {
    // Does no range check of its own: the caller must have compared index with first_level_parts,
    // which also covers a model without levels.
    const GuestRecord level_record(rdram, model_record.u32(model::levels));
    return {rdram, level_record.u32(level::parts) + part::bytes * index};
}

/// The first material of part 0 of level 0, or 0 when that part has none.
uint32_t first_material(const GuestRecord& model_record, uint8_t* rdram) {
    if (first_level_parts(model_record, rdram) == 0) {
        return 0;
    }
    const GuestRecord part_record = first_level_part(model_record, rdram, 0);
    // The materials pointer counts only with a nonzero count, so callers can take 0 as the single
    // sign for no level, no part or no material.
    return part_record.u8(part::material_count) == 0 ? 0 : part_record.u32(part::materials);
}

TRELIC_FUNC void qzModelGetMaterialState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = loaded_model(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    uint32_t state_word = 0;
    if (address != 0) {
        const uint32_t material_address = first_material(GuestRecord(rdram, address), rdram);
        // This is the address of the state word inside the material, not its value, so the caller
        // can reach the word in place. It stays 0 when there is no material, rather than becoming
        // the bare field offset.
        state_word = material_address == 0 ? 0 : material_address + material::state;
    }
    // Two results: the state word's address in v0, the model in v1.
    game::kit::return_doubleword(ctx, (uint64_t{state_word} << 32) | address);
}

TRELIC_FUNC void qzModelGetPartMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = loaded_model(rdram, ctx, args.word(0));
    const int32_t index = args.signed_word(1);
    const uint32_t out = args.word(2);
    if (address == 0) {
        return;
    }
    const GuestRecord model_record(rdram, address);
    // The sign is tested before the cast, since -1 would turn into 4294967295. With 3 parts,
    // indices 0 to 2 pass; for the rest the output matrix is left as it was.
    if (index < 0 || static_cast<uint32_t>(index) >= first_level_parts(model_record, rdram)) {
        return;
    }
    neighbours.call(rdram, ctx, state::matrix_module, fmtx_slot::copy,
                    {out, model_record.u32(model::matrices) + matrix_bytes * static_cast<uint32_t>(index)});
    const float scale = model_record.f32(model::bounds_scale);
    const GuestRecord matrix(rdram, out);
    // Elements 12 to 14, at byte offsets 48, 52 and 56, hold the translation. It is divided by the
    // bounds scale in the caller's copy only, so the model's own matrix keeps its value: with a
    // scale of 4, a stored 20 comes out as 5. The other elements are copied unchanged.
    for (const uint32_t element : {12u, 13u, 14u}) {
        matrix.set_f32(4 * element, matrix.f32(4 * element) / scale);
    }
}

// Reads a variadic list of keys, each followed by its own words, until info_key::end. Each case
// must take exactly the words that belong to its key, or the next word read as a key would be the
// wrong one. When the model is not loaded, the list is not read at all and the outputs keep their
// old contents.
TRELIC_FUNC void qzModelGetInfo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const uint32_t id = args.word();
    const uint32_t address = id == no_model ? 0 : loaded_model(rdram, ctx, id);
    if (address == 0) {
        return;
    }
    const GuestRecord model_record(rdram, address);
    for (uint32_t key = args.word(); key != info_key::end; key = args.word()) {
        switch (key) {
        // Copied as a raw 32-bit word, so the bits arrive unconverted; bounds_scale below is a
        // float and goes out the same way.
        case info_key::radius: game::kit::guest_word(rdram, args.word()) = model_record.u32(model::radius); break;
        case info_key::level_count:
            game::kit::guest_word(rdram, args.word()) = model_record.u8(model::level_count);
            break;
        case info_key::part_count:
            game::kit::guest_word(rdram, args.word()) = first_level_parts(model_record, rdram);
            break;
        case info_key::reported_state: {
            const uint32_t material_address = first_material(model_record, rdram);
            const bool reported = material_address != 0 && (GuestRecord(rdram, material_address).u32(material::state) &
                                                            state_bits::reported) != 0;
            // The output here is a single byte, unlike the other keys, which write a full word.
            game::kit::guest_put_u8(rdram, args.word(), reported ? 1 : 0);
            break;
        }
        case info_key::part_depth: {
            // This key takes two words, the part index first and the output address second. Both
            // are consumed even when the index is out of range.
            const int32_t index = args.signed_word();
            // A part that level 0 does not have reads as depth 0.
            const bool held = index >= 0 && static_cast<uint32_t>(index) < first_level_parts(model_record, rdram);
            const uint32_t depth =
                held ? first_level_part(model_record, rdram, static_cast<uint32_t>(index)).u8(part::depth) : 0;
            game::kit::guest_word(rdram, args.word()) = depth;
            break;
        }
        case info_key::flags: game::kit::guest_word(rdram, args.word()) = model_record.u8(model::flags); break;
        case info_key::bounds_scale:
            game::kit::guest_word(rdram, args.word()) = model_record.u32(model::bounds_scale);
            break;
        default: break; // keys 3, 6 and the unknown ones take no output word
        }
    }
}

TRELIC_FUNC void qzModelSelectLevel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord model_record(rdram, args.word(0));
    // The argument word carries the float's bits, so it is reinterpreted, not converted.
    const float distance = std::bit_cast<float>(args.word(1));
    const uint32_t count = model_record.u8(model::level_count);
    // A model without levels has nothing to draw at any distance.
    if (count == 0) {
        game::kit::return_unsigned(ctx, no_level);
        return;
    }
    const auto switch_distance = [&](uint32_t index) {
        return GuestRecord(rdram, model_record.u32(model::levels) + level::bytes * index).f32(level::switch_distance);
    };
    // A first switch distance of 0 means level 0 at every distance. This must be tested before the
    // far limit: with a single level at 0, any distance from 0 up would otherwise give no_level.
    if (switch_distance(0) == 0.0f) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    if (distance >= switch_distance(count - 1)) {
        game::kit::return_unsigned(ctx, no_level);
        return;
    }
    // Scans from the farthest level down and takes the first switch distance that lies below the
    // given one. With switch distances 100, 400 and 900, a distance of 250 fails against 900 and
    // 400, passes 100 at k = 1 and gives level 1. Exactly 100 still gives level 0, while 900 has
    // already left with no_level above, so k never comes back equal to count.
    for (uint32_t k = count; k >= 1; --k) {
        if (distance > switch_distance(k - 1)) {
            game::kit::return_unsigned(ctx, k);
            return;
        }
    }
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void qzModelSetExtraValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t address = loaded_model(rdram, ctx, args.word(0));
    if (address == 0) {
        return;
    }
    const uint32_t extra_address = GuestRecord(rdram, address).u32(model::extra);
    // The extra record is optional; without one the call changes nothing. The value is stored as
    // the raw word it came in.
    if (extra_address != 0) {
        GuestRecord(rdram, extra_address).set_u32(extra::value, args.word(1));
    }
}

} // namespace models_queries_cpp
