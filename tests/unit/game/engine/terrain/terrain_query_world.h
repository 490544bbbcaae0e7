#pragma once
// A world for the terrain's queries: the terrain world with FMTX's fixed-point
// conversion, row scaling, multiply and copy done by its spy, MODL's matrix stack kept
// by its spy (pushes multiply onto the top, as MODL does), MODL's part tests logging
// every call with the stack's top matrix and the query tag word, and a model loader
// that builds each model's part list from a host description.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "terrain_world.h"

namespace engine_test {

/// One part of a model's part list: its depth in the hierarchy and its flags.
struct PartLayout {
    uint8_t depth = 0;
    uint8_t flags = 0;
};

/// One call of a MODL part test.
struct PartTestCall {
    uint32_t slot;
    std::array<float, 6> values{}; // point (3), sphere (4) or segment (6)
    std::array<float, 16> top{};   // the matrix at the stack's top
    int32_t stack_index;
    uint32_t matrix;
    uint32_t part;
    uint32_t model;
    uint32_t tag; // the QERY tag word during the call
};

class TerrainQueryWorld : public TerrainWorld {
protected:
    void SetUp() override;

    /// Each model's parts, by 'QZMD' id (set before reinstall()); the flag byte comes from `model_flags`.
    std::vector<std::vector<PartLayout>> model_parts;

    /// The part tests MODL was asked for, in order.
    std::vector<PartTestCall> part_tests;
    /// What MODL's point test answers for a call (default: -1, outside).
    std::function<int32_t(const PartTestCall&)> point_answer;
    /// What MODL's sphere and segment tests do besides logging (default: nothing).
    std::function<void(const PartTestCall&)> sphere_action;
    std::function<void(const PartTestCall&)> segment_action;

    /// MODL's stack as its spy keeps it: the index of the top (-1 empty) and the pushes and pops seen.
    int32_t stack_index = -1;
    uint32_t pushes = 0;
    uint32_t pops = 0;
    static constexpr int32_t stack_capacity = 8;

    uint32_t query_block = 0; // QERY's export table
    uint32_t query_image = 0;
    uint32_t terrain_block = 0;
    uint32_t terrain_image = 0;
    /// Acquires TERR and QERY (TERR first, so QERY is its neighbour) and keeps their places.
    void acquire_terrain_module();
    uint32_t query_cell(uint32_t offset);

private:
    uint32_t stack_storage_ = 0;
};

/// A console fixed-point matrix: the 3x3 part `axes` (rows) and the translation row `t`.
std::array<uint8_t, 64> fixed_matrix(const std::array<float, 9>& axes, const std::array<float, 3>& t);
/// A fixed-point translation.
std::array<uint8_t, 64> fixed_translation(float x, float y, float z);

} // namespace engine_test
