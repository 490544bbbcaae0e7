// The emitter module from the synthetic image: its load at changing addresses with the
// counts and the heap from its engine parameter, the records it frees by setting them
// back, the shutdown that returns everything, and the exports' settings with their
// clamps, the keyed list with doubles, the requests and bad handles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emitter_world.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/module_exports.h"

namespace engine_test {
namespace emitters_test {
namespace {

using namespace emitter_world;
namespace fmtx_slots = game::engine::float_matrices::slot;
using Floats = std::vector<float>;

// The fixture adds nothing of its own to the shared world. It gives these tests their suite name
// and, unlike the placement tests' fixture, makes no call to raise the category volumes.
class Emitters : public EmitterWorld {};

// The same lambda checks the fixture's load and a second load at another address. Its expected
// addresses are worked out from the current image and block each time it runs, so a pointer left
// over from the first load would show as a mismatch.
TEST_F(Emitters, LoadsAtTwoAddressesWithFreshRecordsAndReturnsEverythingAtShutdown) {
    const auto expect_fresh = [&] {
        EXPECT_EQ(emit::module.base(), image());
        // The entries stand in export slot order, as offsets from the image's base. The loop below
        // runs to slot::count and not to the length of this table, so a new slot needs an entry
        // here at its own position or the loop reads past the end.
        const uint32_t offsets[] = {0x0578, 0x06FC, 0x075C, 0x07B4, 0x0834, 0x087C, 0x08CC, 0x0920, 0x0970, 0x0A0C,
                                    0x0A7C, 0x0ACC, 0x0BE8, 0x0C5C, 0x0CA8, 0x0D20, 0x0D48, 0x0DC4, 0x0DEC, 0x0E60,
                                    0x0EBC, 0x1010, 0x1070, 0x10CC, 0x113C, 0x120C, 0x1DCC, 0x23B0, 0x26EC, 0x272C,
                                    0x2754, 0x27E4, 0x290C, 0x2990, 0x2998, 0x29A4, 0x29C0, 0x29D8};
        for (uint32_t slot = 0; slot < emit::slot::count; ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block_, slot), image() + offsets[slot]) << slot;
        }
        EXPECT_EQ(ram.read_u16(cell(emit::state::emitter_count)), 10u);
        EXPECT_EQ(ram.read_u16(cell(emit::state::voice_count)), 16u);
        EXPECT_EQ(ram.read_u16(cell(emit::state::event_count)), 256u);
        EXPECT_EQ(ram.read_u32(cell(emit::state::heap_size)), 8036u) << "48 x 16 + 28 x 256 + 100";
        EXPECT_EQ(ram.read_u16(cell(emit::state::ownership)), 1u);
        // Each of these cells must hold the address that its tag resolves to now, which after the
        // second load may differ from the first.
        for (const auto& [offset, tag] : {std::pair{emit::state::math_module, four_cc("MATH")},
                                          {emit::state::vector_module, four_cc("FVEC")},
                                          {emit::state::matrix_module, four_cc("FMTX")},
                                          {emit::state::audio_manager, manager_tag},
                                          {emit::state::ear_module, ear_tag}}) {
            EXPECT_EQ(ram.read_u32(cell(offset)), get(tag));
        }
        // The sound player record lives in the module's own state, set up on its heap.
        EXPECT_EQ(neighbours().player, cell(emit::state::sound_player));
        EXPECT_EQ(ram.read_u32(cell(emit::state::sound_player_pointer)), cell(emit::state::sound_player));
        EXPECT_EQ(neighbours().states_made, 16);
        // In the player's configuration the word at +4 is the event count and the word at +8
        // points to the heap record. That record starts with the aligned base and has the heap's
        // size at +8. For example, a base of 0x1004 would give a heap starting at 0x1010, while
        // 0x1010 would stay as it is.
        const uint32_t config = cell(emit::state::player_config);
        EXPECT_EQ(ram.read_u32(config + 4), 256u);
        EXPECT_EQ(ram.read_u32(config + 8), cell(emit::state::heap));
        EXPECT_EQ(ram.read_u32(cell(emit::state::heap)), (ram.read_u32(cell(emit::state::heap_base)) + 15) & ~15u)
            << "the audio heap starts at its base aligned to 16";
        EXPECT_EQ(ram.read_u32(cell(emit::state::heap) + 8), 8036u);
        // Ten records as the initial table gives them, every velocity tracked.
        for (uint32_t h = 0; h < 10; ++h) {
            EXPECT_EQ(floats_at(record(h), 12), Floats(12, 0.0f)) << h;
            EXPECT_EQ(f(h, emit::emitter::volume), 1.0f);
            EXPECT_EQ(u8(h, emit::emitter::sound), 255u);
            EXPECT_EQ(ram.read_f64(field(h, emit::emitter::last_update)), -1.0);
            EXPECT_EQ(f(h, emit::emitter::doppler_factor), 1.0f);
            EXPECT_EQ(f(h, emit::emitter::far_squared), 1000.0f);
            EXPECT_EQ(f(h, emit::emitter::pitch), 1.0f);
            EXPECT_EQ(f(h, emit::emitter::final_pitch), 1.0f);
            EXPECT_EQ(s32(h, emit::emitter::final_volume), 0x7FFF);
            // A fresh record has the voice count plus one here, 16 + 1 = 17, which lies outside
            // the slot numbers 0 to 15. The expected value therefore moves with the configured
            // voice count.
            EXPECT_EQ(u8(h, emit::emitter::voice_slot), 17u);
            EXPECT_EQ(u8(h, emit::emitter::final_pan), 64u);
            EXPECT_EQ(u8(h, emit::emitter::allocated), 0u);
            // The tracking flags are an array of words indexed by handle, kept apart from the
            // records, so resetting a record does not touch them.
            EXPECT_EQ(ram.read_u32(cell(emit::state::track_velocity) + 4 * h), 1u);
        }
        EXPECT_EQ(record(1) - record(0), 144u);
        // The three lists lie one after another with one byte for each voice: the voice list at 0,
        // the slot owners at +16 and the last voice list at +32. The first two start filled with
        // 255, the value that also stands for no emitter.
        const uint32_t lists = ram.read_u32(cell(emit::state::voice_list));
        EXPECT_EQ(ram.read_u32(cell(emit::state::slot_owner)), lists + 16);
        EXPECT_EQ(ram.read_u32(cell(emit::state::last_voice_list)), lists + 32);
        EXPECT_EQ(ram.read_bytes(lists, 32), std::vector<uint8_t>(32, 255));
        EXPECT_EQ(ram.read_bytes(lists + 32, 16), std::vector<uint8_t>(16, 0)) << "the last list stays 0";
        EXPECT_EQ(ram.read_u32(cell(emit::state::play_blocked)), 0u);
    };
    expect_fresh();
    EXPECT_EQ(neighbours().timer_restarts, 2) << "the ears' entry and then the emitters' restart timer 106";
    // The bank gave every voice slot the sound state of its own number.
    for (uint32_t s = 0; s < 16; ++s) {
        // The ids are halfwords indexed by voice slot, reached through a pointer in the module's
        // state.
        EXPECT_EQ(ram.read_u16(ram.read_u32(cell(emit::state::sound_ids)) + 2 * s), s);
    }

    // State the next load must not see.
    emit_call(emit::slot::silence_all);
    const uint32_t h = alloc_emitter();
    emit_call(emit::slot::set_sound, {h, 4});
    const uint32_t first = block_;
    release(emitter_tag);
    EXPECT_TRUE(neighbours().deleted);
    EXPECT_EQ(get(emitter_tag), 0u);
    EXPECT_EQ(get(manager_tag), 0u) << "the shutdown releases its neighbours";
    alloc(0x40); // the next load lands elsewhere
    // The total is taken after the 0x40 block, which this test does not give back, so the
    // comparison at the end covers the second load and its release alone.
    const uint32_t free_before = free_total();
    // The counters must start again from zero here. Otherwise the 16 sound states of the second
    // load would be added to those of the first and states_made would read 32.
    neighbours() = {};
    load(false);
    EXPECT_NE(block_, first);
    expect_fresh();
    release(emitter_tag);
    EXPECT_EQ(free_total(), free_before) << "heap, lists, records go back (no bank: nothing else)";
}

// The configuration is read during the load, so each case releases the module, writes its block
// and loads again.
TEST_F(Emitters, CountsAndHeapComeFromTheConfigurationBlock) {
    struct Case {
        bool block;
        uint16_t emitters, voices, events;
        uint32_t heap_size;
        uint16_t want_emitters, want_voices, want_events;
        uint32_t want_heap;
        bool owned;
    };
    // A missing block and a block of zeros both give the defaults. In the fourth row 300 emitters
    // become 255, handles 0 to 254, as 255 means none. Its 255 voices become 254, so that the
    // unused slot value, voices plus one, still fits a byte as 255. A heap size of 0 asks for the
    // computed one: for 2 voices and 40 events that is 96 + 1120 + 100 = 1316.
    const Case cases[] = {
        {false, 0, 0, 0, 0, 10, 16, 256, 8036, true},
        {true, 0, 0, 0, 0, 10, 16, 256, 8036, true},
        {true, 3, 2, 40, 0, 3, 2, 40, 48 * 2 + 28 * 40 + 100, true},
        {true, 300, 255, 8, 0, 255, 254, 8, 48 * 254 + 28 * 8 + 100, true}, // held to the byte handles
        {true, 4, 5, 6, 0x3000, 4, 5, 6, 0x3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emitters);
        release(emitter_tag);
        // The caller's heap is allocated before the free total is taken. If the shutdown freed a
        // heap it does not own, the total afterwards would be 0x3000 bytes or more too high.
        const uint32_t given = c.heap_size != 0 ? alloc(c.heap_size) : 0;
        configure(c.block, c.emitters, c.voices, c.events, c.heap_size, given);
        const uint32_t free_before = free_total();
        neighbours() = {};
        load(false);
        EXPECT_EQ(ram.read_u16(cell(emit::state::emitter_count)), c.want_emitters);
        EXPECT_EQ(ram.read_u16(cell(emit::state::voice_count)), c.want_voices);
        EXPECT_EQ(ram.read_u16(cell(emit::state::event_count)), c.want_events);
        EXPECT_EQ(ram.read_u32(cell(emit::state::heap_size)), c.want_heap);
        EXPECT_EQ(ram.read_u16(cell(emit::state::ownership)) == 1, c.owned);
        if (!c.owned) {
            EXPECT_EQ(ram.read_u32(cell(emit::state::heap_base)), given);
        }
        EXPECT_EQ(neighbours().states_made, c.want_voices);
        // The last record is the one looked at, which also shows that the initial values reach the
        // end of a table of this size.
        EXPECT_EQ(u8(c.want_emitters - 1u, emit::emitter::voice_slot), c.want_voices + 1);
        release(emitter_tag);
        EXPECT_EQ(free_total(), free_before);
        // Each pass begins by releasing the module, so one has to be loaded again before the next
        // case. After the last case this leaves a loaded module behind, as the fixture's own load
        // did.
        load(false);
    }
}

TEST_F(Emitters, SettersClampAndStoreAtTheRecordsOffsets) {
    const uint32_t h = alloc_emitter();
    struct Case {
        uint32_t slot;
        float given;
        uint32_t offset;
        float stored;
    };
    // All rows act on the same emitter in this order, and the getters below read what the last row
    // for each setting left: pan -0.25, pitch 1.25 and volume 0.3. Volume and effect mix are held
    // to 0 to 1 and pan to -1 to 1. Pitch is held to 2 at the top, but zero or less selects the
    // default instead of a lower limit.
    const Case cases[] = {
        {emit::slot::set_volume, 1.5f, emit::emitter::volume, 1.0f},
        {emit::slot::set_volume, -0.2f, emit::emitter::volume, 0.0f},
        {emit::slot::set_volume, 0.3f, emit::emitter::volume, 0.3f},
        {emit::slot::set_pan, -3.0f, emit::emitter::pan, -1.0f},
        {emit::slot::set_pan, 7.0f, emit::emitter::pan, 1.0f},
        {emit::slot::set_pan, -0.25f, emit::emitter::pan, -0.25f},
        {emit::slot::set_pitch, 0.0f, emit::emitter::pitch, 0.75f}, // the image's default pitch
        {emit::slot::set_pitch, -1.0f, emit::emitter::pitch, 0.75f},
        {emit::slot::set_pitch, 5.0f, emit::emitter::pitch, 2.0f},
        {emit::slot::set_pitch, 1.25f, emit::emitter::pitch, 1.25f},
        {emit::slot::set_fx_mix, 2.0f, emit::emitter::fx_mix, 1.0f},
        {emit::slot::set_fx_mix, -1.0f, emit::emitter::fx_mix, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        set_float(c.slot, h, c.given);
        EXPECT_EQ(f(h, c.offset), c.stored) << c.slot;
    }
    EXPECT_EQ(emit_call(emit::slot::get_pan, {h}).f0, -0.25f);
    EXPECT_EQ(emit_call(emit::slot::get_pitch, {h}).f0, 1.25f);
    EXPECT_EQ(emit_call(emit::slot::get_volume, {0x300u | h}).f0, 0.3f) << "only the handle's low byte counts";

    // The argument counts as signed: -1 arrives as 0xFFFFFFFF and must end at 0, where an unsigned
    // comparison would have held it to 0x7FFF.
    for (const auto& [given, stored] : {std::pair{-1, 0}, {0x9000, 0x7FFF}, {0x7FFF, 0x7FFF}, {1234, 1234}}) {
        emit_call(emit::slot::set_priority, {h, static_cast<uint32_t>(given)});
        EXPECT_EQ(s32(h, emit::emitter::priority), stored) << given;
    }

    // Distances are kept squared; the list ends at tag 0 or at a tag it does not know.
    set_params(h, 10.0, 50.0, 0x48);
    EXPECT_EQ(f(h, emit::emitter::near_squared), 100.0f);
    EXPECT_EQ(f(h, emit::emitter::far_squared), 2500.0f);
    EXPECT_EQ(ram.read_u32(field(h, emit::emitter::flags)), 0x48u);
    // The pair with tag 1 and 9.0 follows the unknown tag, so it must not be reached. The near
    // distance keeps the square of the earlier 10.
    caller().word(h).word(3).double_precision(7.0).word(1).double_precision(9.0).word(0).call_export(
        block_, emit::slot::set_params);
    EXPECT_EQ(f(h, emit::emitter::near_squared), 100.0f) << "a list that starts with tag 3 changes nothing";

    // Position, from a matrix's translation row, and the matrix built back from it.
    set_vector(emit::slot::set_position, h, 1.0f, -2.0f, 3.5f);
    EXPECT_EQ(floats_at(field(h, emit::emitter::position), 3), (Floats{1.0f, -2.0f, 3.5f}));
    const uint32_t m = alloc(64);
    // Every element gets a different value, so the result shows which ones were read. Elements 12
    // to 14, at +0x30, give 12.5, 13.5 and 14.5, while reading down the last column would give
    // 3.5, 7.5 and 11.5.
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_f32(m + 4 * k, static_cast<float>(k) + 0.5f);
    }
    emit_call(emit::slot::set_position_from_matrix, {h, m});
    EXPECT_EQ(floats_at(field(h, emit::emitter::position), 3), (Floats{12.5f, 13.5f, 14.5f}));
    const uint32_t out = alloc(64);
    emit_call(emit::slot::get_matrix, {h, out});
    // The matrix is built by one identity call on the caller's buffer, and the position then has
    // to be written after it, or the identity would wipe the translation row.
    ASSERT_EQ(calls_to(four_cc("FMTX"), fmtx_slots::identity).size(), 1u);
    EXPECT_EQ(calls_to(four_cc("FMTX"), fmtx_slots::identity)[0].word(0), out);
    EXPECT_EQ(floats_at(out + 0x30, 3), (Floats{12.5f, 13.5f, 14.5f}));

    // A velocity set by the caller stops the tracking of this handle only.
    emit_call(emit::slot::set_velocity, {h, bits(4.0f), bits(-5.0f), bits(6.0f)});
    EXPECT_EQ(floats_at(field(h, emit::emitter::velocity), 3), (Floats{4.0f, -5.0f, 6.0f}));
    EXPECT_EQ(ram.read_u32(cell(emit::state::track_velocity) + 4 * h), 0u);
    EXPECT_EQ(ram.read_u32(cell(emit::state::track_velocity) + 4 * (h + 1)), 1u);
    emit_call(emit::slot::free, {h});
    EXPECT_EQ(ram.read_u32(cell(emit::state::track_velocity) + 4 * h), 0u) << "the record's reset leaves it";
}

TEST_F(Emitters, SegmentKeepsItsEndsAndUnitDirection) {
    const uint32_t h = alloc_emitter();
    // From A (1, 2, 3) to B (4, 6, 3) the difference is (3, 4, 0) with length 5, so the unit
    // direction is (0.6, 0.8, 0). The A end shares the field of a point emitter's position.
    caller().word(h).single(1.0f).single(2.0f).single(3.0f).single(4.0f).single(6.0f).single(3.0f).call_export(
        block_, emit::slot::set_segment);
    EXPECT_EQ(floats_at(field(h, emit::emitter::position), 3), (Floats{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(floats_at(field(h, emit::emitter::end_b), 3), (Floats{4.0f, 6.0f, 3.0f}));
    EXPECT_EQ(floats_at(field(h, emit::emitter::direction), 3), (Floats{0.6f, 0.8f, 0.0f}));
    // With both ends equal the length is 0 and no direction can be derived from it. The ends are
    // still stored, and the direction stays that of the segment before.
    caller().word(h).single(9.0f).single(9.0f).single(9.0f).single(9.0f).single(9.0f).single(9.0f).call_export(
        block_, emit::slot::set_segment);
    EXPECT_EQ(floats_at(field(h, emit::emitter::end_b), 3), (Floats{9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(floats_at(field(h, emit::emitter::direction), 3), (Floats{0.6f, 0.8f, 0.0f})) << "A = B keeps it";
}

TEST_F(Emitters, AllocationFreeingAndBadHandles) {
    std::vector<uint32_t> handles;
    for (int k = 0; k < 10; ++k) {
        handles.push_back(alloc_emitter());
    }
    EXPECT_EQ(handles, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(alloc_emitter(), 255u) << "all in use";
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {9}).v0, 1u);
    // They are freed as 6 and then 3 but handed out as 3 and then 6, so the order of freeing does
    // not decide which handle comes next.
    emit_call(emit::slot::free, {6});
    emit_call(emit::slot::free, {3});
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {3}).v0, 0u);
    EXPECT_EQ(alloc_emitter(), 3u);
    EXPECT_EQ(alloc_emitter(), 6u);
    // Setting sound 255 frees the emitter.
    emit_call(emit::slot::set_sound, {2, 7});
    EXPECT_EQ(emit_call(emit::slot::get_sound, {2}).v0, 7u);
    emit_call(emit::slot::set_sound, {2, 255});
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {2}).v0, 0u);

    // Handle 255 and handles past the count: nothing written, neutral answers.
    const uint32_t records = ram.read_u32(cell(emit::state::emitters));
    // The snapshot runs 64 bytes past the ten records, which takes in the start of where a record
    // for handle 10 would lie, so a write there through that handle shows too.
    const std::vector<uint8_t> before = ram.read_bytes(records, 10 * 144 + 64);
    // 255 is the value for no emitter, 10 is the first handle past the count, and 0x1FF has the
    // low byte 255 and so must be treated like the first.
    for (const uint32_t bad : {255u, 10u, 0x1FFu}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(emit_call(emit::slot::get_sound, {bad}).v0, 255u);
        EXPECT_EQ(emit_call(emit::slot::get_volume, {bad}).f0, 0.0f);
        EXPECT_EQ(emit_call(emit::slot::get_pan, {bad}).f0, 0.0f);
        EXPECT_EQ(emit_call(emit::slot::get_pitch, {bad}).f0, 0.0f);
        EXPECT_EQ(emit_call(emit::slot::is_allocated, {bad}).v0, 0u);
        EXPECT_EQ(emit_call(emit::slot::get_request, {bad}).v0, 0u);
        for (const uint32_t slot : {emit::slot::set_volume, emit::slot::set_pan, emit::slot::set_pitch,
                                    emit::slot::set_fx_mix, emit::slot::set_priority, emit::slot::play,
                                    emit::slot::play_delayed, emit::slot::stop, emit::slot::free,
                                    emit::slot::set_sound}) {
            // The second argument is the bit pattern of 0.5, which lies within the range of each
            // float setting here and differs from the fresh volume, pan, pitch and mix, so a stray
            // store would change the record.
            emit_call(slot, {bad, 0x3F000000u});
        }
        emit_call(emit::slot::set_velocity, {bad, 1, 2, 3});
        set_params(bad, 1.0, 2.0, 3);
    }
    EXPECT_EQ(ram.read_bytes(records, 10 * 144 + 64), before);
    // The word at +40 is 4 * 10, the place handle 10 would have in the array of flags.
    EXPECT_EQ(ram.read_u32(cell(emit::state::track_velocity) + 40), 0u) << "no velocity flag past the count";

    // Categories: three volumes; a category past them is not stored.
    emit_call(emit::slot::set_sound_category, {9, 2});
    emit_call(emit::slot::set_sound_category, {9, 3});
    EXPECT_EQ(emit_call(emit::slot::get_sound_category, {9}).v0, 2u);
    emit_call(emit::slot::set_category_volume, {1, bits(1.75f)}); // not clamped
    // The three volumes take 12 bytes, and the word right after them is the pointer to the emitter
    // array. Storing a volume for category 3 would replace that pointer with the bits of 9.0 and
    // break every later access to a record.
    const uint32_t after_volumes = ram.read_u32(cell(emit::state::category_volume) + 12);
    emit_call(emit::slot::set_category_volume, {3, bits(9.0f)});
    EXPECT_EQ(float_at(cell(emit::state::category_volume) + 4), 1.75f);
    EXPECT_EQ(ram.read_u32(cell(emit::state::category_volume) + 12), after_volumes)
        << "the emitter array's address stays";
}

TEST_F(Emitters, PlayRequestsStopsSilenceAndStopAll) {
    const uint32_t a = alloc_emitter();
    const uint32_t b = alloc_emitter();
    const uint32_t c = alloc_emitter();
    // A newly allocated emitter still has sound 255, so this play must be ignored. Playing it
    // again once it has a sound sets the request to 16, and a delayed play sets it to 32 and
    // stores the delay.
    emit_call(emit::slot::play, {a});
    EXPECT_EQ(emit_call(emit::slot::get_request, {a}).v0, 0u) << "no sound: no request";
    emit_call(emit::slot::set_sound, {a, 1});
    emit_call(emit::slot::set_sound, {b, 2});
    emit_call(emit::slot::play, {a});
    EXPECT_EQ(emit_call(emit::slot::get_request, {a}).v0, 16u);
    emit_call(emit::slot::play_delayed, {b, 25000});
    EXPECT_EQ(emit_call(emit::slot::get_request, {b}).v0, 32u);
    EXPECT_EQ(s32(b, emit::emitter::play_delay), 25000);
    emit_call(emit::slot::stop, {a});
    EXPECT_EQ(emit_call(emit::slot::get_request, {a}).v0, 0u);
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {a}).v0, 1u) << "kept without release-when-done";
    // The flag is what makes the second stop free the emitter. The first stop, without it, only
    // cleared the request.
    set_params(a, 1.0, 2.0, emit::flag::release_when_done);
    emit_call(emit::slot::stop, {a});
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {a}).v0, 0u);

    // Stop-all with 0 changes nothing; with 1 it frees every emitter with a sound.
    const uint32_t d = alloc_emitter();
    // The freed handle has to come back here, so that the three emitters are still records 0 to 2,
    // the range the snapshot below covers.
    ASSERT_EQ(d, a);
    emit_call(emit::slot::set_sound, {d, 3});
    const std::vector<uint8_t> before = ram.read_bytes(record(0), 3 * 144);
    emit_call(emit::slot::stop_all, {0x100});
    EXPECT_EQ(ram.read_bytes(record(0), 3 * 144), before) << "only the low byte counts";
    emit_call(emit::slot::stop_all, {1});
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {d}).v0, 0u);
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {b}).v0, 0u);
    EXPECT_EQ(emit_call(emit::slot::is_allocated, {c}).v0, 1u) << "no sound: left alone";

    // Silenced, play requests are dropped until the module is loaded again.
    emit_call(emit::slot::set_sound, {c, 5});
    emit_call(emit::slot::silence_all);
    emit_call(emit::slot::play, {c});
    emit_call(emit::slot::play_delayed, {c, 9});
    EXPECT_EQ(emit_call(emit::slot::get_request, {c}).v0, 0u);
    // The delayed play is dropped as a whole: the 9 is not stored either.
    EXPECT_EQ(s32(c, emit::emitter::play_delay), 0);
    emit_call(emit::slot::nop);
    const uint32_t list = alloc(4);
    emit_call(emit::slot::set_mute_list, {list});
    // Only the stored address is compared. No update runs after this, so the list's bytes need no
    // contents.
    EXPECT_EQ(ram.read_u32(cell(emit::state::mute_list)), list);
}

} // namespace
} // namespace emitters_test
} // namespace engine_test
