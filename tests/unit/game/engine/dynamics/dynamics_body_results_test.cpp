// What a step leaves in a body: contact record addresses, touches and links copied out
// through the o32 stack words of the six- and eight-word exports, and the body's run of
// pairs in its world's pair pool with each pair's faces, every read held to its count.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "module_toolchain.h"
#include "dynamics_world.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace dynamics_body_results_test {
namespace {

namespace isct = game::engine::collision_queries;

// No step is run here. The tests write the counts, arrays and pool entries a step would leave
// directly into the body and its world, then check what the reading exports make of them.
class DynamicsBodyResults : public DynamicsWorld {
protected:
    void SetUp() override {
        DynamicsWorld::SetUp();
        b_ = slot(udyn::slot::create_body).v0;
        w_ = slot(udyn::slot::world_create).v0;
        // The body holds only the first index and length of its run, while the pairs themselves
        // lie in the world, so the pair reads need this link.
        slot(udyn::slot::set_body_world, {b_, w_});
    }
    /// Pair k of the world: partner, kind and the end (exclusive) of its faces.
    void put_pair(uint32_t k, uint32_t object, uint16_t kind, uint32_t partner, uint16_t face_end) {
        // A pair is spread over four parallel arrays, with words for the object and partner and
        // halfwords for the kind and face end. No start is stored: the faces of pair k begin where
        // those of pair k - 1 end, so the ends must not decrease along the pool.
        ram.write_u32(w_ + udyn::world::pair_objects + 4 * k, object);
        ram.write_u16(w_ + udyn::world::pair_kinds + 2 * k, kind);
        ram.write_u32(w_ + udyn::world::pair_records + 4 * k, partner);
        ram.write_u16(w_ + udyn::world::pair_face_ends + 2 * k, face_end);
    }
    // Both values are halfwords in the body. The run covers the pool's pairs from first up to, but
    // not including, first + length.
    void give_run(uint16_t first, uint16_t length) {
        ram.write_u16(b_ + udyn::body::pair_first, first);
        ram.write_u16(b_ + udyn::body::pair_length, length);
    }
    // Here h counts through the whole world's face array and not within one pair, so the first
    // face of a later pair is not face(0).
    uint32_t face(uint32_t h) { return w_ + udyn::world::pair_faces + udyn::world::face_record_bytes * h; }
    uint32_t hit_count(uint32_t i) { return slot(udyn::slot::get_body_part_hit_count, {b_, i}).v0; }
    uint32_t hit(uint32_t i, uint32_t j) { return slot(udyn::slot::get_body_part_hit, {b_, i, j}).v0; }

    uint32_t b_ = 0;
    uint32_t w_ = 0;
};

TEST_F(DynamicsBodyResults, ContactsAreAddressedWithinTheirCount) {
    ram.write_u32(b_ + udyn::body::contact_count, 2);
    EXPECT_EQ(slot(udyn::slot::get_body_contact_count, {b_}).v0, 2u);
    // The records start at 0x3AC and are 0x170 bytes apart, so contact 1 is at offset 0x51C. The
    // offsets are written out to pin the layout independently of the named constants.
    EXPECT_EQ(slot(udyn::slot::get_body_contact, {b_, 1}).v0, b_ + 0x3AC + 0x170);
    // An index equal to the count is already outside, and -1 is refused as well, so a negative
    // index cannot produce an address in front of the array.
    EXPECT_EQ(slot(udyn::slot::get_body_contact, {b_, 2}).v0, 0u);
    EXPECT_EQ(slot(udyn::slot::get_body_contact, {b_, static_cast<uint32_t>(-1)}).v0, 0u);
    // The count readers all accept body 0 and report nothing to read.
    for (const uint32_t s : {udyn::slot::get_body_contact_count, udyn::slot::get_body_touch_count,
                             udyn::slot::get_body_link_count, udyn::slot::get_body_part_entry_count}) {
        EXPECT_EQ(slot(s, {0}).v0, 0u) << "body 0, slot " << s;
    }
}

TEST_F(DynamicsBodyResults, TouchesAndLinksAreCopiedThroughTheirStackWords) {
    ram.write_u32(b_ + udyn::body::touch_count, 4);
    // Only the last of the four touches is filled in. The arrays have strides of 4, 2, 4 and 12
    // bytes, so a wrong stride would land on an entry that was never written.
    ram.write_u32(b_ + udyn::body::touch_elements + 4 * 3, 17);
    ram.write_u16(b_ + udyn::body::touch_end_points + 2 * 3, 1);
    ram.write_u32(b_ + udyn::body::touch_colliders + 4 * 3, 0x80400000u);
    put_floats(b_ + udyn::body::touch_directions + 12 * 3, {0.5f, -1, 2});
    EXPECT_EQ(slot(udyn::slot::get_body_touch_count, {b_}).v0, 4u);

    const uint32_t out = alloc(0x40);
    // Every read starts from a block filled with 0xEEEEEEEE, so words left by the previous touch
    // cannot be mistaken for a fresh result.
    const auto touch = [&](uint32_t i) {
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(out + 4 * k, 0xEEEEEEEEu);
        }
        // Under o32 the first four words go in a0 to a3 and the last two, the end point and
        // direction addresses, go on the stack.
        slot(udyn::slot::get_body_touch, {b_, i, out, out + 4, out + 8, out + 12});
    };
    touch(0x10003); // the index counts its low 16 bits
    EXPECT_EQ(ram.read_u32(out), 0x80400000u);
    EXPECT_EQ(ram.read_u32(out + 4), 17u);
    EXPECT_EQ(ram.read_u16(out + 8), 1u);
    EXPECT_EQ(floats_at(out + 12, 3), (std::vector<float>{0.5f, -1, 2}));
    // The index 4 equals the count, one past the last touch.
    touch(4);
    EXPECT_EQ(ram.read_u32(out), 0xEEEEEEEEu) << "touch 4 of 4 writes nothing";

    // The link's hit record: kind, key and normal.
    const uint32_t h = b_ + udyn::body::hits + udyn::body::hit_bytes;
    // The link does not contain the hit's kind, key or normal. It holds the address of a hit
    // record, here the second one in the body, and the reader follows it.
    ram.write_u32(h + isct::hit::kind, 2);
    ram.write_u32(h + isct::hit::id, 0x05000123u);
    put_floats(h + isct::hit::normal, {0, 0, 1});
    ram.write_u32(b_ + udyn::body::link_count, 2);
    // Offsets 4 and 2 both mean entry 1, as the elements are words and the end points halfwords.
    ram.write_u32(b_ + udyn::body::link_elements + 4, 9);
    ram.write_u16(b_ + udyn::body::link_end_points + 2, 1);
    ram.write_u32(b_ + udyn::body::link_colliders + 4, 0x80410000u);
    ram.write_u32(b_ + udyn::body::link_hits + 4, h);
    EXPECT_EQ(slot(udyn::slot::get_body_link_count, {b_}).v0, 2u);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(out + 4 * k, 0xEEEEEEEEu);
    }
    // Four of the eight words are on the stack. The normal takes the twelve bytes from out + 12 to
    // out + 23, which is why the kind goes to out + 24.
    slot(udyn::slot::get_body_link, {b_, 1, out, out + 4, out + 8, out + 12, out + 24, out + 28});
    EXPECT_EQ(ram.read_u32(out), 0x80410000u);
    EXPECT_EQ(ram.read_u32(out + 4), 9u);
    EXPECT_EQ(ram.read_u16(out + 8), 1u);
    EXPECT_EQ(floats_at(out + 12, 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(ram.read_u32(out + 24), 2u);
    EXPECT_EQ(ram.read_u32(out + 28), 0x05000123u);
    // The first output is zeroed so that the collider address left by the previous read cannot
    // hide a write by the refused one.
    ram.write_u32(out, 0);
    slot(udyn::slot::get_body_link, {b_, 2, out, out + 4, out + 8, out + 12, out + 24, out + 28});
    EXPECT_EQ(ram.read_u32(out), 0u) << "link 2 of 2 writes nothing";
}

TEST_F(DynamicsBodyResults, PairsAndTheirFacesComeFromTheBodysRunInThePairPool) {
    const uint32_t out = alloc(16);
    // The return value says whether the pair exists, while the object, kind and partner come back
    // through the three addresses.
    const auto entry = [&](uint32_t i) {
        return slot(udyn::slot::get_body_part_entry, {b_, i, out, out + 4, out + 8}).v0;
    };
    // An empty run.
    EXPECT_EQ(entry(0), 0u);
    EXPECT_EQ(hit(0, 0), 0u);

    // Pair 0 with faces 0..2, pair 1 with none, pair 2 with faces 3..4.
    put_pair(0, 41, 3, 0x80500000u, 3);
    // Pair 1 ends at 3, just like pair 0, so its range from 3 to 3 is empty. Pair 2 starts from
    // that same 3 and ends at 5.
    put_pair(1, 42, 2, 0x80510000u, 3);
    put_pair(2, 43, 3, 0x80520000u, 5);
    give_run(0, 3);
    EXPECT_EQ(slot(udyn::slot::get_body_part_entry_count, {b_}).v0, 3u);
    EXPECT_EQ(entry(1), 1u);
    EXPECT_EQ(ram.read_u32(out), 42u);
    EXPECT_EQ(ram.read_u16(out + 4), 2u);
    EXPECT_EQ(ram.read_u32(out + 8), 0x80510000u);
    // The run has length 3, so its valid indices are 0 to 2.
    EXPECT_EQ(entry(3), 0u);
    struct Faces {
        uint32_t pair;
        std::vector<uint32_t> records; // the faces j = 0, 1, ... and one past them
    };
    // Each list ends with the 0 expected just past the last face, so the expected count is one
    // less than the list's size: four entries for pair 0 mean three faces. Pair 1 has only the
    // closing 0.
    const Faces cases[] = {{0, {face(0), face(1), face(2), 0}}, {1, {0}}, {2, {face(3), face(4), 0}}};
    for (const Faces& c : cases) {
        EXPECT_EQ(hit_count(c.pair), c.records.size() - 1) << "pair " << c.pair;
        for (uint32_t j = 0; j < c.records.size(); ++j) {
            EXPECT_EQ(hit(c.pair, j), c.records[j]) << "pair " << c.pair << " face " << j;
        }
    }
    EXPECT_EQ(hit(3, 0), 0u) << "past the run";

    // A run further into the pool: its pair 0 is the pool's pair 2.
    give_run(2, 1);
    EXPECT_EQ(entry(0), 1u);
    EXPECT_EQ(ram.read_u32(out), 43u);
    // The start must come from the pool's neighbour even though it is outside this run: pool pair
    // 1 ends at 3 and pair 2 at 5, which leaves two faces. Counting from the run's own beginning
    // would give five.
    EXPECT_EQ(hit_count(0), 2u);
    // Face 1 of the pair is 3 + 1 in the world's face array.
    EXPECT_EQ(hit(0, 1), face(4));
    EXPECT_EQ(hit_count(static_cast<uint32_t>(-2)), 3u) << "the count trusts its index: pool pair 0";
}

/// a0-a3, f12-f15 and sixteen stack words as gcc's caller of the shape placed them
/// (tests/fixtures/mips/engine_call_shapes.c).
std::vector<uint32_t> compiled_layout(const std::string& shape) {
    // The fixture program prints one line per call shape: a kind, the shape's name, and then the
    // words as hexadecimal text.
    std::istringstream in(module_test::MipsToolchain().run_program({"engine_call_shapes.c", "engine_call_probe.S"}));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, word;
        words >> kind >> name;
        // The name alone selects the line, and the first match is returned.
        if (name != shape) {
            continue;
        }
        std::vector<uint32_t> placed;
        while (words >> word) {
            placed.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
        return placed;
    }
    // A shape that was not printed gives an empty list, which the caller's check of the size then
    // catches.
    return {};
}

TEST_F(DynamicsBodyResults, TheLinkReadTakesItsEightWordsWhereTheCompilersCallerPutsThem) {
    // The shape's body P1 and outputs from P2, as the fixture calls it: link 1 of the body.
    constexpr uint32_t P1 = 0x807F8000u;
    // The addresses are fixed by the fixture program, whose printed words already contain them.
    // The body therefore has to be built at P1 and cannot be the one made in SetUp.
    constexpr uint32_t P2 = 0x807F8100u;
    const std::vector<uint32_t> placed = compiled_layout("pointer_short_6_pointers");
    // The 24 words are four from a0 to a3, four from f12 to f15 and sixteen from the stack.
    ASSERT_EQ(placed.size(), 24u);
    // This body does not come from create_body, so its memory is cleared by hand before the link
    // is written.
    for (uint32_t k = 0; k < udyn::body::size; k += 4) {
        ram.write_u32(P1 + k, 0);
    }
    // The hit record sits inside the block just cleared. Since the link refers to it by address,
    // it need not be in the body's own hit array.
    const uint32_t h = P1 + 0x200;
    ram.write_u32(h + isct::hit::kind, 8);
    ram.write_u32(h + isct::hit::id, 0x02000077u);
    put_floats(h + isct::hit::normal, {0.25f, 0.5f, 0.75f});
    ram.write_u32(P1 + udyn::body::link_count, 2);
    ram.write_u32(P1 + udyn::body::link_elements + 4, 6);
    ram.write_u16(P1 + udyn::body::link_end_points + 2, 1);
    ram.write_u32(P1 + udyn::body::link_colliders + 4, 0x80420000u);
    ram.write_u32(P1 + udyn::body::link_hits + 4, h);
    for (uint32_t k = 0; k < 8; ++k) {
        ram.write_u32(P2 + 4 * k, 0xEEEEEEEEu);
    }

    // The context is filled by hand instead of through slot(), so that the compiler's placement of
    // the words is what the export is tested against.
    trelic_context compiled = test::make_context(test::default_stack_top - 0x200);
    // The registers are 64 bits wide and hold 32-bit values sign-extended, so 0x807F8000 becomes
    // 0xFFFFFFFF807F8000.
    compiled.r4 = trelic::sign_extend_word(placed[0]);
    compiled.r5 = trelic::sign_extend_word(placed[1]);
    compiled.r6 = trelic::sign_extend_word(placed[2]);
    compiled.r7 = trelic::sign_extend_word(placed[3]);
    for (uint32_t k = 0; k < 16; ++k) {
        // The o32 caller leaves 16 bytes at the stack pointer for a0 to a3, so the fifth word is
        // at sp + 16. It is placed[8], because placed[4] to placed[7] are the float registers,
        // which this call does not use.
        ram.write_u32(test::default_stack_top - 0x200 + 16 + 4 * k, placed[8 + k]);
    }
    // The export is found by its address in the module's table and called directly with the
    // prepared context.
    LOOKUP_FUNC(game::kit::export_slot(rdram(), block_, udyn::slot::get_body_link))(rdram(), &compiled);
    EXPECT_EQ(ram.read_u32(P2), 0x80420000u);
    EXPECT_EQ(ram.read_u32(P2 + 4), 6u);
    EXPECT_EQ(ram.read_u16(P2 + 8), 1u);
    EXPECT_EQ(floats_at(P2 + 12, 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(ram.read_u32(P2 + 24), 8u);
    EXPECT_EQ(ram.read_u32(P2 + 28), 0x02000077u);
}

} // namespace
} // namespace dynamics_body_results_test
} // namespace engine_test
