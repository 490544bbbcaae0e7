// QZPX as the asset directory uses it: trail and path files written by the image's
// builder, loaded into the effect, its emitters and consecutive table entries (with the
// values the loader gives them and its module constants), the table compacted again when
// an effect unloads, and files the loader refuses with the heap and the table as they were.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "effects_world.h"

namespace engine_test {
namespace particle_effect_asset_test {
namespace {

// A small trail effect whose values differ from one another, so that a field loaded from the wrong
// place shows up in the checks. The callers choose the emitter count and the id and change single
// fields for special cases.
particles::ParticleEffectFile trail(int32_t emitters, int32_t id) {
    particles::ParticleEffectFile f;
    f.description.emitter_count = emitters;
    f.description.trail_points = 8;
    f.description.particle_count = 6;
    f.description.width_factor = 0.125f;
    f.description.length_factor = 2.5f;
    f.description.spread = 1.75f;
    f.description.drift[2] = 0.5f;
    f.id = id;
    return f;
}

// A path effect with two emitters and exactly as many keys as its header and period call for. The
// refusal tests start from such a matching file and break one thing.
particles::ParticleEffectFile path(int32_t type, int32_t particles_per_frame, float period, float duration) {
    particles::ParticleEffectFile f;
    f.description.mode = 0;
    f.description.emitter_count = 2;
    f.description.duration = duration;
    f.header = particles::PathHeader{particles_per_frame, period, 0, 4.0f, type, 0};
    // 1 / 4.0 key frames a unit over the period: frames 0 .. trunc(0.25 period) + 1.
    const int32_t frames = static_cast<int32_t>(0.25f * period) + 2;
    // The type is also the number of 16-bit values in one key. A period of 2.5 gives trunc(0.625)
    // + 2 = 2 frames, so 16 particles of type 9 need 2 x 16 x 9 = 288 values.
    f.header->key_count = frames * particles_per_frame * type;
    // One value throughout, so a test can recognise the key data by reading its first element.
    f.keys = std::vector<int16_t>(static_cast<size_t>(f.header->key_count), 7);
    f.id = 9;
    return f;
}

// Each effect is acquired by its position in effect_files_, which is not the id stored inside the
// file: position 0 holds the trail with id 4. New files belong at the end, or the numbers in the
// tests shift.
class ParticleEffectAssets : public EffectsWorld {
protected:
    void SetUp() override {
        particles::ParticleEffectFile textured = trail(1, 12);
        textured.description.texture_mode = 2;
        textured.texture = 37;
        particles::ParticleEffectFile flat = trail(1, 13);
        // The low 16 bits are 0 while the word itself is not, which shows that the loader looks at
        // the low half alone.
        flat.description.orientation = 0x00010000;
        // The list has to be filled before the base SetUp, which builds the asset directory from
        // it.
        effect_files_ = {particles::particle_effect_file(trail(3, 4)),
                         particles::particle_effect_file(trail(2, 5)),
                         particles::particle_effect_file(path(9, 16, 2.5f, 0.0f)),
                         particles::particle_effect_file(path(8, 4, 2.5f, 1.0f)),
                         particles::particle_effect_file(textured),
                         particles::particle_effect_file(flat),
                         particles::particle_effect_file(trail(200, 6))};
        EffectsWorld::SetUp();
        // The particle module owns the table that loaded effects are entered in, so it is acquired
        // before the asset type.
        ASSERT_NE(load_particles(), 0u);
        ASSERT_NE(acquire(qzpx_tag), 0u);
    }

    /// `n` entries of a stand-in effect, as if earlier loads had left them.
    void occupy(int32_t n) {
        // All the entries share one block, which is enough because the tests only compare its
        // address.
        const uint32_t stand_in = alloc(upfx::effect::size);
        for (int32_t i = 0; i < n; ++i) {
            entry(i).set_u32(upfx::entry::effect, stand_in);
        }
        // The count must agree with the entries just filled, as the next load appends its emitters
        // from here.
        cells().set_s32(upfx::state::in_use, n);
        stand_in_ = stand_in;
    }
    uint32_t stand_in_ = 0;
};

TEST_F(ParticleEffectAssets, ATrailsRecordsHoldTheFileAndTheLoadersValues) {
    const uint32_t effect = acquire_effect(0);
    ASSERT_NE(effect, 0u);
    ASSERT_EQ(in_use(), 3);
    const GuestRecord e = record(effect);
    EXPECT_EQ(e.s16(upfx::effect::emitter_count), 3);
    // The id from the file, not the asset id 0 that the effect was acquired by.
    EXPECT_EQ(e.s16(upfx::effect::id), 4);
    EXPECT_EQ(e.s16(upfx::effect::kind), 1);
    EXPECT_EQ(e.u32(upfx::effect::mode_set), 0x00A00000u);
    EXPECT_EQ(e.u32(upfx::effect::mode_clear), 0x1F560000u);
    EXPECT_EQ(e.s16(upfx::effect::particle_count), 6);
    EXPECT_EQ(e.s16(upfx::effect::geometry_scale), 20);
    EXPECT_EQ(e.s16(upfx::effect::colour_mode), 3);
    EXPECT_EQ(e.f32(upfx::effect::radius_factor), 1.0f);
    EXPECT_EQ(e.f32(upfx::effect::radius), 0.5f);
    EXPECT_EQ(e.u32(upfx::effect::path), 0u);
    const GuestRecord s = spawn_of(0);
    EXPECT_EQ(s.s16(upfx::spawn::point_count), 8);
    EXPECT_EQ(s.s16(upfx::spawn::widths_in_use), 4);
    // The factors are stored as whole hundredths with the rest cut off: 0.125 becomes 12, not 13,
    // and 2.5 becomes 250.
    EXPECT_EQ(s.s16(upfx::spawn::width_factor), 12);
    EXPECT_EQ(s.s16(upfx::spawn::length_factor), 250);
    EXPECT_EQ(s.f32(upfx::spawn::spread), 1.75f);
    // The widths' first four come from the module's data.
    EXPECT_EQ(floats_at(s.u32(upfx::spawn::widths), 4), (std::vector<float>{1.5f, 1.25f, 0.75f, 0.5f}));
    // One effect fills as many consecutive entries as it has emitters, each pointing to the same
    // effect but to an emitter record of its own.
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("emitter " + std::to_string(i));
        EXPECT_EQ(entry(i).u32(upfx::entry::effect), effect);
        const GuestRecord m = emitter_of(i);
        EXPECT_EQ(m.f32(upfx::emitter::start_time), -7.5f);
        EXPECT_EQ(m.f32(upfx::emitter::duration), 4.0f);
        EXPECT_EQ(m.s16(upfx::emitter::count2), -1);
        EXPECT_EQ(m.f32(upfx::emitter::phase_step), 0.5f);
        EXPECT_EQ(m.s16(upfx::emitter::sequence_player), 255);
        EXPECT_EQ(m.s16(upfx::emitter::texture), 0xFFF);
        EXPECT_EQ(m.f32(upfx::emitter::far_distance), 300.0f);
        EXPECT_EQ(m.f32(upfx::emitter::alpha_factor), 1.0f);
        // The drift is the file's own value, while most of its neighbours here are starting values
        // from the loader.
        EXPECT_EQ(m.f32(upfx::emitter::drift + 8), 0.5f);
        EXPECT_EQ(m.f32(upfx::emitter::world), 1.0f);
        EXPECT_NE(entry(i).u32(upfx::entry::points), 0u);
    }
}

TEST_F(ParticleEffectAssets, PathHeadersGiveDurationsAndPointBuffersByType) {
    const uint32_t with_points = acquire_effect(2);
    ASSERT_NE(with_points, 0u);
    // The header's 4.0 is stored as its reciprocal, the number of key frames per unit of time.
    EXPECT_EQ(path_of(0).f32(upfx::path::key_rate), 0.25f);
    EXPECT_EQ(path_of(0).s16(upfx::path::type), 9);
    EXPECT_EQ(path_of(0).f32(upfx::path::period), 2.5f);
    // Duration 0.0 takes the period; a point buffer per emitter of 16 points.
    EXPECT_EQ(emitter_of(0).f32(upfx::emitter::duration), 2.5f);
    EXPECT_NE(entry(0).u32(upfx::entry::points), 0u);
    // For a path the count comes from the header's particles per frame.
    EXPECT_EQ(record(with_points).s16(upfx::effect::particle_count), 16);
    EXPECT_EQ(record(record(with_points).u32(upfx::effect::keys)).s16(0), 7);
    const uint32_t without = acquire_effect(3);
    ASSERT_NE(without, 0u);
    // The first path took entries 0 and 1 with its two emitters, so this effect begins at entry 2.
    // Its duration of 1.0 is not zero and is kept, although the period is 2.5.
    EXPECT_EQ(emitter_of(2).f32(upfx::emitter::duration), 1.0f);
    // Type 8 gets no point buffer, unlike type 9 above.
    EXPECT_EQ(entry(2).u32(upfx::entry::points), 0u);
}

TEST_F(ParticleEffectAssets, TheTextureChunkAndTheOrientationShapeTheKeysSent) {
    ASSERT_NE(acquire_effect(4), 0u);
    // A sequence (mode 2): options 2 and a player of the sequence module.
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::sequence_options), 2);
    // The player is the one the sequence spy hands out, next_player_, in place of the 255 an
    // emitter without a sequence keeps.
    EXPECT_EQ(emitter_of(0).s16(upfx::emitter::sequence_player), 3);
    const auto starts = calls_to(four_cc("TSEQ"), game::engine::texture_sequences::slot::start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].word(1), 37u);
    ASSERT_NE(acquire_effect(5), 0u);
    // Low 16 bits of the orientation 0: the length key receives 1.0.
    EXPECT_EQ(spawn_of(1).s16(upfx::spawn::length_factor), 100);
}

TEST_F(ParticleEffectAssets, UnloadingCompactsTheTableBehindTheEffect) {
    // Entries in front of both effects show that unloading moves only what lies behind the gap.
    occupy(10);
    ASSERT_NE(acquire_effect(0), 0u);
    ASSERT_EQ(in_use(), 13);
    ASSERT_NE(acquire_effect(1), 0u);
    ASSERT_EQ(in_use(), 15);
    // Remembered before the release, because entries 13 and 14 then move down by three, to 10 and
    // 11.
    const uint32_t second = entry(13).u32(upfx::entry::effect);
    const uint32_t moved_emitter = entry(14).u32(upfx::entry::emitter);
    release_effect(0);
    EXPECT_EQ(in_use(), 12);
    EXPECT_EQ(entry(10).u32(upfx::entry::effect), second);
    EXPECT_EQ(entry(11).u32(upfx::entry::emitter), moved_emitter);
    EXPECT_EQ(entry(9).u32(upfx::entry::effect), stand_in_);
}

TEST_F(ParticleEffectAssets, UnloadingTheOnlyEffectLeavesAnEmptyTableAndTheHeapAsItWas) {
    // Taken after SetUp, so the memory of the modules themselves does not count, only what the
    // load and the release leave behind.
    const uint32_t before = free_total();
    ASSERT_NE(acquire_effect(1), 0u);
    release_effect(1);
    EXPECT_EQ(in_use(), 0);
    EXPECT_EQ(free_total(), before);
}

TEST_F(ParticleEffectAssets, AnEffectThatDoesNotFitTheTableIsRefusedWithTheHeapAndTableAsTheyWere) {
    // The table holds 256 entries. Three emitters would need 257, and the effect must be refused
    // whole rather than entered in part.
    occupy(254);
    const uint32_t before = free_total();
    EXPECT_EQ(acquire_effect(0), 0u);
    EXPECT_EQ(in_use(), 254);
    EXPECT_EQ(free_total(), before);
    // The first free entry is still empty, so the loader wrote nothing there before giving up.
    EXPECT_EQ(entry(254).u32(upfx::entry::effect), 0u);
    EXPECT_NE(acquire_effect(1), 0u) << "two emitters fit the last two entries";
    EXPECT_EQ(in_use(), 256);
}

/// Files the loader refuses, each with the heap and the table as they were.
struct Corrupt {
    const char* why;
    std::vector<uint8_t> file;
};

// Each case starts from a file that is well formed and changes one thing, so that a refusal can be
// put down to that change. Cases about single fields go through with, those about whole chunks
// edit the chunk list.
std::vector<Corrupt> corrupt_files() {
    namespace p = particles;
    // The file comes in by value, so the change cannot leak into another case.
    const auto with = [](p::ParticleEffectFile f, auto change) {
        change(f);
        return p::particle_effect_file(f);
    };
    std::vector<synthetic_rom::Chunk> short_comm = p::effect_chunks(trail(1, 1));
    short_comm[0].data.resize(0x68);
    std::vector<synthetic_rom::Chunk> no_comm = p::effect_chunks(path(8, 2, 2.0f, 1.0f));
    // The description is the first chunk, followed for a path by the header and then the keys; the
    // swap and the emptied chunks below count on this order.
    no_comm.erase(no_comm.begin());
    std::vector<synthetic_rom::Chunk> keys_first = p::effect_chunks(path(8, 2, 2.0f, 1.0f));
    std::swap(keys_first[1], keys_first[2]);
    std::vector<synthetic_rom::Chunk> two_comm = p::effect_chunks(trail(1, 1));
    two_comm.push_back(two_comm[0]);
    // Empty chunks come without a buffer: the header's, the keys' and the description's.
    const auto emptied = [](std::vector<synthetic_rom::Chunk> chunks, size_t k) {
        // The chunk stays in the file with its tag but holds no bytes, which is a different case
        // from leaving it out.
        chunks[k].data.clear();
        return p::particle_effect_file(chunks);
    };
    const std::vector<synthetic_rom::Chunk> path_chunks = p::effect_chunks(path(8, 2, 2.0f, 1.0f));
    return {
        {"a 'COMM' cut short", p::particle_effect_file(short_comm)},
        {"no 'COMM'", p::particle_effect_file(no_comm)},
        {"keys before their header", p::particle_effect_file(keys_first)},
        {"two 'COMM' chunks", p::particle_effect_file(two_comm)},
        {"an empty 'COMM'", emptied(path_chunks, 0)},
        {"an empty 'PHDR'", emptied(path_chunks, 1)},
        {"an empty 'PDAT'", emptied(path_chunks, 2)},
        {"mode 2", with(trail(1, 1), [](auto& f) { f.description.mode = 2; })},
        {"no emitters", with(trail(1, 1), [](auto& f) { f.description.emitter_count = 0; })},
        {"257 emitters", with(trail(1, 1), [](auto& f) { f.description.emitter_count = 257; })},
        {"three trail points", with(trail(1, 1), [](auto& f) { f.description.trail_points = 3; })},
        {"a path without its header", with(path(8, 2, 2.0f, 1.0f), [](auto& f) { f.header.reset(); })},
        {"a path without its keys", with(path(8, 2, 2.0f, 1.0f), [](auto& f) { f.keys.reset(); })},
        {"a path header in a trail", with(trail(1, 1), [](auto& f) { f.header = p::PathHeader{}; })},
        {"path type 7", with(path(8, 2, 2.0f, 1.0f), [](auto& f) { f.header->type = 7; })},
        {"keys fewer than the header counts",
         with(path(8, 2, 2.0f, 1.0f), [](auto& f) { f.keys->resize(f.keys->size() - 2); })},
        {"keys too few for the cycle", with(path(8, 2, 2.0f, 1.0f), [](auto& f) { f.header->period = 12.0f; })},
        {"a path-effect id cut short", with(trail(1, 1), [](auto& f) { f.id.reset(); }) /* replaced below */},
    };
}

class RefusedParticleEffects : public EffectsWorld {
protected:
    void SetUp() override {
        corrupt_ = corrupt_files();
        // The last case: a 'PIID' of two bytes.
        std::vector<synthetic_rom::Chunk> chunks = particles::effect_chunks(trail(1, 1));
        chunks.push_back({four_cc("PIID"), {0, 1}, false});
        // Relies on the shortened id being the last entry in the list. A case added after it would
        // have its own file overwritten here.
        corrupt_.back().file = particles::particle_effect_file(chunks);
        // The position in the list becomes the asset id, so the test can find the reason for each
        // id.
        for (const Corrupt& c : corrupt_) {
            effect_files_.emplace_back(c.file);
        }
        EffectsWorld::SetUp();
        ASSERT_NE(load_particles(), 0u);
        ASSERT_NE(acquire(qzpx_tag), 0u);
    }
    std::vector<Corrupt> corrupt_;
};

TEST_F(RefusedParticleEffects, EachLeavesTheHeapAndTheTableAsTheyWere) {
    for (uint32_t id = 0; id < corrupt_.size(); ++id) {
        SCOPED_TRACE(corrupt_[id].why);
        const uint32_t before = free_total();
        EXPECT_EQ(acquire_effect(id), 0u);
        // Releasing after a refused load must change nothing either, so the checks below cover
        // both calls.
        release_effect(id);
        EXPECT_EQ(in_use(), 0);
        EXPECT_EQ(free_total(), before);
        // The table was empty before each file, so any entry written and not taken back would show
        // at index 0.
        EXPECT_EQ(entry(0).u32(upfx::entry::effect), 0u);
    }
}

} // namespace
} // namespace particle_effect_asset_test
} // namespace engine_test
