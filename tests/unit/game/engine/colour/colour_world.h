#pragma once
// A world for the colour grading module COLR: its file from the synthetic image (with
// deliberately unusual constants), GMGR standing in as a spy whose wait logs what the
// vertices held at that moment, and the terrain chunk ('QZCT') and model ('QZMD') asset
// types as spies whose load hands out the records a test builds.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine_world.h"
#include "game/engine/colour/colour_grading.h"
#include "game/kit/guest_record.h"

namespace engine_test {

namespace colr = game::engine::colour_grading;

/// A console vertex's flag and colour, as the test writes and reads them.
struct ColourVertex {
    uint16_t flag = 1;
    std::array<uint8_t, 4> rgba = {0, 0, 0, 0xA5};
    bool operator==(const ColourVertex&) const = default;
};

class ColourWorld : public EngineWorld {
protected:
    ColourWorld();

    void SetUp() override;
    std::vector<module_test::AssetFiles> asset_types() const override;

    /// A vertex array on the heap, its positions and texture coordinates filled with a pattern.
    uint32_t make_vertices(const std::vector<ColourVertex>& vertices);
    std::vector<ColourVertex> vertices_at(uint32_t address, uint32_t count);
    /// True when everything but the three colour bytes still holds the pattern.
    bool pattern_kept(uint32_t address, uint32_t count);

    /// A loaded terrain chunk or model of `id` over these vertices, with this colour weight.
    uint32_t load_chunk(uint32_t id, uint32_t vertices, uint16_t count, float weight);
    uint32_t load_model(uint32_t id, uint32_t vertices, uint16_t count, float weight);

    uint32_t load_colr() { return colr_ = acquire(four_cc("COLR")); }
    game::kit::GuestRecord cells() { return {rdram(), image_of(four_cc("COLR"), colr_)}; }
    /// A routine of the loaded COLR by its offset.
    uint32_t routine(uint32_t offset) { return image_of(four_cc("COLR"), colr_) + offset; }
    /// A constant of COLR's image.
    float image_f32(uint32_t offset) const { return std::bit_cast<float>(image_word(four_cc("COLR"), offset)); }
    double image_f64(uint32_t offset) const;

    /// The number of times COLR waited for the graphics task.
    size_t waits() const;
    /// Where a wait looks: the colours at this address and count, kept at each wait.
    uint32_t watched = 0;
    uint32_t watched_count = 0;
    std::vector<std::vector<ColourVertex>> seen_at_wait;

    static constexpr uint32_t asset_ids = 4;
    static constexpr uint32_t chunk_record_bytes = 52;
    static constexpr uint32_t model_record_bytes = 36;

private:
    uint32_t load(uint32_t tag, uint32_t id, uint32_t record);
    std::map<uint32_t, uint32_t> records_by_location_;
    uint32_t colr_ = 0;
};

} // namespace engine_test
