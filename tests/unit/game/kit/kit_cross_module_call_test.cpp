// A call through a neighbour's export slot reaches the routine that stands at the slot's
// address now, however often the same call was made before: after a mod replaced the
// routine in the function table, after a mod rewrote the slot to point at its own
// routine, and after the neighbour was loaded again at another address. The engine's
// own FVEC and MATH, loaded from the synthetic image: FVEC's normalise takes its root
// from MATH's sqrt slot, so the vector it leaves shows which root it reached.
#include <gtest/gtest.h>

#include <memory>

#include "emulated_ram.h"
#include "engine_stage_boot.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/sections/main_segment_functions.h"
#include "game/sections/program_modules.h"
#include "registered_functions.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/function_lookup.h"
#include "trelic/function_map.h"
#include "trelic/overlays.h"

namespace kit_cross_module_call_test {
namespace {

namespace fvec = game::engine::vectors;
namespace math = game::engine::scalar_math;

/// A mod's root: 4 whatever the argument.
TRELIC_FUNC void mod_root_four(uint8_t* rdram, trelic_context* ctx) {
    game::kit::return_single(ctx, 4.0f);
}

/// Another mod's root: 2 whatever the argument.
TRELIC_FUNC void mod_root_two(uint8_t* rdram, trelic_context* ctx) {
    game::kit::return_single(ctx, 2.0f);
}

constexpr uint32_t vector_in = 0x80600000u;
constexpr uint32_t vector_out = vector_in + 16;
/// Where the slot-rewriting mods placed their routines, where no section lies: in the
/// console's memory, and among the manual patch symbols' addresses past its end.
constexpr uint32_t mod_routine_addresses[] = {0x807F0000u, 0x8F000100u};
/// (3, 0, 4) is 5 long: x comes out as 3 over the root normalise reached.
constexpr float true_root_x = 3.0f / 5.0f;

/// A mod's replacement of the routine at `address` in the function table, for the
/// scope; the routine that stood there is put back afterwards.
class Replaced {
public:
    Replaced(uint32_t address, trelic_func_t* replacement) : address_(address), original_(LOOKUP_FUNC(address)) {
        trelic::overlays::add_loaded_function(address, replacement);
    }
    ~Replaced() { trelic::overlays::add_loaded_function(address_, original_); }
    Replaced(const Replaced&) = delete;
    Replaced& operator=(const Replaced&) = delete;

private:
    uint32_t address_;
    trelic_func_t* original_;
};

class KitCrossModuleCall : public ::testing::Test {
protected:
    void SetUp() override {
        sections_ = test::boot_engine_stage(rdram(), game::sections::program_modules(),
                                            synthetic_rom::build_synthetic_image().bytes);
        game::kit::guest_put_f32(rdram(), vector_in, 3.0f);
        game::kit::guest_put_f32(rdram(), vector_in + 4, 0.0f);
        game::kit::guest_put_f32(rdram(), vector_in + 8, 4.0f);
    }

    uint8_t* rdram() { return ram_.rdram(); }

    /// FVEC's export table; acquiring FVEC acquires MATH for it.
    uint32_t acquire_vectors() { return test::v0(test::call(rdram(), qzModuleAcquire, {game::kit::four_cc("FVEC")})); }
    void release_vectors() { test::call(rdram(), qzModuleRelease, {game::kit::four_cc("FVEC")}); }

    /// MATH's export table, as FVEC's cell holds it now.
    uint32_t math_table() { return fvec::neighbours.handle(rdram(), fvec::state::math_module); }

    /// Normalises the vector `calls` times through FVEC's slot; x of the last result.
    float normalised_x(uint32_t vectors, int calls = 1) {
        for (int i = 0; i < calls; ++i) {
            game::kit::GuestCall(rdram(), &ctx_)
                .word(vector_out)
                .word(vector_in)
                .call_export(vectors, fvec::slot::normalize);
        }
        return game::kit::guest_f32(rdram(), vector_out);
    }

    test::EmulatedRam ram_;
    trelic_context ctx_ = test::make_context();
    std::unique_ptr<game::sections::GameSections> sections_;
};

TEST_F(KitCrossModuleCall, ARoutineAModReplacedOrRewroteIsReachedByTheCallMadeBefore) {
    const uint32_t vectors = acquire_vectors();
    ASSERT_NE(vectors, 0u);
    ASSERT_FLOAT_EQ(normalised_x(vectors, 100), true_root_x);

    // The routine in MATH's sqrt slot replaced in the function table, where it stands.
    const uint32_t root_address = game::kit::export_slot(rdram(), math_table(), math::slot::sqrt);
    ASSERT_EQ(root_address, math::module.address_of(math::qzMathSqrt_offset));
    {
        const Replaced replaced(root_address, mod_root_four);
        EXPECT_FLOAT_EQ(normalised_x(vectors), 3.0f / 4.0f);
    }
    EXPECT_FLOAT_EQ(normalised_x(vectors), true_root_x) << "the module's own root again";

    // The slot itself rewritten to another mod's routine, then put back.
    for (const uint32_t mod_routine_address : mod_routine_addresses) {
        test::RegisteredFunctions mod;
        mod.add(mod_routine_address, mod_root_two);
        game::kit::guest_word(rdram(), math_table() + 4 * math::slot::sqrt) = mod_routine_address;
        EXPECT_FLOAT_EQ(normalised_x(vectors), 3.0f / 2.0f) << std::hex << mod_routine_address;
        game::kit::guest_word(rdram(), math_table() + 4 * math::slot::sqrt) = root_address;
        EXPECT_FLOAT_EQ(normalised_x(vectors), true_root_x);
    }
}

TEST_F(KitCrossModuleCall, ANeighbourLoadedAgainElsewhereIsReachedAtItsNewAddress) {
    const uint32_t first_vectors = acquire_vectors();
    ASSERT_NE(first_vectors, 0u);
    const uint32_t first_math = math::module.base();
    ASSERT_FLOAT_EQ(normalised_x(first_vectors, 100), true_root_x);

    release_vectors();
    // Their old places taken, the next loads go elsewhere.
    ASSERT_NE(test::v0(test::call(rdram(), qzMemAlloc, {0x4000})), 0u);
    const uint32_t vectors = acquire_vectors();
    ASSERT_NE(vectors, 0u);
    const uint32_t math_base = math::module.base();
    ASSERT_NE(math_base, first_math);
    EXPECT_EQ(game::kit::export_slot(rdram(), math_table(), math::slot::sqrt), math_base + math::qzMathSqrt_offset);
    EXPECT_FLOAT_EQ(normalised_x(vectors), true_root_x);

    // A mod's root where MATH stands now is the one reached; its old place is not looked at.
    {
        const Replaced replaced(math_base + math::qzMathSqrt_offset, mod_root_four);
        EXPECT_FLOAT_EQ(normalised_x(vectors), 3.0f / 4.0f);
    }
    const uint32_t old_root = first_math + math::qzMathSqrt_offset;
    ASSERT_EQ(trelic::overlays::detail::function_map.find(old_root), nullptr) << "the unload left it free";
    test::RegisteredFunctions mod;
    mod.add(old_root, mod_root_two);
    EXPECT_FLOAT_EQ(normalised_x(vectors), true_root_x);
}

} // namespace
} // namespace kit_cross_module_call_test
