// TSEQ in the frame cycle: its slot pool sized by the engine parameter, sequences from
// 'QZTS' files of the test's directory started in slots, every playing slot advanced by
// the frame time when the graphics manager runs its frame-opening list, the settings
// list with its double-precision rate, and the slot queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "../frame_world.h"
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "synthetic_rom/texture_sequence_asset_builder.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace texture_sequences_test {
namespace {

namespace ts = game::engine::texture_sequences;
namespace sr = synthetic_rom;
using game::kit::GuestRecord;

// Only sequences are in this directory. Their first field is 0, so loading one acquires no
// textures and the ids in the frames serve as plain numbers to recognise.
constexpr uint32_t sequence_tag = four_cc("QZTS");

// The sequence ids of the test's asset directory.
constexpr uint32_t loop_id = 0;      // 4 frames of 0.1, textures 10 to 13
constexpr uint32_t once_id = 1;      // 3 frames of 0.5, textures 20 to 22
constexpr uint32_t ping_pong_id = 2; // 3 frames of 1.0, textures 30 to 32
// Textures 40 to 42 at rate 2.0. The unequal durations show which frame's time a start has taken.
constexpr uint32_t reverse_id = 3;   // a loop played backwards, 0.2, 0.4 and 0.8
constexpr uint32_t fileless_id = 4;
constexpr uint32_t quarters_id = 5; // 4 frames of 0.25, textures 50 to 53: sums without rounding
constexpr uint32_t timeless_id = 6; // 2 frames that last no time
// The tens digit of a texture id names the sequence and the units digit the frame, so 72 is the
// last frame of this one. With three frames, wrapping by a bit mask would give wrong frames where
// a four-frame loop would hide it.
constexpr uint32_t thirds_id = 7;   // 3 frames of 0.25, textures 70 to 72: a count no power of two

class Sequences : public FrameWorld {
protected:
    // The position in this list is the sequence id, so the entries must keep the order of the
    // constants above, with the empty slot at 4.
    std::vector<module_test::AssetFiles> asset_types() const override {
        const auto file = [](sr::TextureSequenceAsset asset) { return sr::texture_sequence_file(asset); };
        return {{sequence_tag,
                 {file({0, {{10, 0.1f}, {11, 0.1f}, {12, 0.1f}, {13, 0.1f}}, 1, 0, 1.0f, std::nullopt}),
                  file({0, {{20, 0.5f}, {21, 0.5f}, {22, 0.5f}}, 0, 0, 1.0f, std::nullopt}),
                  file({0, {{30, 1.0f}, {31, 1.0f}, {32, 1.0f}}, 2, 0, 1.0f, std::nullopt}),
                  file({0, {{40, 0.2f}, {41, 0.4f}, {42, 0.8f}}, 1, 1, 2.0f, std::nullopt}), std::nullopt,
                  file({0, {{50, 0.25f}, {51, 0.25f}, {52, 0.25f}, {53, 0.25f}}, 1, 0, 1.0f, std::nullopt}),
                  file({0, {{60, 0.0f}, {61, 0.0f}}, 1, 0, 1.0f, std::nullopt}),
                  file({0, {{70, 0.25f}, {71, 0.25f}, {72, 0.25f}}, 1, 0, 1.0f, std::nullopt})}}};
    }

    // The parameter word holds the address of a block, and the count lies in that block. The pool
    // is sized when the module loads, so this has to come before load(). The block is not freed
    // here, so a test comparing free totals must take its first reading afterwards.
    void configure_slots(uint32_t count) {
        const uint32_t block = alloc(4);
        ram.write_u32(block, count);
        ram.write_u32(game::main_segment::engine_parameter_word(ts::slot_count_parameter), block);
    }

    uint32_t load() {
        const uint32_t handle = acquire(ts::module.tag());
        EXPECT_NE(handle, 0u);
        return handle;
    }

    // Reads the pool's address from the module's state on each call, because the pool may lie
    // elsewhere after a reload. A slot is 24 bytes, and the index is not checked against the slot
    // count.
    GuestRecord slot(uint32_t index) {
        return GuestRecord(rdram(), ram.read_u32(ts::module.address_of(ts::state::slots)) + index * 24);
    }
    uint32_t slot_count() { return ram.read_u32(ts::module.address_of(ts::state::slot_count)); }
    // Gives the index of the slot taken, or no_slot when the pool is used up.
    uint32_t take_slot() { return call_slot(sequences_, ts::slot::alloc).v0; }
    void start(uint32_t index, uint32_t id) { call_slot(sequences_, ts::slot::start, {index, id}); }
    uint32_t texture(uint32_t index) { return call_slot(sequences_, ts::slot::get_texture, {index}).v0; }
    uint32_t frame(uint32_t index) { return slot(index).u8(ts::playback::frame); }

    // The module handle behind the helpers above. Each test must set it from load() before taking,
    // starting or querying a slot.
    uint32_t sequences_ = 0;
};

TEST_F(Sequences, LoadsAtTwoAddressesWithItsPoolAndItsFrameCallback) {
    struct Case {
        bool configured;
        uint32_t count;
        uint32_t slots;
    };
    uint32_t previous = 0;
    // A missing parameter and a count of 0 both give the default of 20 slots, while 5 gives
    // exactly 5.
    for (const Case c : {Case{false, 0, 20}, Case{true, 0, 20}, Case{true, 5, 5}}) {
        if (c.configured) {
            configure_slots(c.count);
        }
        // Measured after the parameter block is allocated, so the comparison at the end of the
        // round covers only what the module's load and release do.
        const uint32_t before = free_total();
        sequences_ = load();
        EXPECT_NE(sequences_, previous);
        previous = sequences_;
        const uint32_t image = image_of(ts::module.tag(), sequences_);
        EXPECT_EQ(ts::module.base(), image);
        for (uint32_t s = 0; s < ts::slot::count; ++s) {
            EXPECT_EQ(game::kit::export_slot(rdram(), sequences_, s), image + ts::module.exports()[s]) << s;
        }
        for (const game::kit::Routine& routine : ts::module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_TRUE(list_holds(frame_opening_list(), image + ts::qzTexSeqFrameCallback_offset));
        ASSERT_EQ(slot_count(), c.slots);
        for (uint32_t i = 0; i < c.slots; ++i) {
            const GuestRecord r = slot(i);
            EXPECT_EQ(r.u8(ts::playback::mode), ts::mode::loop);
            EXPECT_EQ(r.f32(ts::playback::rate), 1.0f);
            EXPECT_EQ(r.u8(ts::playback::in_use), 0u);
            EXPECT_EQ(r.u32(ts::playback::frames), 0u);
        }
        // A slot taken now is free after the reload.
        EXPECT_EQ(take_slot(), 0u);
        release(ts::module.tag());
        // The image address computed before the release still identifies the callback. If the
        // entry stayed in the list, the next frame start would call into a module that is no
        // longer loaded.
        EXPECT_FALSE(list_holds(frame_opening_list(), image + ts::qzTexSeqFrameCallback_offset));
        EXPECT_EQ(free_total(), before);
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
}

TEST_F(Sequences, SlotsAreTakenInOrderUntilNoneIsFree) {
    configure_slots(3);
    sequences_ = load();
    EXPECT_EQ(take_slot(), 0u);
    EXPECT_EQ(take_slot(), 1u);
    EXPECT_EQ(take_slot(), 2u);
    EXPECT_EQ(take_slot(), ts::no_slot);
    // Taking a slot already marks it as playing, although no sequence has been started in it.
    EXPECT_EQ(slot(1).u8(ts::playback::playing), 1u);
    // With three slots the valid indexes are 0 to 2. These two lie just outside, -1 arriving as
    // 0xFFFFFFFF, and freeing them must release no slot, which the next attempt to take one
    // confirms.
    for (const int32_t ignored : {-1, 3}) {
        call_slot(sequences_, ts::slot::free, {static_cast<uint32_t>(ignored)});
    }
    EXPECT_EQ(take_slot(), ts::no_slot);
    call_slot(sequences_, ts::slot::free, {1});
    EXPECT_EQ(slot(1).u8(ts::playback::playing), 0u);
    EXPECT_EQ(take_slot(), 1u);
}

TEST_F(Sequences, StartingCopiesTheSequenceHeaderAndSetsTheTiming) {
    sequences_ = load();
    // The declarations run from left to right in a fresh pool, so a, b and c are slots 0, 1 and 2.
    const uint32_t a = take_slot(), b = take_slot(), c = take_slot();
    start(a, loop_id);
    const uint32_t record = call(qzAssetGet, {sequence_tag, loop_id});
    ASSERT_NE(record, 0u) << "the sequence is acquired when it is not loaded";
    EXPECT_EQ(call(qzAssetGetRefCount, {sequence_tag, loop_id}), 1u);
    // The record's 16 header bytes land at offset 8 of the slot and fill it to its end at 24. The
    // frames pointer is among them, so slots playing the same sequence share one frame array.
    for (uint32_t k = 0; k < 16; k += 4) {
        EXPECT_EQ(slot(a).u32(8 + k), ram.read_u32(record + k)) << "header byte " << k;
    }
    EXPECT_EQ(frame(a), 0u);
    EXPECT_EQ(slot(a).f32(ts::playback::time_left), 0.1f);
    start(b, loop_id);
    EXPECT_EQ(call(qzAssetGetRefCount, {sequence_tag, loop_id}), 1u) << "a loaded sequence is not acquired again";

    start(c, reverse_id);
    EXPECT_EQ(frame(c), 2u) << "a reverse sequence starts on its last frame";
    // The time left is the duration of the frame started on, here the last one's 0.8, and it is
    // not scaled by the sequence's rate of 2.0.
    EXPECT_EQ(slot(c).f32(ts::playback::time_left), 0.8f);
    EXPECT_EQ(slot(c).f32(ts::playback::rate), 2.0f);
    EXPECT_EQ(texture(c), 42u);

    start(b, ts::no_sequence);
    EXPECT_EQ(slot(b).u8(ts::playback::playing), 0u);
    EXPECT_EQ(slot(b).u32(ts::playback::frames), slot(a).u32(ts::playback::frames)) << "0xFF only stops the slot";

    // Six words are the whole 24-byte slot, so the comparison after the failed start would catch a
    // change to any field.
    std::array<uint32_t, 6> before{};
    for (uint32_t k = 0; k < 6; ++k) {
        before[k] = slot(b).u32(4 * k);
    }
    start(b, fileless_id);
    for (uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(slot(b).u32(4 * k), before[k]) << "a sequence that does not load leaves the slot as it was";
    }
}

TEST_F(Sequences, EveryFrameStartAdvancesThePlayingSlotsByTheFrameTime) {
    sequences_ = load();
    const uint32_t loop = take_slot(), once = take_slot(), ping_pong = take_slot(), idle = take_slot();
    start(loop, loop_id);
    start(once, once_id);
    start(ping_pong, ping_pong_id);
    // The fourth slot gets a real sequence and is then stopped, so it stands still because it is
    // not playing and not for want of frames.
    start(idle, loop_id);
    call_slot(sequences_, ts::slot::set, {idle, ts::key::playing, 0, ts::key::end});

    frame_time_ = 0.25f;
    start_frame();
    EXPECT_EQ(frame(loop), 2u) << "one call may pass several frames";
    // From 0.1 the time drops to about -0.15, then gains 0.1 for frame 1 and 0.1 again for frame
    // 2, ending near 0.05. The sum is written in the order the update adds, because floating-point
    // rounding depends on it and the comparison is exact.
    EXPECT_EQ(slot(loop).f32(ts::playback::time_left), ((0.1f - 0.25f) + 0.1f) + 0.1f);
    EXPECT_EQ(frame(idle), 0u) << "a slot that does not play stands still";
    EXPECT_EQ(calls_to(four_cc("GMGR"), game::engine::graphics_manager::slot::get_frame_time).size(), 3u)
        << "the frame time is asked once per playing slot";

    // Once, forward, 0.5 per frame: it stops on its last frame and keeps showing it.
    frame_time_ = 0.5f;
    // The first update left 0.25 of frame 0. Taking off 0.5 gives -0.25, and frame 1 brings it
    // back to 0.25. The next step arrives on frame 2 and clears the playing flag at once, without
    // waiting for that frame's time to run out.
    const std::vector<std::array<uint32_t, 2>> once_frames = {{1, 1}, {2, 0}, {2, 0}};
    for (const auto& [expected_frame, playing] : once_frames) {
        start_frame();
        EXPECT_EQ(frame(once), expected_frame);
        EXPECT_EQ(slot(once).u8(ts::playback::playing), playing);
        EXPECT_EQ(call_slot(sequences_, ts::slot::is_playing, {once}).v0, playing);
    }
    EXPECT_EQ(texture(once), 22u);

    // Ping-pong, 1.0 per frame: 0, 1, 2, 1, 0, 1, turning on arriving at either end.
    frame_time_ = 1.0f;
    // Started again because the updates above have already moved this slot on. Frame 0 is back
    // with its full 1.0 left.
    start(ping_pong, ping_pong_id);
    std::vector<uint32_t> seen;
    for (int n = 0; n < 6; ++n) {
        // Recorded before the frame start, so the first entry is the frame the sequence begins on.
        // Each step brings the time left to exactly 0, which already counts as the frame's end.
        seen.push_back(frame(ping_pong));
        start_frame();
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 2, 1, 0, 1}));
}

TEST_F(Sequences, EachModeAndDirectionStepsThroughTheFramesByTheFrameTime) {
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t mode;
        bool reverse; // set with key 5, which also moves to the last frame
        double rate;
        float frame_time;
        // Left empty when the exact frames do not matter. The test then only requires that the
        // frame stays within the sequence.
        std::vector<uint32_t> frames; // the frame after each frame start
        uint32_t playing_at_end;
    };
    // In the first case 0.25 - 0.375 leaves -0.125, and frame 1 raises it to 0.125. The next step
    // gives -0.25, frame 2 brings it to exactly 0, which still moves on, and frame 3 ends with
    // 0.25. That is why frame 2 is missing from the list.
    const Case cases[] = {
        {"loop, passing a frame within one call", quarters_id, ts::mode::loop, false, 1.0, 0.375f, {1, 3, 0}, 1},
        {"loop backwards, wrapping to the last frame", quarters_id, ts::mode::loop, true, 1.0, 0.375f, {2, 0, 3}, 1},
        {"a three-frame loop backwards wraps from frame 0 to frame 2", thirds_id, ts::mode::loop, true, 1.0, 0.25f,
         {1, 0, 2, 1}, 1},
        {"a doubled rate", quarters_id, ts::mode::loop, false, 2.0, 0.125f, {1, 2, 3, 0}, 1},
        {"once forward stops on the last frame", quarters_id, ts::mode::once, false, 1.0, 0.25f, {1, 2, 3, 3}, 0},
        {"once backwards stops on frame 0", quarters_id, ts::mode::once, true, 1.0, 0.25f, {2, 1, 0, 0}, 0},
        {"ping-pong turns at both ends", quarters_id, ts::mode::ping_pong, false, 1.0, 0.25f, {1, 2, 3, 2, 1, 0, 1}, 1},
        {"any other mode holds the frame", quarters_id, 3, false, 1.0, 0.25f, {0, 0, 0}, 1},
        {"frames that last no time wait for the next frame", timeless_id, ts::mode::loop, false, 1.0, 0.25f, {}, 1},
    };
    sequences_ = load();
    const uint32_t s = take_slot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One slot serves all the cases, so each start must undo the last one, including the
        // cleared playing flag of a finished sequence. It has to come before the settings, since
        // it copies the sequence's own mode, direction and rate over the slot's.
        start(s, c.id);
        // The rate travels as a double of two words among the variable arguments, so the call is
        // put together piece by piece instead of from a plain list of words as in call_slot.
        game::kit::GuestCall set(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic);
        set.word(s).word(ts::key::mode).word(c.mode).word(ts::key::rate).double_precision(c.rate);
        if (c.reverse) {
            set.word(ts::key::direction).word(1);
        }
        set.word(ts::key::end).call_export(sequences_, ts::slot::set);
        frame_time_ = c.frame_time;
        std::vector<uint32_t> seen;
        // Runs at least two updates, so the case without expected frames is exercised too. Frames
        // of zero duration add no time to the slot, so start_frame returning at all is part of
        // what is tested.
        for (size_t n = 0; n < std::max<size_t>(c.frames.size(), 2); ++n) {
            start_frame();
            seen.push_back(frame(s));
        }
        if (c.frames.empty()) {
            EXPECT_LT(frame(s), 2u);
        } else {
            EXPECT_EQ(seen, c.frames);
        }
        EXPECT_EQ(slot(s).u8(ts::playback::playing), c.playing_at_end);
    }
}

TEST_F(Sequences, ATextureThatBeginsASequenceShowsItsSlotsCurrentFrame) {
    // QzTexture's fields the texture loader and the texture module use with a sequence.
    constexpr uint32_t texture_flags = 0x14;    // id in bits 0 to 11, bit 19: first frame of a sequence
    constexpr uint32_t texture_seq_slot = 0x20; // byte, 0xFF = none
    constexpr uint32_t texture_bytes = 40;
    constexpr uint32_t first_frame_bit = 0x00080000u;
    sequences_ = load();
    // Taking slot 0 first puts the texture's sequence in slot 1, so a slot byte wrongly left at 0
    // would not pass unnoticed.
    take_slot(); // slot 0 taken, and never started

    // As the texture loader does for a texture that begins a sequence.
    const uint32_t assets = acquire(sequence_tag);
    ASSERT_EQ(call_slot(assets, game::engine::texture_sequence_assets::slot::first_texture, {quarters_id}).v0, 50u)
        << "the sequence's first texture";
    // Stands in for a texture record, with only the two fields used here filled in. The other
    // bytes are left as the allocation gives them.
    const GuestRecord record(rdram(), alloc(texture_bytes));
    record.set_u32(texture_flags, 50u | first_frame_bit);
    record.set_u8(texture_seq_slot, static_cast<uint8_t>(take_slot()));
    start(record.u8(texture_seq_slot), quarters_id);

    // As the texture module draws it, frame after frame.
    frame_time_ = 0.25f;
    std::vector<uint32_t> drawn;
    for (int n = 0; n < 5; ++n) {
        // Asks for the texture before the frame is advanced, so the list begins with the
        // sequence's first texture, 50, and the fifth entry shows the wrap back to it.
        drawn.push_back(texture(record.u8(texture_seq_slot)));
        start_frame();
    }
    EXPECT_EQ(record.u8(texture_seq_slot), 1u);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{50, 51, 52, 53, 50}));
    EXPECT_EQ(texture(0), 0xFFFu) << "slot 0, taken but never started, has no frames: it stands and shows none";
    EXPECT_EQ(call_slot(sequences_, ts::slot::get_texture_at, {0, 1}).v0, 0xFFFu);

    // Unloaded: its slot goes back to the pool.
    call_slot(sequences_, ts::slot::free, {record.u8(texture_seq_slot)});
    EXPECT_EQ(slot(1).u8(ts::playback::in_use), 0u);
    // The pool hands out slot 1 again because slot 0 is still in use, so the lowest free slot is
    // the one just returned.
    EXPECT_EQ(take_slot(), 1u);
    release(sequence_tag);
}

TEST_F(Sequences, PauseHoldsEverySlotOnlyAtOne) {
    sequences_ = load();
    const uint32_t s = take_slot();
    start(s, loop_id);
    frame_time_ = 0.1f;
    struct Case {
        uint32_t pause;
        uint32_t frame_after;
    };
    // The cases build on each other. Frame time and duration are both 0.1, so an update that is
    // not paused moves on exactly one frame: 1 holds frame 0, 2 lets it reach frame 1, and 0 lets
    // it reach frame 2.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{0, 2}}) {
        call_slot(sequences_, ts::slot::set, {s, ts::key::pause, c.pause, ts::key::end});
        start_frame();
        EXPECT_EQ(frame(s), c.frame_after) << "pause " << c.pause;
    }
}

TEST_F(Sequences, TheSettingsListSetsEachKeyAndSkipsUnknownOnes) {
    sequences_ = load();
    const uint32_t s = take_slot();
    start(s, loop_id);
    // slot, rate 0.5 (a double at an even word), frame 2, unknown key 9, mode 2, end.
    game::kit::GuestCall(rdram(), &ctx_, game::kit::GuestCall::Prototype::variadic)
        .word(s)
        .word(ts::key::rate)
        .double_precision(0.5)
        .word(ts::key::frame)
        .word(2)
        .word(9)
        .word(ts::key::mode)
        .word(ts::mode::ping_pong)
        .word(ts::key::end)
        .call_export(sequences_, ts::slot::set);
    // The unknown key 9 must take up one word only. If it also swallowed a value, the mode key
    // after it would be lost and the mode's number would be read as a key.
    EXPECT_EQ(slot(s).f32(ts::playback::rate), 0.5f);
    EXPECT_EQ(frame(s), 2u);
    EXPECT_EQ(slot(s).u8(ts::playback::mode), ts::mode::ping_pong);

    struct Case {
        uint32_t key;
        uint32_t value;
        uint32_t field;
        uint32_t expected;
    };
    // The cases run in order on one slot that stands on frame 2 of 4. Frame 4 is out of range and
    // leaves the 2 in place, while 3 is the highest accepted. The mode 0x105 keeps only its low
    // byte, 5.
    const Case cases[] = {
        {ts::key::frame, 4, ts::playback::frame, 2}, // the frame count: nothing changes
        {ts::key::frame, 3, ts::playback::frame, 3},
        {ts::key::direction, 0, ts::playback::frame, 3}, // forward, and on to the last frame
        {ts::key::direction, 7, ts::playback::direction, 7},
        {ts::key::playing, 0, ts::playback::playing, 0},
        {ts::key::mode, 0x105, ts::playback::mode, 5}, // stored as a byte
    };
    for (const Case& c : cases) {
        if (c.key == ts::key::direction) {
            // Moves the slot back to frame 0 first, because the frame case before it has already
            // put it on frame 3 and a jump to the last frame would not be visible.
            slot(s).set_u8(ts::playback::frame, 0);
        }
        call_slot(sequences_, ts::slot::set, {s, c.key, c.value, ts::key::end});
        EXPECT_EQ(slot(s).u8(c.field), c.expected) << "key " << c.key << " value " << c.value;
    }
}

TEST_F(Sequences, QueriesAnswerFromTheCurrentFrame) {
    sequences_ = load();
    const uint32_t s = take_slot();
    start(s, loop_id);
    call_slot(sequences_, ts::slot::set, {s, ts::key::frame, 1, ts::key::end});
    EXPECT_EQ(texture(s), 11u);
    EXPECT_EQ(call_slot(sequences_, ts::slot::get_frame_count, {s}).v0, 4u);
    struct Case {
        int32_t k;
        uint32_t texture;
    };
    // The offset counts from the current frame 1 and wraps at four frames: 1 + 3 gives frame 0 and
    // texture 10, 1 + 6 gives frame 3 and texture 13, and 1 - 1 gives frame 0 again.
    for (const Case c : {Case{0, 11}, Case{1, 12}, Case{3, 10}, Case{6, 13}, Case{-1, 10}}) {
        EXPECT_EQ(call_slot(sequences_, ts::slot::get_texture_at, {s, static_cast<uint32_t>(c.k)}).v0, c.texture)
            << c.k;
    }
    // Written straight into the slot so that the quotient is known: 0.025 left of 0.1 is about a
    // quarter. The fraction is the part of the frame still to come, so it falls as the frame
    // plays, and it is returned in f0 and not in v0.
    slot(s).set_f32(ts::playback::time_left, 0.025f);
    EXPECT_EQ(call_slot(sequences_, ts::slot::get_frame_fraction, {s}).f0, 0.025f / 0.1f);
}

} // namespace
} // namespace texture_sequences_test
} // namespace engine_test
