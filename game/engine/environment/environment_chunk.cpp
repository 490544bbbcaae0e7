/*
 * Copies an environment chunk from guest memory into host values, checking the size first, so the
 * caller gets either a complete record with its models or nothing.
 */
#include "game/engine/environment/environment_chunk.h"

#include "game/engine/environment/environment_asset.h"
#include "game/kit/guest_memory.h"

namespace game::engine {

std::optional<EnvironmentChunk> read_environment_chunk(uint8_t* rdram, uint32_t data, uint32_t size) {
    if (size < environment_record::bytes) {
        return std::nullopt;
    }
    EnvironmentChunk chunk;
    for (uint32_t i = 0; i < environment_record::bytes; ++i) {
        chunk.record[i] = kit::guest_u8(rdram, data + i);
    }
    const uint32_t count = chunk.record[environment_record::model_count];
    // The check above keeps this subtraction from wrapping. With two models, 96 + 2 * 3 = 102
    // bytes are needed; extra bytes are ignored.
    if (size - environment_record::bytes < count * environment_model::file_bytes) {
        return std::nullopt;
    }
    // Packed big-endian values, each read where the previous one ended.
    uint32_t cursor = data + environment_record::bytes;
    for (uint32_t i = 0; i < count; ++i) {
        chunk.models.push_back({kit::guest_be16(rdram, cursor), kit::guest_u8(rdram, cursor + 2)});
        cursor += environment_model::file_bytes;
    }
    return chunk;
}

} // namespace game::engine
