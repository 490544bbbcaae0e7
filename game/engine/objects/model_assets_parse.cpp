// Building a model from its 'COMM' chunk: the extra record, then the model block with its
// vertices, materials and their lists, the model record, the levels, the parts and the
// part matrices, every item read in file order through the main segment's cursor reads.
#include "game/engine/objects/model_assets.h"
#include "game/kit/chunk_cursor.h"
#include "game/engine/objects/model_display_lists.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace model_assets_parse_cpp {

using namespace game::engine::model_assets;
using namespace game::engine::model_records;
using game::kit::four_cc;
using game::kit::GuestRecord;

constexpr uint32_t texture_type = four_cc("QZTX");
constexpr uint32_t block_alignment = 8;

// The counts from the chunk's header, which size the block and place the model record inside it.
struct Totals {
    uint32_t levels;
    uint32_t matrices;
    uint32_t vertices;
    uint32_t materials;
    uint32_t commands;

    // Part records are reserved for levels times matrices, the most that check_model_chunk lets a
    // file use: 2 levels and 3 matrices reserve 6. The other terms are exact counts from the
    // header.
    uint32_t block_bytes() const {
        return vertex_bytes * vertices + material::bytes * materials + command_bytes * commands + model::bytes +
               level::bytes * levels + part::bytes * levels * matrices + matrix_bytes * matrices;
    }
};

/// The extra record read and scaled, its assets acquired; 0 when the heap has no room.
uint32_t read_extra_record(uint8_t* rdram, trelic_context* ctx, game::kit::ChunkCursor& in) {
    // This is an allocation of its own, outside the model block, so it needs its own free when the
    // model is unloaded or the block cannot be had.
    const uint32_t address = game::kit::engine_heap_allocate(rdram, ctx, extra::bytes);
    if (address == 0) {
        return 0;
    }
    const GuestRecord record(rdram, address);
    for (uint32_t k = 0; k < extra::word_count; ++k) {
        in.read_to(address + extra::words + 4 * k, 4);
    }
    const uint32_t ids[] = {extra::first_model, extra::second_model, extra::effect};
    // Each id takes two bytes in the file and is widened to a signed 32-bit field, the form in
    // which it is compared with no_asset_id.
    for (const uint32_t field : ids) {
        record.set_s32(field, in.s16());
    }
    in.read_to(address + extra::final_byte, 1);
    if (record.s32(extra::first_model) == no_asset_id && record.s32(extra::second_model) == no_asset_id &&
        record.s32(extra::effect) == no_asset_id) {
        record.set_f32(extra::range, unnamed_extra_range);
    }
    const GuestRecord cells = module.cells(rdram);
    for (const uint32_t field : extra_k0_words) {
        record.set_f32(field, record.f32(field) * cells.f32(state::extra_scale));
    }
    record.set_f32(extra_k1_word, record.f32(extra_k1_word) * cells.f32(state::extra_k1_scale));
    record.set_f32(extra_k2_word, record.f32(extra_k2_word) * cells.f32(state::extra_k2_scale));
    record.set_f32(extra::value, 0.0f);
    // The references are held for the model's life; what the directory hands back is not kept.
    for (const ExtraAsset& named : extra_assets) {
        // The cast passes on the 16 bits that the file held, without the sign extension of the
        // stored field.
        if (record.s32(named.field) != no_asset_id) {
            game::kit::engine_asset_acquire(rdram, ctx, named.type, static_cast<uint16_t>(record.s32(named.field)));
        }
    }
    return address;
}

/// Gives back what read_extra_record took, when the model block cannot be had.
void drop_extra_record(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    const GuestRecord record(rdram, address);
    // The same test as at the acquire, so each reference taken is given back once and an absent id
    // is passed over.
    for (const ExtraAsset& named : extra_assets) {
        if (record.s32(named.field) != no_asset_id) {
            game::kit::engine_asset_release(rdram, ctx, named.type, static_cast<uint16_t>(record.s32(named.field)));
        }
    }
    // The free comes last because the ids to release are read from the record itself.
    game::kit::engine_heap_free(rdram, ctx, address);
}

/// The block's fill cursors.
struct Cursors {
    // Where the next material's vertices go, from the start of the block.
    uint32_t vertex;
    // Material records and command lists share this region: a part's records come first, then the
    // list of each of its materials.
    uint32_t display;
    // Where the next level's part records go; after the last level it marks the start of the
    // matrices.
    uint32_t part;
};

/// One material record: its header, texture and light response, vertices and list.
/// Returns whether it marks its part.
bool read_material(uint8_t* rdram, trelic_context* ctx, game::kit::ChunkCursor& in, uint32_t address, Cursors& cursors,
                   uint32_t colours) {
    const GuestRecord material_record(rdram, address);
    in.read_to(address + material::state, 4);
    // In file order the ambient response, the directional response and the ambient base.
    in.read_to(colours + colour_description::ambient, 4);
    in.read_to(colours + colour_description::directional, 4);
    in.read_to(colours + colour_description::ambient_base, 4);
    in.read_to(address + material::vertex_count, 2);
    in.read_to(address + material::count_a, 2);
    in.read_to(address + material::count_b, 2);
    in.read_to(address + material::count_c, 2);
    // word_count is how many packed words the file holds, while capacity is how many commands the
    // block sets aside. Three triangle words with no load between them need three commands: a
    // pair, a single and the end.
    const uint32_t word_count = in.u16();
    const uint32_t capacity = in.u16();

    const uint32_t state_word = material_record.u32(material::state);
    const uint32_t texture = state_word & state_bits::texture_id;
    if (texture != state_bits::no_texture) {
        game::kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
    }
    int16_t response = no_light_response;
    // The three colours were read in either case, as the file holds them for unlit materials too
    // and the cursor must pass them.
    if ((state_word & state_bits::lit) != 0) {
        // The index is kept as a signed 16-bit value, so the default's -2 survives storing and is
        // sign-extended again at unload.
        response = static_cast<int16_t>(
            neighbours.call(rdram, ctx, state::light_module, light_slot::acquire_response, {colours}).v0);
    }
    material_record.set_u16(material::light_response, static_cast<uint16_t>(response));

    const uint32_t vertex_count = material_record.u16(material::vertex_count);
    material_record.set_u32(material::vertices, cursors.vertex);
    in.copy_to(cursors.vertex, vertex_bytes * vertex_count);
    const uint32_t list = cursors.display;
    // The list is stored as a physical address, the form the RSP takes, while the vertex pointer
    // above stays a KSEG0 address. A list at 0x80200000 is stored as 0x00200000.
    material_record.set_u32(material::display_list, list + kseg0_to_physical);
    // The cursor moves by the reserved capacity, not by the commands written, so a short list
    // leaves a gap before the next item.
    cursors.display += command_bytes * capacity;
    // The vertex cursor must still point at this material's first vertex here, because packed
    // loads index from it; it moves on only afterwards.
    expand_packed_words(rdram, ctx, in, word_count, list, cursors.vertex);
    cursors.vertex += vertex_bytes * vertex_count;
    return (state_word & state_bits::marks_part) != 0;
}

void read_part(uint8_t* rdram, trelic_context* ctx, game::kit::ChunkCursor& in, uint32_t address, float bounds_scale,
               Cursors& cursors, uint32_t colours) {
    const GuestRecord part_record(rdram, address);
    in.read_to(address + part::joint, 1);
    in.read_to(address + part::depth, 1);
    in.read_to(address + part::part_flags, 1);
    for (uint32_t k = 0; k < 6; ++k) {
        // The six floats of the box are scaled once here, so the record holds finished values.
        part_record.set_f32(part::box + 4 * k, in.f32() * bounds_scale);
    }
    in.u16(); // two bytes that nothing uses
    in.read_to(address + part::material_count, 1);
    const uint32_t material_count = part_record.u8(part::material_count);
    uint8_t marked = 0;
    const uint32_t materials = material_count == 0 ? 0 : cursors.display;
    part_record.set_u32(part::materials, materials);
    // Room for all of the part's records is taken before the first is read. With two materials the
    // region then holds record 0, record 1, list 0, list 1, and the records stay a plain array.
    cursors.display += material::bytes * material_count;
    for (uint32_t m = 0; m < material_count; ++m) {
        // Each material is read even after one has marked the part, since reading is what moves
        // the file cursor and fills the record.
        if (read_material(rdram, ctx, in, materials + material::bytes * m, cursors, colours)) {
            marked = 1;
        }
    }
    part_record.set_u8(part::marked, marked);
}

// Returns the model record's address, which lies inside the block, or 0 when memory runs out. The
// reads here test no bounds: qzModelAssetLoad calls this only after check_model_chunk has walked
// the same items in the same order, so a change to the reading order belongs in both.
TRELIC_FUNC void qzModelParse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t chunk = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, game::kit::chunk_cursor_frame_bytes + colour_description::bytes + 8);
    // The colour description lies on the guest stack because the light module is handed its guest
    // address. One buffer serves all materials, each overwriting the three words it uses.
    const uint32_t colours = frame.reserve(colour_description::bytes, 8);
    game::kit::ChunkCursor in(rdram, ctx, frame, chunk);

    const uint8_t level_count = in.u8();
    const uint8_t matrix_count = in.u8();
    const uint8_t flags = in.u8();
    const uint8_t near_levels = in.u8();
    // Braced initialisers are evaluated left to right, so the three reads take vertices, materials
    // and commands in file order. Reordering the fields of Totals would change what each read
    // means.
    const Totals totals{level_count, matrix_count, in.u16(), in.u16(), in.u16()};
    const uint32_t extra_address = (flags & extra_record_flag) != 0 ? read_extra_record(rdram, ctx, in) : 0;
    // An address of 0 also stands for a model without an extra record, so the flag is tested again
    // to tell a failed allocation from that.
    if ((flags & extra_record_flag) != 0 && extra_address == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const float radius = in.f32();
    const float bounds_scale = in.f32();
    const float colour_weight = in.f32();

    const uint32_t block = game::kit::engine_heap_allocate_aligned(rdram, ctx, totals.block_bytes(), block_alignment);
    if (block == 0) {
        // No texture or light response has been taken yet, so the extra record is all there is to
        // give back.
        if (extra_address != 0) {
            drop_extra_record(rdram, ctx, extra_address);
        }
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The block holds vertices, then material records and lists, then the model record, levels,
    // parts and matrices. The model record's place follows from the header's totals, whatever the
    // materials use.
    const uint32_t address =
        block + vertex_bytes * totals.vertices + material::bytes * totals.materials + command_bytes * totals.commands;
    const GuestRecord model_record(rdram, address);
    const uint32_t levels = address + model::bytes;
    model_record.set_u32(model::levels, levels);
    model_record.set_u8(model::level_count, level_count);
    model_record.set_u8(model::flags, flags);
    model_record.set_u8(model::matrix_count, matrix_count);
    model_record.set_u8(model::near_levels, near_levels);
    model_record.set_f32(model::radius, radius);
    model_record.set_f32(model::bounds_scale, bounds_scale);
    model_record.set_f32(model::colour_weight, colour_weight);
    // Unload frees this address, since the model's own address is not the start of the allocation.
    model_record.set_u32(model::block, block);
    model_record.set_u16(model::vertex_count, static_cast<uint16_t>(totals.vertices));
    model_record.set_u32(model::extra, extra_address);

    Cursors cursors{block, block + vertex_bytes * totals.vertices, levels + level::bytes * level_count};
    for (uint32_t l = 0; l < level_count; ++l) {
        const GuestRecord level_record(rdram, levels + level::bytes * l);
        in.read_to(level_record.address() + level::part_count, 1);
        in.read_to(level_record.address() + level::facing, 1);
        const float distance = in.f32();
        // The distance is kept squared, so a file value of 20 is stored as 400.
        level_record.set_f32(level::switch_distance, distance * distance);
        const uint32_t parts = cursors.part;
        level_record.set_u32(level::parts, parts);
        const uint32_t part_count = level_record.u8(level::part_count);
        // The whole level's parts are claimed before any is read, so its records are contiguous
        // and the next level's follow directly.
        cursors.part += part::bytes * part_count;
        for (uint32_t p = 0; p < part_count; ++p) {
            read_part(rdram, ctx, in, parts + part::bytes * p, bounds_scale, cursors, colours);
        }
    }
    // The matrices follow the last part record used, not the room reserved for L x P.
    model_record.set_u32(model::matrices, cursors.part);
    in.read_to(cursors.part, matrix_bytes * matrix_count);
    game::kit::return_unsigned(ctx, address);
}

} // namespace model_assets_parse_cpp
