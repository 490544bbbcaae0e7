#pragma once
// Model files ('QZMD') from a typed description: levels of parts of materials, each
// material with its vertices and its packed vertex loads and triangles, the optional
// extra record and the part matrices. The totals, counts and capacities are those the
// description implies unless a test sets one (to make a file that lies about itself).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace synthetic_rom {

/// One packed command word, and the byte that follows a vertex load.
struct PackedModelWord {
    uint16_t word;
    std::optional<uint8_t> byte;
};

/// A triangle of vertex buffer slots (0 to 31).
PackedModelWord packed_triangle(uint32_t a, uint32_t b, uint32_t c);
/// A load of `count` (1 to 32) vertices from the material's vertex `index` into `slot`.
PackedModelWord packed_vertex_load(uint32_t index, uint32_t count, uint32_t slot);

struct ModelMaterial {
    uint32_t state = 0xFFF;
    uint32_t ambient = 0; // the light colours in file order
    uint32_t directional = 0;
    uint32_t ambient_base = 0;
    std::vector<std::array<uint8_t, 16>> vertices;
    uint16_t count_a = 0;
    uint16_t count_b = 0;
    uint16_t count_c = 0;
    std::vector<PackedModelWord> words;
    std::optional<uint16_t> vertex_count; // default: vertices.size()
    std::optional<uint16_t> word_count;   // default: words.size()
    std::optional<uint16_t> capacity;     // default: the commands the words expand into
};

struct ModelPart {
    uint8_t joint = 0;
    uint8_t depth = 0;
    uint8_t flags = 0;
    std::array<float, 6> box{};
    uint16_t unused = 0; // the two bytes after the box
    std::vector<ModelMaterial> materials;
};

struct ModelLevel {
    uint8_t facing = 0;
    float distance = 0.0f;
    std::vector<ModelPart> parts;
};

struct ModelExtra {
    std::array<uint32_t, 10> words{};
    std::array<int16_t, 3> ids = {-1, -1, -1};
    uint8_t final_byte = 0;
};

struct ModelAsset {
    uint8_t flags = 0; // bit 7 is set when there is an extra record
    uint8_t near_levels = 0;
    std::optional<ModelExtra> extra;
    float radius = 1.0f;
    float bounds_scale = 1.0f;
    float colour_weight = 0.0f;
    std::vector<ModelLevel> levels;
    std::vector<std::array<float, 16>> matrices;
    std::optional<uint8_t> level_count;   // default: levels.size()
    std::optional<uint8_t> matrix_count;  // default: matrices.size()
    std::optional<uint16_t> vertex_total; // default: every material's vertex count
    std::optional<uint16_t> material_total;
    std::optional<uint16_t> command_total;
};

/// The commands a material's words expand into, the end of the list included.
uint16_t expanded_command_count(const std::vector<PackedModelWord>& words);

/// The 'COMM' chunk's data, exactly as long as its items.
std::vector<uint8_t> model_chunk_data(const ModelAsset& model);

/// The whole file: the 'COMM' chunk (stored packed when `packed`), kept even-sized with
/// a zero byte after the items where needed.
std::vector<uint8_t> write_model_file(const ModelAsset& model, bool packed = false);

} // namespace synthetic_rom
