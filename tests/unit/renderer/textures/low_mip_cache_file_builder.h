#pragma once
// Low-mip cache files for the tests and the fuzz seeds: records appended as a pack
// tool writes them, each level padded to the next multiple of 512 from the file's start.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace test {

struct LowMipRecord {
    uint32_t magic = 0x434D4F4C; // "LOMC"
    uint32_t version = 3;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t dxgiFormat = 28; // R8G8B8A8_UNORM
    std::vector<uint32_t> dataSizes;
    std::vector<uint32_t> rowPitches;
    std::string path;
};

/// Appends the record; returns the file offset of each level.
inline std::vector<uint64_t> appendLowMipRecord(std::vector<uint8_t>& file, const LowMipRecord& record) {
    auto put = [&](uint32_t value) {
        const size_t at = file.size();
        file.resize(at + 4);
        std::memcpy(&file[at], &value, 4);
    };
    put(record.magic);
    put(record.version);
    put(record.width);
    put(record.height);
    put(record.dxgiFormat);
    put(static_cast<uint32_t>(record.dataSizes.size()));
    put(static_cast<uint32_t>(record.path.size()));
    for (uint32_t size : record.dataSizes) {
        put(size);
    }
    for (uint32_t pitch : record.rowPitches) {
        put(pitch);
    }
    file.insert(file.end(), record.path.begin(), record.path.end());
    std::vector<uint64_t> offsets;
    for (uint32_t size : record.dataSizes) {
        file.resize((file.size() + 511) / 512 * 512);
        offsets.push_back(file.size());
        for (uint32_t i = 0; i < size; i++) {
            file.push_back(static_cast<uint8_t>(offsets.size() * 41 + i * 7));
        }
    }
    return offsets;
}

} // namespace test
