#pragma once
// A world for the dynamics module udyn: the engine world with udyn's file from the
// synthetic image (its deliberately unusual constants), FVEC, QUAT, MATH, ISCT and QERY
// from the image, spies in the slots of isct, DOBJ, TERR and MODL (whose answers a test
// gives), and FMTX's spy doing the copies, transposes, identities, products, rigid
// inverses, transforms and turns about a point the module asks of it as the float matrix module computes them.
// A fixture may put a probe that logs its calls in place of any of the module's routines,
// at its offset, to see how its callers call it. Each load puts the module at a new address.
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/kit/guest_record.h"

namespace engine_test {

namespace udyn = game::engine::dynamics;

/// One call that reached a probe standing in for a udyn routine.
struct OwnCall {
    uint32_t offset;
    std::array<uint32_t, 4> words; // a0-a3

    uint32_t word(size_t n) const { return words.at(n); }
    std::array<uint32_t, 4> registers() const { return words; }
};

std::vector<OwnCall>& own_calls();

/// What a stand-in does besides logging (by routine offset).
std::map<uint32_t, SpyBehaviour>& own_behaviours();

class DynamicsWorld : public EngineWorld {
protected:
    /// `extra_spies`: tags besides isct, DOBJ, TERR and MODL whose modules spies stand in
    /// for; `probed`: offsets of the module's routines that logging stand-ins replace.
    explicit DynamicsWorld(std::set<uint32_t> extra_spies = {}, const std::set<uint32_t>& probed = {});

    void SetUp() override;
    void TearDown() override;

    /// Loads the module (alloc'ing a little first, so every load lands elsewhere); its
    /// export table is `block_`.
    void load_module();
    void unload_module() { release(udyn::module.tag()); }
    uint32_t image() const { return image_of(udyn::module.tag(), block_); }
    /// The module's cells in its image as loaded now.
    game::kit::GuestRecord cells() { return {rdram(), image()}; }
    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    /// The module file's constants as the image carries them.
    double image_double(uint32_t offset) const;
    float image_float(uint32_t offset) const { return std::bit_cast<float>(image_word(udyn::module.tag(), offset)); }

    game::kit::CallResult slot(uint32_t s, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, s, words);
    }
    /// One of the module's routines by its offset (exported or not).
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {});

    /// The calls that reached the stand-in at `offset`.
    std::vector<OwnCall> own_calls_to(uint32_t offset) const;
    /// The offsets of the stand-ins reached, in call order.
    std::vector<uint32_t> own_call_order() const;

    /// Heap memory filled with zero bytes, for a test's records.
    uint32_t zeroed(uint32_t bytes);
    uint32_t new_vector(std::initializer_list<float> v);
    uint32_t new_matrix(const std::vector<float>& rows);
    std::vector<float> matrix_at(uint32_t address) { return floats_at(address, 16); }

    uint32_t block_ = 0;
};

/// Poses as row-major 4x4 matrices: the identity, one moved by (x, y, z), and one turned
/// about z by the angle whose sine and cosine are given, at (x, y, z).
std::vector<float> identity_pose();
std::vector<float> moved_pose(float x, float y, float z);
std::vector<float> turned_pose(float sine, float cosine, float x, float y, float z);

} // namespace engine_test
