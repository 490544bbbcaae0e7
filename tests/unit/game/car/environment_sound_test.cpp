// The environment sound: a track's table taken over (radius squared written, handles reset,
// a count past the handle area held to it), the inside test with its height rules, and the
// frame's merge over two players' cars: a sound starts when either car enters and stops only
// when both are out, nothing changes while paused, and a refused start is tried again.
#include <gtest/gtest.h>

#include <vector>

#include "car_audio_world.h"

namespace environment_sound_test {

using namespace car_audio_world;
namespace src = esnd::source;

// Holds four sound sources in a guest table and one context for each of two players. Tests move
// the cars with place, run frame, and read the outcome from the table's playing bytes and the
// sound spy's log.
class EnvironmentSound : public CarAudioWorld {
protected:
    void SetUp() override {
        CarAudioWorld::SetUp();
        load_environment_sound();
        table_ = zeroed(src::size * 4);
        //            id   volume  x      y     z     near  radius
        write_source(0, 11, 0.75f, 100.0f, 0.0f, 0.0f, 5.0f, 20.5f);
        write_source(1, 24, 0.5f, -50.0f, 0.0f, 300.0f, 2.0f, 40.0f);
        write_source(2, 73, 0.25f, 0.0f, 80.0f, 30.0f, 1.0f, 30.0f);
        write_source(3, 80, 1.0f, 0.0f, -80.0f, 0.0f, 3.0f, 10.0f);
        // The rows have to be complete before this call, because it computes the squared radii
        // from them. A radius written afterwards would leave the old square in place.
        call_slot(esnd_, esnd::slot::set_table, {4, table_});
        // Word 0 of a context points to the motion record and word 1 to the car, whose slot number
        // tells the players apart. The zeroed motion record puts each car at the origin, which is
        // outside all four sources.
        for (const uint32_t slot : {0u, 1u}) {
            contexts_.push_back(zeroed(0x20));
            const uint32_t motion = zeroed(0x700), car = zeroed(0x20);
            ram.write_u32(contexts_.back(), motion);
            ram.write_u32(contexts_.back() + 4, car);
            ram.write_u32(car + esnd::foreign::car_slot, slot);
        }
    }
    void write_source(uint32_t i, uint8_t id, float volume, float x, float y, float z, float near, float radius) {
        const uint32_t s = table_ + src::size * i;
        ram.write_u8(s + src::sound_id, id);
        put_floats(s + src::volume, {volume});
        put_floats(s + src::position, {x, y, z});
        // Both distances go in one write, which relies on the radius lying directly behind the
        // near distance in the record.
        put_floats(s + src::near_distance, {near, radius});
    }
    void place(uint32_t player, float x, float y, float z) {
        put_floats(ram.read_u32(contexts_[player]) + esnd::foreign::motion_position, {x, y, z});
    }
    // Calls the module's inside routine directly by its offset, so the geometry is tested without
    // starting a sound or depending on a frame.
    bool inside(uint32_t i, float x, float y, float z) {
        const uint32_t at = zeroed(12);
        put_floats(at, {x, y, z});
        game::kit::GuestCall call = caller();
        call.word(table_ + src::size * i).word(at);
        return call.call(esnd::module.address_of(esnd::esnd_isInside_offset)).v0 != 0;
    }
    // Both contexts are updated in slot order, whatever the player count. In the one-player test
    // the second car stays at the origin, out of reach of every source.
    void frame() {
        for (const uint32_t c : contexts_) {
            call_slot(esnd_, esnd::slot::update, {c});
        }
    }
    uint32_t handle(uint32_t i) { return esnd::module.address_of(esnd::state::handles + 8 * i); }
    bool playing(uint32_t i) { return ram.read_u8(table_ + src::size * i + src::playing) != 0; }
    uint32_t table_ = 0;
    std::vector<uint32_t> contexts_;
};

TEST_F(EnvironmentSound, TheTableIsTakenOverWithItsRadiiSquaredAndItsHandlesReset) {
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(table_ + src::radius_squared)), 420) << "20.5 squared, truncated";
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(table_ + src::size + src::radius_squared)), 1600);
    // These resets come from the set_table call in SetUp, whose calls are still in the log.
    std::vector<uint32_t> resets;
    for (const SpyCall& call : calls_to(sndm_tag, sndm_slot::init_handle)) {
        resets.push_back(call.word(0));
    }
    EXPECT_EQ(resets, (std::vector<uint32_t>{handle(0), handle(1), handle(2), handle(3)}));
    // A count past the 94 handles is held there: nothing is written past the handle area.
    const uint32_t big = zeroed(src::size * 100);
    // The snapshot is taken before the oversized table goes in. At 8 bytes a handle, 94 handles
    // take 752 bytes, and six more would run 48 bytes further.
    const std::vector<uint8_t> inside_bytes =
        ram.read_bytes(esnd::module.address_of(esnd::state::inside), esnd::state::end - esnd::state::inside);
    // Without this the four resets of SetUp would count too, giving 98 instead of 94.
    spy_calls().clear();
    call_slot(esnd_, esnd::slot::set_table, {100, big});
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::init_handle).size(), 94u);
    EXPECT_EQ(esnd::module.cells(rdram()).s32(esnd::state::count), 94);
    EXPECT_EQ(ram.read_bytes(esnd::module.address_of(esnd::state::inside), esnd::state::end - esnd::state::inside),
              inside_bytes);
}

TEST_F(EnvironmentSound, TheInsideTestIsStrictAndHonoursTheHeightRules) {
    struct Case {
        uint32_t source;
        int32_t track;
        float x, y, z;
        bool inside;
    };
    // The upper limit is read from the module's data, so the cases on either side of it follow
    // that value.
    const float bound = esnd::module.cells(rdram()).f32(esnd::state::height_bound);
    // Source 0 at 120 is 20 away, and 400 is below 420. Source 1 at x -10 is exactly 40 away, and
    // 1600 is not below 1600. At z 289.9 source 1 is only 10.1 away yet out, while 290 is in: its
    // floor is 10 below the source. Source 2 accepts z 5 on track 3 but not on track 10, where the
    // upper bound itself still counts as inside.
    for (const Case& c : {Case{0, 3, 100.0f, 0.0f, 0.0f, true}, Case{0, 3, 120.0f, 0.0f, 0.0f, true},
                          Case{1, 3, -10.0f, 0.0f, 300.0f, false}, // on the radius
                          Case{0, 3, 125.0f, 0.0f, 0.0f, false}, Case{1, 3, -50.0f, 0.0f, 289.9f, false},
                          Case{1, 3, -50.0f, 0.0f, 290.0f, true}, Case{1, 3, -50.0f, 0.0f, 339.0f, true},
                          Case{2, 3, 0.0f, 80.0f, 5.0f, true}, Case{2, 10, 0.0f, 80.0f, 5.0f, false},
                          Case{2, 10, 0.0f, 80.0f, 19.0f, true}, Case{2, 10, 0.0f, 80.0f, bound, true},
                          Case{2, 10, 0.0f, 80.0f, bound + 0.01f, false}, Case{2, 10, 0.0f, 200.0f, 30.0f, false}}) {
        set_track(c.track);
        EXPECT_EQ(inside(c.source, c.x, c.y, c.z), c.inside)
            << "source " << c.source << " track " << c.track << " at " << c.x << " " << c.y << " " << c.z;
    }
}

TEST_F(EnvironmentSound, WithTwoPlayersASoundStartsWhenEitherEntersAndStopsWhenBothAreOut) {
    set_players(2);
    place(0, 0.0f, 500.0f, 0.0f);
    place(1, 0.0f, 500.0f, 0.0f);
    // The option is passed on with every car's update, even when no sound starts, hence two calls
    // for one frame.
    ram.write_u32(esnd::main_data::sound_option, 6);
    default_voice_ = 19;
    frame();
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::play_handle_3d).empty());
    const auto options = calls_to(sndm_tag, sndm_slot::set_category0_level);
    ASSERT_EQ(options.size(), 2u) << "every car's update";
    EXPECT_EQ(options[0].word(0), 6u);
    // Only the second car moves, to 5 units from source 0, so a start here shows that the first
    // car need not be the one inside.
    place(1, 105.0f, 0.0f, 0.0f);
    spy_calls().clear();
    frame();
    const auto starts = calls_to(sndm_tag, sndm_slot::play_handle_3d);
    ASSERT_EQ(starts.size(), 1u);
    const uint32_t s0 = table_;
    // The volume is compared as raw float bits after scaling by the factor, so the product has to
    // match exactly.
    EXPECT_EQ(starts[0].registers(), (std::array<uint32_t, 4>{handle(0), 11, 25000, bits(0.75f * volume_factor)}));
    EXPECT_EQ(starts[0].word(4), bits(5.0f));
    EXPECT_EQ(starts[0].word(5), bits(20.5f));
    // The position is passed as the address inside the table row, not as three copied floats.
    EXPECT_EQ(starts[0].word(6), s0 + src::position);
    EXPECT_TRUE(playing(0));
    EXPECT_EQ(ram.read_u8(s0 + src::voice), 19);
    // The first car enters too, then the second leaves: still playing.
    place(0, 95.0f, 0.0f, 0.0f);
    frame();
    place(1, 0.0f, 500.0f, 0.0f);
    spy_calls().clear();
    frame();
    EXPECT_TRUE(calls_to(sndm_tag, sndm_slot::stop_handle).empty());
    EXPECT_TRUE(playing(0));
    // The log was last cleared before the previous frame, so the single stop expected below covers
    // both frames.
    place(0, 0.0f, 500.0f, 0.0f);
    frame();
    ASSERT_EQ(calls_to(sndm_tag, sndm_slot::stop_handle).size(), 1u);
    EXPECT_EQ(calls_to(sndm_tag, sndm_slot::stop_handle)[0].word(0), handle(0));
    EXPECT_FALSE(playing(0));
}

TEST_F(EnvironmentSound, PausedNothingChangesAndARefusedStartIsTriedAgain) {
    place(0, 100.0f, 0.0f, 0.0f);
    // 255 stands for a start that got no voice. The car sits at the centre of source 0, so the
    // refusal is the only reason the playing byte stays 0.
    default_voice_ = 255;
    frame(); // one player: the first car is also the last
    EXPECT_FALSE(playing(0));
    default_voice_ = 4;
    set_paused(true);
    spy_calls().clear();
    frame();
    // The whole sound module is checked, so a paused frame does not pass on the option level
    // either.
    EXPECT_TRUE(calls_to(sndm_tag).empty());
    set_paused(false);
    // The car has not moved since the refusal, so the retry depends on its being inside, not on
    // its crossing the radius again.
    frame();
    EXPECT_TRUE(playing(0));
    place(0, 0.0f, 500.0f, 0.0f);
    set_paused(true);
    frame();
    EXPECT_TRUE(playing(0)) << "a playing sound keeps playing through the pause";
    EXPECT_EQ(call_slot(esnd_, esnd::slot::attach, {contexts_[0], 0}).v0, 0u);
}

} // namespace environment_sound_test
