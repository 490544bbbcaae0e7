#pragma once
// A world for the utility module: the engine world with misc loaded from the synthetic
// image (its deliberately odd constants in its data), and the engine modules it calls
// (MATH, FVEC, QUAT and the program's FMTX, or spies in their place) published in their
// words of the main data's module slot table, where misc finds them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "engine_world.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_memory.h"

namespace front_end_test {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
using engine_test::four_cc;
namespace misc = game::front_end::utility;
namespace misc_slot = game::front_end::utility::slot;
namespace misc_state = game::front_end::utility::state;

class UtilityWorld : public engine_test::EngineWorld {
protected:
    /// `spied`: neighbours whose spies take the place of the program's modules. TERR, MODL
    /// and DOBJ stand in only as spies: the program's hang on the render core.
    /// The program's FMTX stands in its place; the graphics manager behind it is a spy.
    explicit UtilityWorld(std::set<uint32_t> spied = {}) : EngineWorld(with_graphics_spy(spied)), spied_(std::move(spied)) {
        use_program_float_matrices();
    }
    static std::set<uint32_t> with_graphics_spy(std::set<uint32_t> spied) {
        spied.insert(four_cc("GMGR"));
        return spied;
    }

    void SetUp() override {
        EngineWorld::SetUp();
        publish_neighbours();
        load();
    }

    /// The neighbours' handles in the main data's slot words: the game module's duty.
    void publish_neighbours() {
        const std::pair<uint32_t, uint32_t> published[] = {
            {four_cc("MATH"), misc::neighbours::scalar_math}, {four_cc("FVEC"), misc::neighbours::vectors},
            {four_cc("FMTX"), misc::neighbours::float_matrices}, {four_cc("QUAT"), misc::neighbours::quaternions},
            {four_cc("TERR"), misc::neighbours::terrain}, {four_cc("MODL"), misc::neighbours::models},
            {four_cc("DOBJ"), misc::neighbours::display_objects}};
        for (const auto& [tag, word] : published) {
            const bool render_core_bound =
                tag == four_cc("TERR") || tag == four_cc("MODL") || tag == four_cc("DOBJ");
            if (render_core_bound && spied_.count(tag) == 0) {
                continue;
            }
            const uint32_t handle = acquire(tag);
            ASSERT_NE(handle, 0u);
            ram.write_u32(word, handle);
        }
    }

    void load() {
        block_ = acquire(misc::module.tag());
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(misc::module.tag(), block_); }

    game::kit::CallResult misc_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    /// A call whose floats lead, placed as a compiled caller places them.
    game::kit::CallResult misc_call(game::kit::GuestCall& call, uint32_t slot) { return call.call_export(block_, slot); }
    float misc_float(uint32_t slot, std::initializer_list<float> floats) {
        game::kit::GuestCall call = caller();
        for (const float f : floats) {
            call.single(f);
        }
        return misc_call(call, slot).f0;
    }

    float data_float(uint32_t cell) { return float_at(image() + cell); }
    double data_double(uint32_t cell) { return std::bit_cast<double>(ram.read_u64(image() + cell)); }
    void set_frame_time(float seconds) { ram.write_u32(misc::frame_time, bits(seconds)); }

    uint32_t vec(std::initializer_list<float> values) {
        const uint32_t v = alloc(static_cast<uint32_t>(4 * values.size() + 8));
        put_floats(v, values);
        return v;
    }

    uint32_t block_ = 0;

private:
    std::set<uint32_t> spied_;
};

} // namespace front_end_test
