// The vertex search: the references of every vertex of the chosen terrain chunks and
// models that passes all criteria, chunks before models, each in id and vertex order.
// A criterion compares vertex fields with a value, or asks whether a surface passing a
// texture comparison has a display list that loads the vertex.
#include <array>

#include "game/engine/vertex_attributes/vertex_attributes_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace vertex_attributes_search_cpp {

using namespace game::engine::vertex_attributes;

namespace {

constexpr uint32_t surface_criteria = field::surface_attribute | field::texture_id;

struct Criteria {
    std::array<uint32_t, search::table_entries> words{};
    std::array<uint32_t, search::table_entries> modes{};
    std::array<uint32_t, search::table_entries> values{};
    uint32_t in_use = 0;
};

class Matches {
public:
    Matches(uint8_t* rdram, uint32_t out, int32_t capacity) : rdram_(rdram), out_(out), capacity_(capacity) {}

    /// Past the capacity the last slot takes the latest match.
    void append(uint32_t reference) {
        const int32_t slot = count_ < capacity_ ? count_++ : capacity_ - 1;
        game::kit::guest_word(rdram_, out_ + 4 * static_cast<uint32_t>(slot)) = reference;
    }
    int32_t count() const { return count_; }

private:
    uint8_t* rdram_;
    uint32_t out_;
    int32_t capacity_;
    int32_t count_ = 0;
};

bool vertex_passes(uint8_t* rdram, trelic_context* ctx, const Criteria& criteria, uint32_t data, uint32_t vertex,
                   uint32_t surface_test) {
    for (uint32_t k = 0; k < criteria.in_use; ++k) {
        const bool surface = (criteria.words[k] & surface_criteria) != 0;
        game::kit::GuestCall call(rdram, ctx);
        if (surface) {
            call.word(data);
        }
        call.word(vertex).word(criteria.words[k]).word(criteria.modes[k]).word(criteria.values[k]);
        if (call.call(module.address_of(surface ? surface_test : qzVatrTestFields_offset)).v0 == 0) {
            return false;
        }
    }
    return true;
}

/// One asset type's phase: the given id, every id, or none.
void search_assets(uint8_t* rdram, trelic_context* ctx, const Criteria& criteria, Matches& matches, bool chunks,
                   uint32_t flags, uint32_t given_id) {
    const uint32_t type = chunks ? chunk_asset_type : model_asset_type;
    uint32_t first = 0;
    uint32_t end = 0;
    if ((flags & (chunks ? search::one_chunk : search::one_model)) != 0) {
        first = given_id;
        end = given_id + 1;
    } else if ((flags & (chunks ? search::every_chunk : search::every_model)) != 0) {
        end = game::kit::engine_asset_count(rdram, ctx, type);
    }
    const uint32_t surface_test = chunks ? qzVatrTestChunkSurface_offset : qzVatrTestModelSurface_offset;
    for (uint32_t id = first; id < end; ++id) {
        const uint32_t data = game::kit::engine_asset_get(rdram, ctx, type, id);
        if (data == 0) {
            continue;
        }
        const uint32_t vertices = vertex_array(rdram, data, chunks);
        const uint32_t count = vertex_count(rdram, data, chunks);
        const uint32_t base = (chunks ? vertex_ref::chunk_bit : 0u) | (id << vertex_ref::id_shift);
        for (uint32_t i = 0; i < count; ++i) {
            if (vertex_passes(rdram, ctx, criteria, data, vertices + vertex_bytes * i, surface_test)) {
                matches.append(base | i);
            }
        }
    }
}

} // namespace

// (capacity, out, flags, then from a3 on as consecutive words: the id when the flags
// name one, criteria triples, a criterion word 0) -> the number of references in out.
TRELIC_FUNC void qzVatrFindVertices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    Matches matches(rdram, args.word(1), args.signed_word(0));
    const uint32_t flags = args.word(2);
    int next = 3;
    const uint32_t given_id = (flags & search::given_id) != 0 ? args.word(next++) : 0;
    Criteria criteria;
    uint32_t k = 0;
    for (uint32_t word = args.word(next++); word != 0; word = args.word(next++), ++k) {
        // Every criterion past the 31st lands in the table's last entry, which is never evaluated.
        const uint32_t entry = k < search::max_criteria ? k : search::max_criteria;
        criteria.words[entry] = word;
        criteria.modes[entry] = args.word(next++);
        criteria.values[entry] = args.word(next++);
        if (criteria.in_use < search::max_criteria) {
            ++criteria.in_use;
        }
    }
    search_assets(rdram, ctx, criteria, matches, true, flags, given_id);
    search_assets(rdram, ctx, criteria, matches, false, flags, given_id);
    game::kit::return_signed(ctx, matches.count());
}

} // namespace vertex_attributes_search_cpp
