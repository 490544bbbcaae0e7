// The expansion of packed words into F3DEX2 commands: consecutive triangles pair up into
// one two-triangle command unless a vertex load falls between them, so drawing a
// material later is a single call of its finished list.
#include "game/engine/objects/model_display_lists.h"

#include "game/engine/objects/model_assets.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"
#include "renderer/common/console_graphics.h"

namespace game::engine::model_assets {

namespace {

using namespace model_records;

// Only the opcode is set here; the count and slot fields are ORed in for each load.
constexpr uint32_t vertex_command = rcp::commandWord0(rcp::f3dex2::G_VTX);
constexpr uint32_t end_command = rcp::commandWord0(rcp::f3dex2::G_ENDDL);

void put_command(uint8_t* rdram, uint32_t at, uint32_t w0, uint32_t w1) {
    kit::guest_word(rdram, at) = w0;
    kit::guest_word(rdram, at + 4) = w1;
}

// A second word of 0 asks for a single triangle; a real triangle word is never 0.
void emit_triangles(uint8_t* rdram, trelic_context* ctx, uint32_t at, uint16_t first, uint16_t second) {
    module.call(rdram, ctx, qzModelEmitTris_offset, {at, first, second});
}

} // namespace

// Triangle, triangle, load, triangle becomes a pair, a load, a single and the end: four commands.
// The caller must have reserved that many, as nothing here checks the room; walk_packed_words
// counts by the same rules.
void expand_packed_words(uint8_t* rdram, trelic_context* ctx, kit::ChunkCursor& in, uint32_t word_count, uint32_t list,
                         uint32_t vertices) {
    uint32_t at = list;
    uint16_t pending = 0; // a triangle word always has bit 15 set
    for (uint32_t k = 0; k < word_count; ++k) {
        const uint16_t word = in.u16();
        if (packed::is_triangle(word)) {
            if (pending != 0) {
                emit_triangles(rdram, ctx, at, pending, word);
                at += command_bytes;
                pending = 0;
            } else {
                pending = word;
            }
            continue;
        }
        // The waiting triangle must be drawn before the load, which may replace the vertices in
        // the slots it names.
        if (pending != 0) {
            emit_triangles(rdram, ctx, at, pending, 0);
            at += command_bytes;
            pending = 0;
        }
        // Only a vertex load has this extra byte, so it is read after the triangle case has gone
        // round the loop.
        const uint8_t byte = in.u8();
        const uint32_t count = packed::load_count(word, byte);
        const uint32_t slot = packed::load_slot(byte);
        // F3DEX2 takes the count from bit 12 and twice the end slot in the low byte. Loading 8
        // vertices at slot 4 gives (8 << 12) | (12 << 1), or 0x8018. The second word is the first
        // vertex's physical address.
        put_command(rdram, at, vertex_command | (count << 12) | ((slot + count) << 1),
                    vertices + vertex_bytes * packed::load_index(word) + kseg0_to_physical);
        at += command_bytes;
    }
    // An odd triangle may still be waiting when the words run out; the step forward keeps the end
    // command from overwriting it.
    if (pending != 0) {
        emit_triangles(rdram, ctx, at, pending, 0);
        at += command_bytes;
    }
    // Written even for no words at all, so an empty material still has a list that returns at
    // once.
    put_command(rdram, at, end_command, 0);
}

} // namespace game::engine::model_assets

namespace model_display_lists_cpp {

using namespace game::engine::model_records;

constexpr uint32_t one_triangle = rcp::commandWord0(rcp::f3dex2::G_TRI1);
constexpr uint32_t two_triangles = rcp::commandWord0(rcp::f3dex2::G_TRI2);

/// A triangle word's three slots, doubled, as a triangle command's low 24 bits hold them.
uint32_t triangle_bytes(uint32_t word) {
    const uint32_t a = (word >> packed::first_slot_shift) & packed::slot_mask;
    const uint32_t b = (word >> packed::second_slot_shift) & packed::slot_mask;
    const uint32_t c = word & packed::slot_mask;
    // F3DEX2 wants each slot times two: slots 1, 2 and 3 give 0x020406. The top byte stays clear
    // for the opcode.
    return (2 * a << 16) | (2 * b << 8) | 2 * c;
}

TRELIC_FUNC void qzModelEmitTris(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t at = args.word(0);
    const uint32_t first = args.word(1);
    const uint32_t second = args.word(2);
    // Zero can mean "no second triangle" because bit 15 is set in each triangle word, even one
    // whose slots are all 0.
    if (second == 0) {
        game::kit::guest_word(rdram, at) = one_triangle | triangle_bytes(first);
        game::kit::guest_word(rdram, at + 4) = 0;
        return;
    }
    game::kit::guest_word(rdram, at) = two_triangles | triangle_bytes(first);
    // The second triangle fills the low 24 bits of the second word, which carries no opcode.
    game::kit::guest_word(rdram, at + 4) = triangle_bytes(second);
}

} // namespace model_display_lists_cpp
