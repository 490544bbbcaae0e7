#pragma once
// Particle-effect files ('QZPX'): the effect description ('COMM'), a path's header ('PHDR')
// and keys ('PDAT'), the effect id ('PIID') and the texture ('TEXT'), written as the
// game's loader reads them; and the image's one effect, a smoke trail.
#include <cstdint>
#include <optional>
#include <vector>

#include "synthetic_rom/chunk_file_writer.h"
#include "synthetic_rom/four_cc.h"

namespace synthetic_rom::particles {

constexpr uint32_t particle_asset_type = four_cc("QZPX");
constexpr uint32_t smoke_trail_id = 0;

/// The 'COMM' chunk's words in order.
struct EffectDescription {
    int32_t mode = 1; // 0 path, 1 trail
    int32_t presentation = 0;
    int32_t emitter_count = 1;
    int32_t duration_mode = 0;
    float duration = 4.0f;
    int32_t texture_mode = 0;
    int32_t orientation = 1;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    int32_t fade_out = 0;
    float width_factor = 1.0f;
    float length_factor = 1.0f;
    float spread = 0.0f;
    int32_t particle_count = 4;
    int32_t trail_points = 4;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float trail_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float drift[3] = {0.0f, 0.0f, 0.0f};
};

/// The 'PHDR' chunk.
struct PathHeader {
    int32_t particle_count = 1;
    float period = 1.0f;
    int32_t mode = 1;
    float key_frame_time = 0.25f;
    int32_t type = 8;
    int32_t key_count = 0;
};

struct ParticleEffectFile {
    EffectDescription description;
    std::optional<PathHeader> header;
    std::optional<std::vector<int16_t>> keys; // 'PDAT'
    std::optional<int32_t> id;                // 'PIID'
    std::optional<int32_t> texture;           // 'TEXT'
};

std::vector<uint8_t> description_chunk(const EffectDescription& description);
std::vector<uint8_t> header_chunk(const PathHeader& header);
std::vector<uint8_t> keys_chunk(const std::vector<int16_t>& keys);
/// The chunks in the loader's order: 'COMM', 'PHDR', 'PDAT', 'PIID', 'TEXT'.
std::vector<Chunk> effect_chunks(const ParticleEffectFile& file);
std::vector<uint8_t> particle_effect_file(const ParticleEffectFile& file);
std::vector<uint8_t> particle_effect_file(const std::vector<Chunk>& chunks);

/// The image's effect: a white smoke trail of eight sprites on eight chain points, id 5.
ParticleEffectFile smoke_trail();

/// The effects the car module loads at its entry (surface particles and glow emitters),
/// asset ids 10 to 14, each file's effect id its asset id: small trails whose colours
/// differ, so the colours the car module saves from them tell which is which.
constexpr uint32_t first_car_effect_id = 10;
constexpr uint32_t car_effect_count = 5;
ParticleEffectFile car_effect(uint32_t id);

} // namespace synthetic_rom::particles
