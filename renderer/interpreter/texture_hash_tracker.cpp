/*
 * Turns TMEM contents into hash keys and forwards the first sighting of each key to the texture
 * cache. The request methods share requestedHashes, so whichever registers a key first decides
 * what the cache receives for it; forgetHashes makes a key requestable again. With a dump path
 * set, the two methods that read TMEM also hand the key to dumpTexture, which keeps its own set
 * and works back from the RDP's load records to the RDRAM bytes behind the texture.
 */
#include "renderer/interpreter/texture_hash_tracker.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/textures/hash_tmem.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/textures/texture_dump_json.h"

namespace Vexo {

namespace {

constexpr uint32_t TMEMBytes = RDP::TMEMSize;
constexpr uint32_t PaletteLoadWord = 256;     // TMEM word of the palettes' upper half
constexpr uint32_t PaletteWordsPerBank = 16;  // 128 bytes of a 4-bit palette
constexpr uint32_t MaximumDumpDimension = 4096;

// Zero-padding gives every hash 16 digits, so 0xab becomes "00000000000000ab", then ".v" and the
// version. A 32-bit version needs at most 29 of the 32 bytes, terminator included.
std::filesystem::path dumpFile(const std::filesystem::path& folder, uint64_t hash, const char* suffix) {
    char base[32];
    std::snprintf(base, sizeof(base), "%016" PRIx64 ".v%u", hash, TextureHashVersion);
    return folder / (std::string(base) + suffix);
}

// A file that cannot be written is skipped; a dump never affects rendering.
void writeBytes(const std::filesystem::path& path, const uint8_t* bytes, size_t count) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    }
}

void writeJson(const std::filesystem::path& path, const nlohmann::json& json) {
    std::ofstream file(path, std::ios::trunc);
    if (file) {
        file << json.dump(4);
    }
}

// The RDRAM bytes [start, start + count) that lie inside RDRAM.
void writeRDRAM(const std::filesystem::path& path, const uint8_t* rdram, int64_t start, int64_t count) {
    // Checked in 64 bits, before the narrowing casts below could wrap a negative or huge value. A
    // start outside RDRAM drops the whole file; only the tail of a range is trimmed.
    if (start < 0 || start >= int64_t(RDRAMSize) || count <= 0) {
        return;
    }
    const uint32_t inside = rdramClampLength(uint32_t(start), uint32_t(std::min<int64_t>(count, RDRAMSize)));
    writeBytes(path, rdram + start, inside);
}

nlohmann::json loadJson(const LoadOperation& load) {
    nlohmann::json json;
    json["tile"] = tileToJson(load.tile);
    json["type"] = loadTypeName(static_cast<uint32_t>(load.type));
    json["texture"] = textureImageToJson(load.texture);
    return json;
}

// Image row bytes and the RDRAM byte of the load's first texel (its upper-left corner).
int64_t imageRowBytes(const TextureImage& image) {
    return (int64_t(image.width) << image.siz) >> 1;
}

// Adds the column offset only; callers add the rows above. Coordinates carry two fraction bits:
// uls 40 is texel 10, which at siz 2 is 20 bytes into the row.
int64_t loadStart(const LoadOperation& load) {
    return int64_t(load.texture.address) + ((int64_t(load.tile.uls >> 2) << load.texture.siz) >> 1);
}

} // namespace

void TextureHashTracker::requestHashed(State& state, TextureCache& cache, uint64_t frame, uint16_t width,
                                       uint16_t height, uint64_t hash) {
    if (requestedHashes.insert(hash).second) {
        cache.queueTMEMUpload(hash, frame, nullptr, 0, width, height, 0, TileDescriptor{}, false);
    }
}

// Only the range's bytes go into the hash, not the size or tlut, so the same bytes asked for at
// another size return the same hash and queue nothing new.
uint64_t TextureHashTracker::requestTMEMRange(State& state, const TileDescriptor& tile, TextureCache& cache,
                                              uint64_t frame, uint16_t address, uint16_t count, uint16_t width,
                                              uint16_t height, uint32_t tlut) {
    const uint8_t* tmem = state.rdp->tmem.data();
    const uint64_t hash = hashTMEMRange(tmem, address, count);

    if (requestedHashes.insert(hash).second) {
        cache.queueTMEMUpload(hash, frame, tmem, TMEMBytes, width, height, 0, TileDescriptor{}, false);
    }
    // Sizes outside 1 to 4096 skip the dump alone; the upload and the returned hash are
    // unaffected.
    if (!state.dumpPath.empty() && width >= 1 && width <= MaximumDumpDimension && height >= 1 &&
        height <= MaximumDumpDimension) {
        dumpTexture(hash, state, tile, width, height, tlut);
    }
    return hash;
}

uint64_t TextureHashTracker::requestTile(State& state, const TileDescriptor& tile, TextureCache& cache,
                                         uint64_t frame, uint16_t width, uint16_t height, uint32_t tlut) {
    const uint8_t* tmem = state.rdp->tmem.data();
    const uint64_t hash = hashTMEM(tmem, tile, width, height, tlut, TextureHashVersion);
    if (requestedHashes.insert(hash).second) {
        cache.queueTMEMUpload(hash, frame, tmem, TMEMBytes, width, height, tlut, tile, true);
    }
    if (!state.dumpPath.empty()) {
        dumpTexture(hash, state, tile, width, height, tlut);
    }
    return hash;
}

// dumpedHashes is left as it is, so a texture uploaded again after eviction is not dumped a second
// time.
void TextureHashTracker::forgetHashes(const std::vector<uint64_t>& hashes) {
    for (uint64_t hash : hashes) {
        requestedHashes.erase(hash);
    }
}

// Expects a non-empty dumpPath, which both callers check; an empty one would put the files in the
// working directory. The hash is recorded before anything is written, so a failed write is not
// retried.
void TextureHashTracker::dumpTexture(uint64_t hash, State& state, const TileDescriptor& tile, uint16_t width,
                                     uint16_t height, uint32_t tlut) {
    if (!dumpedHashes.insert(hash).second) {
        return;
    }
    const std::filesystem::path folder(state.dumpPath);
    const RDP& rdp = *state.rdp;
    writeBytes(dumpFile(folder, hash, ".tmem"), rdp.tmem.data(), TMEMBytes);

    // The load that filled the tile's TMEM, and the RDRAM bytes it read.
    const LoadOperation& load = rdp.tmemLoadOps[tile.tmem % RDP::TMEMWords];
    int64_t rowBytes = imageRowBytes(load.texture);
    int64_t start = loadStart(load);
    int64_t loadBytes = 0;
    switch (load.type) {
    // lrt is inclusive, hence the + 1: ult 0 and lrt 124 are rows 0 to 31, and at 128 bytes a row
    // that makes 4096 bytes.
    case LoadOperationType::Tile:
        start += int64_t(load.tile.ult >> 2) * rowBytes;
        loadBytes = (int64_t(load.tile.lrt >> 2) - int64_t(load.tile.ult >> 2) + 1) * rowBytes;
        break;
    // Here ult counts whole rows, without fraction bits. With uls 0, lrs 1023 and siz 2, the size
    // is (1023 >> 2) * 8 + 8 = 2048 bytes.
    case LoadOperationType::Block:
        start += int64_t(load.tile.ult) * rowBytes;
        // Texels per 64-bit word: 16 >> siz; the size field holds at most 3.
        loadBytes = ((int64_t(load.tile.lrs) - int64_t(load.tile.uls)) >> (4 - std::min<int>(load.tile.siz, 3))) * 8 +
                    8;
        rowBytes = std::max<int64_t>(rowBytes, int64_t(tile.line) * 8);
        break;
    default:
        start = load.texture.address;
        loadBytes = 0;
        break;
    }
    const int64_t tileRowBytes = (int64_t(width) << tile.siz) >> 1;
    // Takes the larger of the area the tile samples and the area loaded. A reversed load rectangle
    // can make loadBytes negative; the maximum then falls back on the height.
    const int64_t byteCount = std::max(std::max(tileRowBytes, rowBytes) * int64_t(height), loadBytes);
    if (byteCount > 0) {
        writeRDRAM(dumpFile(folder, hash, ".rice.rdram"), state.rdram, start, byteCount);
        writeJson(dumpFile(folder, hash, ".rice.json"), loadJson(load));
    }

    // A 4-bit tile looks up the load of its own bank, so palette 3 reads the record at word 256 +
    // 16 * 3 = 304; other sizes use word 256.
    if (tlut != 0) {
        // MENDED: the tile's palette field holds four bits; masking keeps the bank inside TMEM.
        const uint32_t word =
            tile.siz != 0 ? PaletteLoadWord : PaletteLoadWord + PaletteWordsPerBank * (tile.palette & 15u);
        const LoadOperation& paletteLoad = rdp.tmemLoadOps[word];
        const int64_t paletteRow = imageRowBytes(paletteLoad.texture);
        const int64_t paletteBytes =
            paletteRow * (int64_t(paletteLoad.tile.lrt >> 2) - int64_t(paletteLoad.tile.ult >> 2)) +
            (int64_t(paletteLoad.tile.lrs >> 2) - int64_t(paletteLoad.tile.uls >> 2)) * 8 + 8;
        if (paletteBytes > 0) {
            const int64_t paletteStart = loadStart(paletteLoad) + paletteRow * int64_t(paletteLoad.tile.ult >> 2);
            writeRDRAM(dumpFile(folder, hash, ".rice.palette.rdram"), state.rdram, paletteStart, paletteBytes);
        }
        // Written even when paletteBytes is not positive, whereas the texture's own load JSON
        // depends on byteCount.
        writeJson(dumpFile(folder, hash, ".rice.palette.json"), loadJson(paletteLoad));
    }

    nlohmann::json tileJson;
    tileJson["tile"] = tileToJson(tile);
    tileJson["width"] = width;
    tileJson["height"] = height;
    tileJson["tlut"] = tlutName(tlut);
    writeJson(dumpFile(folder, hash, ".tile.json"), tileJson);
}

} // namespace Vexo
