#pragma once
// A world for the collision-query module isct: the engine world with isct, ISCT, QERY,
// FVEC and MATH from the synthetic image, spies in the slots of DOBJ, TERR, MODL and
// TEXT (whose answers a test gives), and FMTX's copy and point and direction transforms
// done by its spy as the float matrix module computes them.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/collision_query_records.h"
#include "game/kit/guest_record.h"

namespace engine_test {

namespace isct = game::engine::collision_queries;

class CollisionWorld : public EngineWorld {
protected:
    /// `extra_spies`: tags besides DOBJ, TERR, MODL and TEXT whose modules spies stand in for.
    explicit CollisionWorld(std::set<uint32_t> extra_spies = {}) : EngineWorld(with_neighbours(std::move(extra_spies))) {}

    void SetUp() override;

    /// Loads the module; its export table is `block_`.
    void load_module();
    /// The module's cells in its image as loaded now.
    game::kit::GuestRecord cells() { return {rdram(), image_of(isct::module.tag(), block_)}; }
    game::kit::GuestRecord record(uint32_t address) { return {rdram(), address}; }
    /// A word of the module file's data (its constants as the image carries them).
    float image_float(uint32_t offset) { return std::bit_cast<float>(image_word(isct::module.tag(), offset)); }

    game::kit::CallResult slot(uint32_t s, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, s, words);
    }
    uint32_t new_collider() { return slot(isct::slot::collider_create).v0; }
    uint32_t new_shape() { return slot(isct::slot::shape_create).v0; }
    /// A caller's segment record from start B to end A.
    uint32_t new_segment(std::initializer_list<float> start, std::initializer_list<float> end, int32_t flags = 0);
    /// A 4x4 matrix in guest RAM.
    uint32_t new_matrix(const std::vector<float>& rows);

    uint32_t block_ = 0;

private:
    static std::set<uint32_t> with_neighbours(std::set<uint32_t> tags) {
        tags.insert({four_cc("DOBJ"), four_cc("TERR"), four_cc("MODL"), four_cc("TEXT")});
        return tags;
    }
};

/// The identity with a translation row.
std::vector<float> translation_matrix(float x, float y, float z);

} // namespace engine_test
