/*
 * Turns the terrain's plain structs into big-endian file bytes. The *_comm_bytes functions append
 * the fields one after another with no alignment gaps, and the *_file functions wrap the result
 * through comm_file. The vertex and code helpers make the packed values that a chunk's pieces
 * hold. The order of the appends is the file format, so moving one shifts what a reader finds
 * after it. Callers keep counts within their field widths, since the casts drop higher bits.
 */
#include "synthetic_rom/terrain_asset_builder.h"

#include <algorithm>

#include "synthetic_rom/big_endian.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace synthetic_rom::terrain {

namespace {

void append_floats(std::vector<uint8_t>& out, std::initializer_list<float> values) {
    for (const float value : values) {
        append_be_f32(out, value);
    }
}

template <size_t N>
void append_floats(std::vector<uint8_t>& out, const std::array<float, N>& values) {
    for (const float value : values) {
        append_be_f32(out, value);
    }
}

template <size_t N>
void append_bytes(std::vector<uint8_t>& out, const std::array<uint8_t, N>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

// Pads before writing, so the chunk's size includes the zero byte. The flat chunk of
// terrain_files.cpp has 20 bytes of header, 16 of triangles, 123 of piece and 16 of sphere: 175,
// which becomes 176.
std::vector<uint8_t> comm_file(uint32_t form_type, std::vector<uint8_t> comm) {
    if (comm.size() % 2 != 0) {
        comm.push_back(0);
    }
    return write_chunk_file(form_type, {{four_cc("COMM"), std::move(comm), false}});
}

TerrainCellLayout cell_at(float x, float y, float z, uint16_t chunk_id) {
    TerrainCellLayout cell;
    cell.present = true;
    cell.cell_to_world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    cell.chunk_id = chunk_id;
    return cell;
}

std::vector<uint8_t> terrain_comm_bytes(const TerrainLayout& blueprint) {
    std::vector<uint8_t> out;
    append_floats(out, blueprint.min);
    append_floats(out, blueprint.max);
    out.push_back(blueprint.cells_x);
    out.push_back(blueprint.cells_y);
    append_floats(out, blueprint.cell_size);
    for (const TerrainCellLayout& cell : blueprint.cells) {
        out.push_back(cell.present ? 1 : 0);
        // An absent cell is its flag byte alone, a present one takes 68 bytes (flag, 64 of matrix,
        // ignored byte, id), so the records have no fixed stride.
        if (!cell.present) {
            continue;
        }
        append_floats(out, cell.cell_to_world);
        out.push_back(cell.ignored);
        append_be16(out, cell.chunk_id);
    }
    append_be16(out, blueprint.raw_enabled);
    append_be16(out, blueprint.raw_id);
    return out;
}

std::vector<uint8_t> terrain_file(const TerrainLayout& blueprint) {
    return comm_file(four_cc("QZTR"), terrain_comm_bytes(blueprint));
}

Vertex vertex(int16_t x, int16_t y, int16_t z, int16_t s, int16_t t, uint32_t rgba) {
    std::vector<uint8_t> out;
    append_be16(out, static_cast<uint16_t>(x));
    append_be16(out, static_cast<uint16_t>(y));
    append_be16(out, static_cast<uint16_t>(z));
    // This zero halfword brings the record to 6 + 2 + 4 + 4 = 16 bytes, exactly what the copy into
    // Vertex needs.
    append_be16(out, 0);
    append_be16(out, static_cast<uint16_t>(s));
    append_be16(out, static_cast<uint16_t>(t));
    append_be32(out, rgba);
    Vertex v{};
    std::copy(out.begin(), out.end(), v.begin());
    return v;
}

TriangleCode triangle_code(uint32_t a, uint32_t b, uint32_t c) {
    // Five bits per slot, so slots run from 0 to 31. Slots 0, 2 and 3 give 0x8000 | 0x40 | 3 =
    // 0x8043.
    return {static_cast<uint16_t>(0x8000u | (a & 0x1F) << 10 | (b & 0x1F) << 5 | (c & 0x1F)), 0};
}

TriangleCode vertex_load(uint32_t start, uint32_t count, uint32_t slot) {
    // Stored less one so that 32 fits in five bits: the upper two go to bits 13 and 14 of the
    // code, the lower three to the top of the byte, and bit 15 stays clear to mark a load. Four
    // vertices into slot 0 give n = 3 and byte 0x60; a count of 32 from vertex 0 gives code 0x6000
    // and byte 0xE0.
    const uint32_t n = count - 1;
    return {static_cast<uint16_t>((start & 0x1FFF) | (n & 0x18) << 10),
            static_cast<uint8_t>((n & 0x7) << 5 | (slot & 0x1F))};
}

// Two triangles in a row share one command; pending means the first of a pair still waits for its
// partner. A load and two triangles make 1 + 1 + 1 = 3.
uint16_t commands_of(const std::vector<TriangleCode>& codes) {
    uint32_t commands = 0;
    bool pending = false;
    for (const TriangleCode& code : codes) {
        if ((code.code & 0x8000) != 0) {
            commands += pending ? 1 : 0;
            pending = !pending;
        } else {
            // A load breaks the pairing, so a lone triangle before it costs its own command:
            // triangle, load, triangle makes 4 with the end.
            commands += (pending ? 1 : 0) + 1;
            pending = false;
        }
    }
    return static_cast<uint16_t>(commands + (pending ? 1 : 0) + 1);
}

std::vector<uint8_t> chunk_comm_bytes(const ChunkLayout& blueprint) {
    uint32_t vertex_count = blueprint.vertex_count;
    // Only zero asks for the sum; another value is written as it stands, even if the pieces
    // disagree.
    if (vertex_count == 0) {
        for (const ChunkPieceLayout& piece : blueprint.pieces) {
            vertex_count += static_cast<uint32_t>(piece.vertices.size());
        }
    }
    std::vector<uint8_t> out;
    append_be16(out, static_cast<uint16_t>(vertex_count));
    append_be16(out, static_cast<uint16_t>(blueprint.triangles.size()));
    append_be16(out, static_cast<uint16_t>(blueprint.placements.size()));
    append_be16(out, static_cast<uint16_t>(blueprint.pieces.size()));
    append_floats(out, {blueprint.scale_xy, blueprint.scale_z, blueprint.third});
    for (const auto& triangle : blueprint.triangles) {
        for (const uint16_t value : triangle) {
            append_be16(out, value);
        }
    }
    for (const ChunkPlacementLayout& placement : blueprint.placements) {
        out.push_back(static_cast<uint8_t>(placement.part_matrices.size()));
        for (const auto& matrix : placement.part_matrices) {
            append_bytes(out, matrix);
        }
        append_be16(out, placement.model_id);
        append_floats(out, placement.sphere);
        append_be16(out, placement.sub_cell_mask);
        append_be16(out, placement.word_1a);
    }
    for (const ChunkPieceLayout& piece : blueprint.pieces) {
        append_be32(out, piece.surface);
        for (const uint32_t word : piece.light_words) {
            append_be32(out, word);
        }
        append_be16(out, static_cast<uint16_t>(piece.vertices.size()));
        // word_12 comes before word_10 in the file, so the names do not give the order.
        append_be16(out, piece.word_12);
        append_be16(out, piece.word_10);
        append_be16(out, piece.word_14);
        append_be16(out, static_cast<uint16_t>(piece.codes.size()));
        append_be16(out, piece.list_capacity != 0 ? piece.list_capacity : commands_of(piece.codes));
        for (const Vertex& v : piece.vertices) {
            append_bytes(out, v);
        }
        for (const TriangleCode& code : piece.codes) {
            append_be16(out, code.code);
            // Triangles take two bytes and loads three, so a reader must test bit 15 of one code
            // to find the next.
            if ((code.code & 0x8000) == 0) {
                out.push_back(code.load_byte);
            }
        }
        append_be16(out, piece.first_triangle);
        append_be16(out, piece.triangle_count);
        append_be16(out, piece.sub_cell_mask);
        append_be16(out, piece.word_20);
        append_floats(out, piece.sphere);
    }
    append_floats(out, blueprint.sphere);
    return out;
}

std::vector<uint8_t> chunk_file(const ChunkLayout& blueprint) {
    return comm_file(four_cc("QZCT"), chunk_comm_bytes(blueprint));
}

std::vector<uint8_t> companion_comm_bytes(const CompanionLayout& blueprint) {
    std::vector<uint8_t> out;
    append_be32(out, blueprint.header);
    append_be16(out, static_cast<uint16_t>(blueprint.cell_count));
    append_be16(out, static_cast<uint16_t>(blueprint.first_cell));
    append_be16(out, static_cast<uint16_t>(blueprint.end_cell));
    for (const CompanionCell& cell : blueprint.cells) {
        // Written as given, not counted from slices: the two must agree for a reader to find the
        // next cell.
        append_be16(out, cell.slice_count);
        for (const CompanionSlice& slice : cell.slices) {
            append_bytes(out, slice);
        }
    }
    return out;
}

std::vector<uint8_t> companion_file(const CompanionLayout& blueprint) {
    return comm_file(companion_form_type, companion_comm_bytes(blueprint));
}

} // namespace synthetic_rom::terrain
