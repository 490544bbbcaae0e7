/*
 * Serialises a model description into the byte layout of a model file. model_chunk_data first
 * walks all the materials for the totals, because these stand in the header ahead of the levels,
 * and then writes header, levels, parts, materials and matrices in one pass. Counts go through
 * optional overrides, while the items written always come from the vectors, so an override changes
 * what the file claims and not what it holds. write_model_file wraps the result in a chunk file.
 */
#include "synthetic_rom/model_asset_builder.h"

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom {

namespace {

// An override here also enters the model's vertex total, since the sum in model_chunk_data uses
// this function.
uint16_t vertex_count_of(const ModelMaterial& material) {
    return material.vertex_count.value_or(static_cast<uint16_t>(material.vertices.size()));
}

uint16_t capacity_of(const ModelMaterial& material) {
    return material.capacity.value_or(expanded_command_count(material.words));
}

template <typename Visit>
void for_each_material(const ModelAsset& model, Visit visit) {
    for (const ModelLevel& level : model.levels) {
        for (const ModelPart& part : level.parts) {
            for (const ModelMaterial& material : part.materials) {
                visit(material);
            }
        }
    }
}

// The fixed part is 28 bytes: four words and six halfwords. The 16-byte vertices follow, then the
// packed words.
void append_material(std::vector<uint8_t>& out, const ModelMaterial& material) {
    append_be32(out, material.state);
    append_be32(out, material.ambient);
    append_be32(out, material.directional);
    append_be32(out, material.ambient_base);
    append_be16(out, vertex_count_of(material));
    append_be16(out, material.count_a);
    append_be16(out, material.count_b);
    append_be16(out, material.count_c);
    append_be16(out, material.word_count.value_or(static_cast<uint16_t>(material.words.size())));
    append_be16(out, capacity_of(material));
    for (const auto& vertex : material.vertices) {
        out.insert(out.end(), vertex.begin(), vertex.end());
    }
    // A triangle takes two bytes and a vertex load three, with no padding between them, so later
    // items may start at odd offsets.
    for (const PackedModelWord& word : material.words) {
        append_be16(out, word.word);
        if (word.byte) {
            out.push_back(*word.byte);
        }
    }
}

} // namespace

// The top bit marks a triangle and each slot has five bits, so slots 0, 1, 2 give 0x8022. A slot
// above 31 loses its upper bits.
PackedModelWord packed_triangle(uint32_t a, uint32_t b, uint32_t c) {
    return {static_cast<uint16_t>(0x8000u | (a & 0x1Fu) << 10 | (b & 0x1Fu) << 5 | (c & 0x1Fu)), std::nullopt};
}

// Count minus 1 is split: its upper two bits go to bits 13 and 14 of the word, its lower three to
// the top of the byte. A load of 24 from index 0 into slot 0 gives 0x4000 and 0xE0. The top bit
// stays clear, which tells it from a triangle. The index has 13 bits, and the count must be at
// least 1.
PackedModelWord packed_vertex_load(uint32_t index, uint32_t count, uint32_t slot) {
    const uint32_t less = count - 1;
    return {static_cast<uint16_t>((index & 0x1FFFu) | ((less >> 3) & 3u) << 13),
            static_cast<uint8_t>((less & 7u) << 5 | (slot & 0x1Fu))};
}

// Two triangles in a row share one command, and a load breaks the pairing. A load and three
// triangles count 4: the end, the load, a pair and a single triangle.
uint16_t expanded_command_count(const std::vector<PackedModelWord>& words) {
    uint16_t commands = 1;
    bool pending = false;
    for (const PackedModelWord& word : words) {
        if ((word.word & 0x8000u) != 0) {
            commands += pending ? 1 : 0;
            pending = !pending;
        } else {
            // A triangle still waiting for a partner needs a command of its own before the load,
            // hence 2.
            commands += pending ? 2 : 1;
            pending = false;
        }
    }
    return static_cast<uint16_t>(commands + (pending ? 1 : 0));
}

std::vector<uint8_t> model_chunk_data(const ModelAsset& model) {
    uint32_t vertices = 0;
    uint32_t materials = 0;
    uint32_t commands = 0;
    for_each_material(model, [&](const ModelMaterial& material) {
        vertices += vertex_count_of(material);
        materials += 1;
        commands += capacity_of(material);
    });
    // The header is ten bytes. Its totals are cut to 16 bits and its level and matrix counts to 8.
    std::vector<uint8_t> out;
    out.push_back(model.level_count.value_or(static_cast<uint8_t>(model.levels.size())));
    out.push_back(model.matrix_count.value_or(static_cast<uint8_t>(model.matrices.size())));
    out.push_back(static_cast<uint8_t>(model.flags | (model.extra ? 0x80 : 0)));
    out.push_back(model.near_levels);
    append_be16(out, model.vertex_total.value_or(static_cast<uint16_t>(vertices)));
    append_be16(out, model.material_total.value_or(static_cast<uint16_t>(materials)));
    append_be16(out, model.command_total.value_or(static_cast<uint16_t>(commands)));
    // The extra record is 47 bytes, an odd length, so the floats after it are not aligned.
    if (model.extra) {
        for (const uint32_t word : model.extra->words) {
            append_be32(out, word);
        }
        for (const int16_t id : model.extra->ids) {
            append_be16(out, static_cast<uint16_t>(id));
        }
        out.push_back(model.extra->final_byte);
    }
    append_be_f32(out, model.radius);
    append_be_f32(out, model.bounds_scale);
    append_be_f32(out, model.colour_weight);
    for (const ModelLevel& level : model.levels) {
        // Part counts, like the material counts below, have no override and are cut to one byte,
        // so a level can state at most 255 parts.
        out.push_back(static_cast<uint8_t>(level.parts.size()));
        out.push_back(level.facing);
        append_be_f32(out, level.distance);
        for (const ModelPart& part : level.parts) {
            out.push_back(part.joint);
            out.push_back(part.depth);
            out.push_back(part.flags);
            for (const float value : part.box) {
                append_be_f32(out, value);
            }
            append_be16(out, part.unused);
            out.push_back(static_cast<uint8_t>(part.materials.size()));
            for (const ModelMaterial& material : part.materials) {
                append_material(out, material);
            }
        }
    }
    for (const auto& matrix : model.matrices) {
        for (const float value : matrix) {
            append_be_f32(out, value);
        }
    }
    return out;
}

std::vector<uint8_t> write_model_file(const ModelAsset& model, bool packed) {
    std::vector<uint8_t> data = model_chunk_data(model);
    // Only data stored unpacked is padded; data to be packed is passed on at its exact length.
    if (data.size() % 2 != 0 && !packed) {
        data.push_back(0);
    }
    return write_chunk_file(four_cc("QZMD"), {{four_cc("COMM"), std::move(data), packed}});
}

} // namespace synthetic_rom
