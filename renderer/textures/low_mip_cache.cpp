/*
 * Turns the bytes of a low-mip cache file into textures and recorded copy commands, in two passes.
 * The first walks the records in file order, checks them and builds a plan held only in CPU
 * memory. The second uploads the file's bytes unchanged into one staging buffer, then creates a
 * texture for each planned record and queues its level copies. Because the upload is unchanged, an
 * offset found while planning is also the offset the GPU copies from. The caller must keep the
 * staging buffer alive until the command list has finished executing.
 */
#include "renderer/textures/low_mip_cache.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "renderer/common/texture_description.h"
#include "renderer/textures/texture_image.h"
#include "renderer/textures/texture_image_dds.h"

namespace Vexo {

namespace {

// Seven 32-bit fields: magic, version, width, height, DXGI format, level count and path length.
constexpr uint64_t RecordHeaderBytes = 28;

struct PlannedLevel {
    // Counted from the start of the file, not of the record.
    uint64_t offset = 0;
    uint32_t dataSize = 0;
    uint32_t rowPitch = 0;
};

struct PlannedRecord {
    std::string path;
    uint32_t width = 0;
    uint32_t height = 0;
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
    bool blockCompressed = false;
    std::vector<PlannedLevel> levels;
};

// A range test, so it depends on the enum keeping the BC formats contiguous between these two
// values.
bool isBlockFormat(pravik::RenderFormat format) {
    return format >= pravik::RenderFormat::BC1_TYPELESS && format <= pravik::RenderFormat::BC7_UNORM_SRGB;
}

// Whether the level's rows fit in its data, at a pitch the graphics layer can place.
// The GPU reads every row of the level at that pitch, straight from the file's bytes.
bool levelFits(const PlannedRecord& record, uint32_t level, const PlannedLevel& planned, std::string& why) {
    const uint32_t block = record.blockCompressed ? 4 : 1;
    const uint64_t elementSize = pravik::RenderFormatSize(record.format);
    // Sizes are counted in blocks, rounded up: a block-compressed level 10 texels wide takes (10 +
    // 3) / 4 = 3 blocks, and a 1-texel level still takes one.
    const uint64_t blocksWide = (std::max(1u, record.width >> level) + block - 1) / block;
    const uint64_t blocksHigh = (std::max(1u, record.height >> level) + block - 1) / block;
    const uint64_t rowBytes = blocksWide * elementSize;
    // The pitch must also be a whole number of elements, because loadLowMipCache converts it from
    // bytes to a width in texels.
    const uint64_t pitchAlignment = std::lcm(uint64_t(FootprintRowPitch), elementSize);
    if (planned.rowPitch % pitchAlignment != 0 || planned.rowPitch < rowBytes) {
        why = "level " + std::to_string(level) + " has a row pitch of " + std::to_string(planned.rowPitch) +
              " for rows of " + std::to_string(rowBytes) + " bytes";
        return false;
    }
    // The last row needs only its own bytes, not a full pitch. Three rows of 40 bytes at a pitch
    // of 256 need 2 * 256 + 40 = 552 bytes.
    if (planned.dataSize < (blocksHigh - 1) * planned.rowPitch + rowBytes) {
        why = "level " + std::to_string(level) + " holds " + std::to_string(planned.dataSize) + " bytes, fewer than its " +
              std::to_string(blocksHigh) + " rows";
        return false;
    }
    return true;
}

// Reads every record; false with the reason at the first that is wrong or runs past
// the file. Nothing is created until the whole file has been read.
bool planFile(std::span<const uint8_t> bytes, const LowMipMap& existing, std::vector<PlannedRecord>& records,
              std::string& failure) {
    const uint64_t size = bytes.size();
    uint64_t position = 0;
    // Position never passes size, so the subtraction below cannot wrap. Records follow each other
    // without padding, and stray bytes after the last one fail as a cut header.
    for (uint32_t index = 0; position < size; index++) {
        std::string where = "record " + std::to_string(index) + " at byte " + std::to_string(position);
        if (size - position < RecordHeaderBytes) {
            failure = where + ": header cut short";
            return false;
        }
        const uint32_t magic = readImageU32(bytes, position);
        const uint32_t version = readImageU32(bytes, position + 4);
        // Older versions are accepted and read with the same layout.
        if (magic != LowMipMagic || version > LowMipLatestVersion) {
            failure = where + (magic != LowMipMagic ? ": no record magic" : ": version " + std::to_string(version));
            return false;
        }
        PlannedRecord record;
        record.width = readImageU32(bytes, position + 8);
        record.height = readImageU32(bytes, position + 12);
        const uint32_t dxgiFormat = readImageU32(bytes, position + 16);
        const uint64_t mipCount = readImageU32(bytes, position + 20);
        const uint64_t pathLength = readImageU32(bytes, position + 24);
        const uint64_t arrays = position + RecordHeaderBytes;
        // Both counts are widened to 64 bits, so the sum cannot overflow whatever the file claims.
        // This must pass before the path or the level arrays are read.
        if (mipCount * 8 + pathLength > size - arrays) {
            failure = where + ": level sizes or path run past the end of the file";
            return false;
        }
        // All data sizes come first, then all row pitches, 4 bytes per level in each array, then
        // the path.
        const uint64_t pathStart = arrays + mipCount * 8;
        record.path.assign(reinterpret_cast<const char*>(bytes.data() + pathStart), pathLength);
        std::replace(record.path.begin(), record.path.end(), '\\', '/');
        where += " (\"" + record.path + "\")";
        position = pathStart + pathLength;

        for (uint64_t level = 0; level < mipCount; level++) {
            PlannedLevel planned;
            // Each level starts at the next aligned offset. If the alignment were 512, a level
            // following byte 700 would start at 1024.
            planned.offset = alignUp(position, FootprintPlacement);
            planned.dataSize = readImageU32(bytes, arrays + level * 4);
            planned.rowPitch = readImageU32(bytes, arrays + mipCount * 4 + level * 4);
            // The offset is tested first, since aligning may carry it past the end and size -
            // offset would then wrap.
            if (planned.offset > size || planned.dataSize > size - planned.offset) {
                failure = where + ": level " + std::to_string(level) + " runs past the end of the file";
                return false;
            }
            position = planned.offset + planned.dataSize;
            record.levels.push_back(planned);
        }
        // Tested only after the levels are walked, because position must already stand at the next
        // record. A skipped record's format and dimensions are not checked.
        if (existing.contains(record.path)) {
            continue; // an earlier pack's cache keeps the path
        }

        record.format = renderFormatFromDXGI(dxgiFormat);
        record.blockCompressed = isBlockFormat(record.format);
        if (record.format == pravik::RenderFormat::UNKNOWN) {
            failure = where + ": pixel format " + std::to_string(dxgiFormat) + " is not supported";
            return false;
        }
        // Must come before levelFits, which shifts the dimensions by the level number; the chain
        // length bounds that shift.
        if (record.width == 0 || record.height == 0 || record.width > ImageDimensionLimit ||
            record.height > ImageDimensionLimit || mipCount == 0 ||
            mipCount > fullMipChainLength(record.width, record.height)) {
            failure = where + ": " + std::to_string(record.width) + "x" + std::to_string(record.height) + " with " +
                      std::to_string(mipCount) + " levels";
            return false;
        }
        for (uint32_t level = 0; level < record.levels.size(); level++) {
            std::string why;
            if (!levelFits(record, level, record.levels[level], why)) {
                failure = where + ": " + why;
                return false;
            }
        }
        // A path written twice in one file: the later record wins.
        std::erase_if(records, [&](const PlannedRecord& earlier) { return earlier.path == record.path; });
        records.push_back(std::move(record));
    }
    return true;
}

} // namespace

bool loadLowMipCache(pravik::RenderDevice* device, pravik::RenderCommandList* commandList,
                     std::span<const uint8_t> bytes, std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                     LowMipMap& lowMipTextures, uint64_t& memory, std::string* failure) {
    std::vector<PlannedRecord> records;
    std::string reason;
    if (!planFile(bytes, lowMipTextures, records, reason)) {
        if (failure != nullptr) {
            *failure = std::move(reason);
        }
        return false;
    }

    if (bytes.empty()) {
        return true; // no buffer: the graphics APIs have none of size 0
    }
    uploadResource = createStagingBuffer(device, bytes.size(), nullptr, nullptr);
    if (void* mapped = uploadResource->map(0, nullptr); mapped != nullptr) {
        std::memcpy(mapped, bytes.data(), bytes.size());
        uploadResource->unmap(0, nullptr);
    }
    // Happens when every path was already in the map. The staging buffer is still handed back, but
    // no commands are recorded.
    if (records.empty()) {
        return true;
    }

    std::vector<pravik::RenderTextureBarrier> barriers;
    // Copies wait here until the barriers are recorded. The raw texture pointers stay valid when
    // the owning Texture moves into the map, since only its unique_ptr moves.
    struct Copy {
        const pravik::RenderTexture* texture;
        uint32_t level;
        pravik::RenderTextureCopyLocation source;
    };
    std::vector<Copy> copies;
    for (PlannedRecord& record : records) {
        const auto mipCount = static_cast<uint32_t>(record.levels.size());
        pravik::RenderTextureDesc desc =
            texture2DDescription(record.width, record.height, record.format, pravik::RenderTextureFlag::NONE);
        desc.mipLevels = mipCount;
        auto texture = std::make_unique<Texture>();
        texture->texture = device->createTexture(desc);
        texture->format = record.format;
        texture->width = record.width;
        texture->height = record.height;
        texture->mipmaps = mipCount;

        const uint32_t elementSize = pravik::RenderFormatSize(record.format);
        for (uint32_t level = 0; level < mipCount; level++) {
            const PlannedLevel& planned = record.levels[level];
            barriers.push_back({texture->texture.get(), pravik::RenderTextureLayout::COPY_DEST});
            // The footprint takes its row length in texels. A pitch of 512 with 16-byte blocks
            // gives 32 blocks, or 128 texels.
            const uint32_t rowWidth = (planned.rowPitch + elementSize - 1) / elementSize * (record.blockCompressed ? 4 : 1);
            copies.push_back({texture->texture.get(), level,
                              pravik::RenderTextureCopyLocation::PlacedFootprint(
                                  uploadResource.get(), record.format, std::max(1u, record.width >> level),
                                  std::max(1u, record.height >> level), 1, rowWidth, planned.offset)});
            // Counts row padding inside a level, but not the alignment gaps between levels.
            texture->memorySize += planned.dataSize;
        }
        memory += texture->memorySize;
        // Planning dropped known and repeated paths, so this always adds an entry and never
        // replaces a texture in use.
        lowMipTextures[record.path] = LowMipEntry{std::move(texture), false};
    }
    // Recorded before the copies, which need their targets in the COPY_DEST layout. The textures
    // are left in that layout, so shaderReady starts false.
    commandList->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, barriers.data(),
                          static_cast<uint32_t>(barriers.size()));
    for (const Copy& copy : copies) {
        commandList->copyTextureRegion(pravik::RenderTextureCopyLocation::Subresource(copy.texture, copy.level, 0),
                                       copy.source, 0, 0, 0, nullptr);
    }
    return true;
}

} // namespace Vexo
