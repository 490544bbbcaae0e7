/*
 * Builds the guest-side data that the colour tests work on and reads it back. Vertices are written
 * with a known pattern around their flag and colour, so that later checks can tell a stray write
 * from a wanted one. Chunk and model records reach the module through the ordinary asset calls:
 * load() files a record under its asset's location, and the spy standing in for the type's load
 * looks it up there. The wait spy copies the watched vertices at the moment of each wait, which
 * lets a test see whether colours changed before or after it.
 */
#include "colour_world.h"

#include "game/kit/guest_arguments.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace engine_test {

namespace colour_world {

std::vector<uint8_t> asset_file(uint32_t type, uint32_t id) {
    return synthetic_rom::write_chunk_file(type, {{four_cc("COMM"), {0, static_cast<uint8_t>(id)}}});
}

/// What a vertex holds outside its colour bytes, so that a change there shows.
uint16_t pattern(uint32_t vertex, uint32_t halfword) {
    // Vertex 2, halfword 4 gives 0x8124, so a value copied from a neighbouring halfword or vertex
    // is noticed as well.
    return static_cast<uint16_t>(0x8100u + 0x10u * vertex + halfword);
}

} // namespace colour_world

ColourWorld::ColourWorld() : EngineWorld({four_cc("GMGR"), four_cc("QZCT"), four_cc("QZMD")}) {}

std::vector<module_test::AssetFiles> ColourWorld::asset_types() const {
    std::vector<module_test::AssetFiles> types;
    for (const uint32_t tag : {four_cc("QZCT"), four_cc("QZMD")}) {
        module_test::AssetFiles files{tag, {}};
        for (uint32_t id = 0; id < asset_ids; ++id) {
            files.files.push_back(colour_world::asset_file(tag, id));
        }
        types.push_back(files);
    }
    return types;
}

void ColourWorld::SetUp() {
    EngineWorld::SetUp();
    auto& behave = spy_behaviours();
    for (const uint32_t tag : {four_cc("QZCT"), four_cc("QZMD")}) {
        behave[{tag, 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
            // The first argument is taken as the asset's location, the key that load() used. An
            // asset that was never filed gets 0 and leaves the map unchanged.
            const auto found = records_by_location_.find(game::kit::Arguments(rdram, ctx).word(0));
            ctx->r2 = found != records_by_location_.end() ? found->second : 0;
        };
    }
    behave[{four_cc("GMGR"), colr::gmgr_wait_task_slot}] = [this](uint8_t*, trelic_context*) {
        // With no watched address the wait still happens and is counted by waits(), but no
        // snapshot is kept.
        if (watched != 0) {
            seen_at_wait.push_back(vertices_at(watched, watched_count));
        }
    };
}

uint32_t ColourWorld::make_vertices(const std::vector<ColourVertex>& vertices) {
    const auto count = static_cast<uint32_t>(vertices.size());
    // An empty list still gets room for one vertex, so the address is a real allocation.
    const uint32_t address = alloc(colr::vertex::bytes * (count == 0 ? 1 : count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = address + colr::vertex::bytes * i;
        // The pattern covers the first 12 bytes and has to be written before the flag, which
        // replaces one of its halfwords.
        for (uint32_t h = 0; h < 6; ++h) {
            ram.write_u16(v + 2 * h, colour_world::pattern(i, h));
        }
        ram.write_u16(v + colr::vertex::flag, vertices[i].flag);
        for (uint32_t k = 0; k < 4; ++k) {
            ram.write_u8(v + colr::vertex::red + k, vertices[i].rgba[k]);
        }
    }
    return address;
}

std::vector<ColourVertex> ColourWorld::vertices_at(uint32_t address, uint32_t count) {
    std::vector<ColourVertex> out;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = address + colr::vertex::bytes * i;
        out.push_back({ram.read_u16(v + colr::vertex::flag),
                       {ram.read_u8(v + 12), ram.read_u8(v + 13), ram.read_u8(v + 14), ram.read_u8(v + 15)}});
    }
    return out;
}

bool ColourWorld::pattern_kept(uint32_t address, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        // Halfword 3 is left out because the flag sits there, not the pattern.
        for (const uint32_t h : {0u, 1u, 2u, 4u, 5u}) {
            if (ram.read_u16(address + colr::vertex::bytes * i + 2 * h) != colour_world::pattern(i, h)) {
                return false;
            }
        }
    }
    return true;
}

uint32_t ColourWorld::load(uint32_t tag, uint32_t id, uint32_t record) {
    // The record must be filed before the acquire, since the load spy looks it up during that
    // call. Filing the same asset again replaces the earlier record.
    records_by_location_[call(qzAssetGetLocation, {tag, id})] = record;
    return call(qzAssetAcquire, {tag, id});
}

uint32_t ColourWorld::load_chunk(uint32_t id, uint32_t vertices, uint16_t count, float weight) {
    const uint32_t record = alloc(chunk_record_bytes);
    test::RecordWriter(ram, record)
        .u32(colr::chunk_colours::vertices, vertices)
        .u16(colr::chunk_colours::vertex_count, count)
        .f32(colr::chunk_colours::weight, weight);
    return load(four_cc("QZCT"), id, record);
}

uint32_t ColourWorld::load_model(uint32_t id, uint32_t vertices, uint16_t count, float weight) {
    const uint32_t record = alloc(model_record_bytes);
    test::RecordWriter(ram, record)
        .u32(colr::model_colours::vertices, vertices)
        .u16(colr::model_colours::vertex_count, count)
        .f32(colr::model_colours::weight, weight);
    return load(four_cc("QZMD"), id, record);
}

double ColourWorld::image_f64(uint32_t offset) const {
    // The high word comes first in the image. It is held in 64 bits because shifting a 32-bit
    // value by 32 is undefined.
    const uint64_t high = image_word(four_cc("COLR"), offset);
    return std::bit_cast<double>((high << 32) | image_word(four_cc("COLR"), offset + 4));
}

size_t ColourWorld::waits() const {
    return calls_to(four_cc("GMGR"), colr::gmgr_wait_task_slot).size();
}

} // namespace engine_test
