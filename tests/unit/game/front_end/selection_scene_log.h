#pragma once
// What the scene tests share: the selection world with a current camera of the test's, the
// preview cars as known handles, and the asset directory's acquire and release and the
// module's own helpers standing in as loggers, so that one spy log gives the whole order of a
// scene handler's calls; and that log compared with the expected calls as far as each one's
// words go.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/car/camera.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/main_segment/asset_directory.h"
#include "selection_world.h"

namespace selection_scene_log {

using namespace selection_test;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace terr_slot = game::engine::terrain::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace tanm_slot = game::engine::texture_scrolling::slot;
namespace camera_record = game::car::camera::record;

inline const uint32_t slct_tag = four_cc("slct");
inline const uint32_t asset_log = four_cc("asst"); // the asset directory's calls in the spy log
// These serve as slot numbers under asset_log, telling an acquire from a release in the log.
constexpr uint32_t acquired = 0, released = 1;
inline const uint32_t qztr = four_cc("QZTR");
inline const uint32_t qzen = four_cc("QZEN");
// SetUp stores this in the camera's channel field, and world_shown and world_given_back expect it
// as the first word of each channel call, so a handler passing a different channel fails the
// comparison.
constexpr uint32_t view_number = 0x17;
constexpr uint32_t first_car = 0x700;

/// References the asset directory's stand-in holds, by (type, id).
inline std::map<std::pair<uint32_t, uint32_t>, int>& references() {
    // A static inside an inline function is one object for the whole program, so each source file
    // that includes this header sees the same tally.
    static std::map<std::pair<uint32_t, uint32_t>, int> r;
    return r;
}
inline void log_call(uint32_t tag, uint32_t slot, std::initializer_list<uint32_t> words) {
    SpyCall call{};
    call.tag = tag;
    call.slot = slot;
    // The copy has no bounds check: callers must not pass more words than SpyCall holds.
    std::copy(words.begin(), words.end(), call.words.begin());
    spy_calls().push_back(call);
}
inline void asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(asset_log, acquired, {a.word(0), a.word(1)});
    ++references()[{a.word(0), a.word(1)}];
    game::kit::return_unsigned(ctx, 0x1000);
}
// A release with no earlier acquire creates its entry at zero and leaves -1. A balanced pair
// leaves an entry of 0, so check the counts rather than whether the map is empty.
inline void asset_release(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(asset_log, released, {a.word(0), a.word(1)});
    --references()[{a.word(0), a.word(1)}];
}
template <uint32_t Offset>
void own_routine(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(slct_tag, Offset, {a.word(0), a.word(1)});
}
/// slct_turnCamera takes floats first: its log holds f12, f14, a2, a3 and the stack word.
inline void turn_routine(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments a(rdram, ctx);
    log_call(slct_tag, slct::slct_turnCamera_offset,
             {bits(a.single(0)), bits(a.single(1)), a.word(2), a.word(3), a.word(4)});
}

/// One expected call: its module, slot and leading words.
struct Call {
    uint32_t tag;
    uint32_t slot;
    // Compared as a prefix: words left out here are not checked, and an empty list accepts any
    // arguments.
    std::vector<uint32_t> words;
};
// Turns a call into text so that a mismatch is readable. The tag's top byte comes first, so
// 0x736C6374 prints as "slct"; std::hex stays in force, so slot 0x1c with words 1 and 0x703 gives
// "slct 1c: 1 703".
inline std::string describe(uint32_t tag, uint32_t slot, const std::vector<uint32_t>& words) {
    std::ostringstream out;
    out << std::string{static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                       static_cast<char>(tag)}
        << " " << std::hex << slot << ":";
    for (const uint32_t w : words) {
        out << " " << w;
    }
    return out.str();
}
// A double argument takes two logged words, high word first: 10.0 is 0x4024000000000000, giving
// 0x40240000 here and 0 from low_word.
inline uint32_t high_word(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value) >> 32);
}
inline uint32_t low_word(double value) {
    return static_cast<uint32_t>(std::bit_cast<uint64_t>(value));
}

class SceneWorld : public SelectionWorld {
protected:
    SceneWorld() {
        main_segment_stand_ins_ = {{game::main_segment::qzAssetAcquire_address, asset_acquire, true},
                                   {game::main_segment::qzAssetRelease_address, asset_release, true}};
        const uint32_t tag = slct::module.tag();
        module_stand_ins_ = {
            {tag, slct::slct_applySoundOptions_offset, own_routine<slct::slct_applySoundOptions_offset>},
            {tag, slct::slct_resetFlagRecords_offset, own_routine<slct::slct_resetFlagRecords_offset>},
            {tag, slct::slct_setCarVisible_offset, own_routine<slct::slct_setCarVisible_offset>},
            {tag, slct::slct_turnCamera_offset, turn_routine}};
    }
    void SetUp() override {
        SelectionWorld::SetUp();
        load();
        camera_ = game::kit::engine_heap_allocate(rdram(), &ctx_, camera_record_bytes);
        game::kit::engine_fill_memory(rdram(), &ctx_, camera_, 0, camera_record_bytes);
        ram.write_u16(camera_ + camera_record::channel, view_number);
        ram.write_u32(cell(slct_state::cameras + 8), camera_);
        // The slot holds the address of an entry in the camera array, not the camera itself, so
        // reaching the record takes two reads.
        ram.write_u32(cell(slct_state::camera_slot), cell(slct_state::cameras + 8));
        for (uint32_t i = 0; i < slct::preview_car_count; ++i) {
            ram.write_u32(cell(slct_state::preview_cars + 4 * i), first_car + i);
        }
        // Clearing comes last so that nothing logged during loading and set-up reaches a test's
        // comparison.
        references().clear();
        spy_calls().clear();
    }

    float image_f32(uint32_t offset) { return float_at(cell(offset)); }
    double image_f64(uint32_t offset) {
        // The word at the lower offset is the high half, as the guest is big-endian.
        return std::bit_cast<double>((uint64_t{ram.read_u32(cell(offset))} << 32) | ram.read_u32(cell(offset + 4)));
    }
    void set_f32(uint32_t offset, float value) { ram.write_u32(cell(offset), bits(value)); }
    int32_t camera_environment() { return static_cast<int32_t>(ram.read_u32(camera_ + camera_record::env_id)); }
    float pivot_height() { return float_at(camera_ + camera_record::pivot_height); }
    uint32_t working() const { return camera_ + camera_record::work_matrix; }
    uint32_t view() const { return camera_ + camera_record::view_matrix; }

    /// The spy log as far as each expected call's words go (all of it when none is expected).
    void expect_calls(const std::vector<Call>& expected) {
        std::vector<std::string> want, got;
        const auto& log = spy_calls();
        // Runs to the longer of the two lists, so a missing or an extra call also makes the
        // vectors differ.
        for (size_t k = 0; k < std::max(expected.size(), log.size()); ++k) {
            if (k < expected.size()) {
                want.push_back(describe(expected[k].tag, expected[k].slot, expected[k].words));
            }
            if (k < log.size()) {
                // Cuts the logged call to the length of its expected partner; a surplus call shows
                // its first four words. An expected call must not list more words than SpyCall
                // stores.
                const size_t taken = k < expected.size() ? expected[k].words.size() : 4;
                got.push_back(describe(log[k].tag, log[k].slot, {log[k].words.begin(), log[k].words.begin() + taken}));
            }
        }
        EXPECT_EQ(got, want);
    }
    /// The matrices the matrix module set to identity, in order.
    std::vector<uint32_t> identities() {
        std::vector<uint32_t> matrices;
        for (const SpyCall& call : calls_to(four_cc("FMTX"), fmtx_slot::identity)) {
            matrices.push_back(call.word(0));
        }
        return matrices;
    }

    static Call own(uint32_t offset, std::vector<uint32_t> words = {}) { return {slct_tag, offset, std::move(words)}; }
    static Call fmtx(uint32_t slot, std::vector<uint32_t> words) { return {four_cc("FMTX"), slot, std::move(words)}; }
    static Call visible(uint32_t i, bool shown) { return own(slct::slct_setCarVisible_offset, {i, shown ? 1u : 0u}); }
    static Call rotate(uint32_t matrix, float radians, char axis) {
        // The axis is compared as its character code, so 'y' is expected as 0x79.
        return fmtx(fmtx_slot::rotate, {matrix, bits(radians), static_cast<uint32_t>(axis)});
    }
    static Call translate(uint32_t matrix, float x, float y, float z) {
        return fmtx(fmtx_slot::translate, {matrix, bits(x), bits(y), bits(z)});
    }
    /// The car module's attribute list of a posed preview car.
    static Call pose(uint32_t i, uint32_t matrix, int32_t variant) {
        // After the car handle come pairs of attribute and value, then a closing 0. Attribute 14
        // takes a double, which must start at an even argument word; the handle, three pairs and
        // the 14 itself fill words 0 to 7, so it lands on 8 without padding.
        return {four_cc("cara"),
                cara_slot::set,
                {first_car + i, 2, 0, 5, 0, 6, 0, 14, high_word(10.0), low_word(10.0), 9, 1, 15, matrix, 8,
                 static_cast<uint32_t>(variant), 0}};
    }
    static std::vector<Call> world_shown(uint32_t terrain, uint32_t environment) {
        return {{asset_log, acquired, {qztr, terrain}},
                {asset_log, acquired, {qzen, environment}},
                {four_cc("TERR"), terr_slot::set_channel_terrain, {view_number, terrain}},
                {four_cc("UENV"), uenv_slot::set_channel_env, {view_number, environment}}};
    }
    // The order is part of the check: sync and clear come before both releases, and the channels
    // are set to ~0u only after them.
    static std::vector<Call> world_given_back(uint32_t terrain, uint32_t environment) {
        return {{four_cc("GMGR"), gmgr_slot::sync, {}},
                {four_cc("TANM"), tanm_slot::clear, {}},
                {asset_log, released, {qztr, terrain}},
                {asset_log, released, {qzen, environment}},
                {four_cc("TERR"), terr_slot::set_channel_terrain, {view_number, ~0u}},
                {four_cc("UENV"), uenv_slot::set_channel_env, {view_number, ~0u}}};
    }
    static void append(std::vector<Call>& to, const std::vector<Call>& more) {
        // The two vectors must be distinct, since inserting a vector's own range into itself is
        // undefined.
        to.insert(to.end(), more.begin(), more.end());
    }

    // Guest address of the camera record, 0 until SetUp allocates it; working() and view() are
    // meaningful only after that.
    uint32_t camera_ = 0;
};

} // namespace selection_scene_log
