#pragma once
// Reading an environment file's 'COMM' chunk: the 96 bytes of the record, then three
// bytes (u16 QZMD id, flags) for each of the record's backdrop models.
// MENDED: a chunk too short for what its record names is refused whole, never read past.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace game::engine {

struct EnvironmentModelEntry {
    uint16_t id;
    uint8_t flags;
};

struct EnvironmentChunk {
    std::array<uint8_t, 0x60> record; // as the file has it, byte for byte
    std::vector<EnvironmentModelEntry> models;
};

/// The contents of the chunk of `size` bytes at guest address `data`; none when it is too short.
std::optional<EnvironmentChunk> read_environment_chunk(uint8_t* rdram, uint32_t data, uint32_t size);

} // namespace game::engine
