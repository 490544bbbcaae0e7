// The renderer's texture slots: its copy of the texture cache's map, the draw tiles
// resolved to slots (a tile copy borrows a free one), the texture array's descriptors and
// the raster set's buffers, and the groups of a fixed texture array.
#include <algorithm>
#include <array>
#include <mutex>

#include "renderer/common/draw_call.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/draw_tile.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_renderer.h"
#include "renderer/workloads/framebuffer_renderer_shared.h"

namespace Vexo {

namespace {

// Keeps the renderer's view of which texture sits in which slot and gets it into descriptors. For
// a workload, updateTextureCache copies the cache's map, resolveTiles then gives each valid draw
// tile a slot, and updateTextureDescriptors writes what changed. The order matters, since each
// step reads the slot count, free slots or tile copy bindings left by the one before. With a
// descriptor-indexed array the slots are written straight into one large set. With a fixed array
// they go into the table boundTextures, from which planFixedGroups builds small sets for runs of
// draws.
constexpr uint32_t MaxDrawTiles = 8; // the RDP's tiles

using pravik::RenderTextureLayout;

} // namespace

// Gives 0 until updateTextureDescriptors has made the first array, unless the array is fixed.
uint32_t FramebufferRenderer::textureArrayCapacity() const {
    if (fixedTextureArray) {
        return FixedTextureSlots;
    }
    return textureArraySet != nullptr ? textureArraySet->capacity : 0;
}

// Takes a snapshot so that the later steps can work without the cache's lock. The entries are
// plain pointers that keep nothing alive, so the textures must outlive their use here. It also
// drops the tile copies of the previous workload and therefore has to run before resolveTiles.
void FramebufferRenderer::updateTextureCache(TextureCache* textureCache) {
    {
        // std::mutex::lock raises std::system_error when it cannot lock.
        std::lock_guard lock(textureCache->textureLock());
        const TextureMap& map = textureCache->map();
        cacheVersions.assign(map.versions.begin(), map.versions.end());
        cacheTextures.resize(map.textures.size());
        for (size_t i = 0; i < map.textures.size(); ++i) {
            const Texture* texture = map.textures[i].get();
            // An empty cache slot becomes an empty entry instead of being left out, so positions
            // here stay equal to the cache's slot numbers.
            cacheTextures[i] = texture != nullptr
                                   ? TextureCacheEntry{texture->texture.get(), texture->tmemTexture.get()}
                                   : TextureCacheEntry{};
        }
        cacheAlternateTextures.resize(map.replacements.size());
        for (size_t i = 0; i < map.replacements.size(); ++i) {
            const Texture* replacement = map.replacements[i];
            cacheAlternateTextures[i] = replacement != nullptr ? replacement->texture.get() : nullptr;
        }
        // resolveTiles pops slots from this copy, so the cache's own free list is not changed by
        // the borrowing.
        cacheFreeSlots.assign(map.freeSpaces.begin(), map.freeSpaces.end());
        cacheChangeCounter = map.globalVersion;
        cacheMode = map.replacementsEnabled ? 1 : 0;
    }
    // Starts at the cache's size and can grow past it when tile copies find no free slot.
    slotCount = static_cast<uint32_t>(cacheTextures.size());
    tileCopyBindings.clear();
    tileCopyBarriers.clear();
}

void FramebufferRenderer::resolveTiles(const DrawTile* tiles, uint32_t tileCount, GPUTile* gpuTiles,
                                       FramebufferManager& framebufferManager, TextureCache* textureCache,
                                       uint64_t submissionFrame) {
    for (uint32_t i = 0; i < tileCount; ++i) {
        const DrawTile& tile = tiles[i];
        // A skipped tile keeps what its GPU tile already held, including the texture index that is
        // read at the end of this method. The same goes for a tile copy that is no longer in the
        // manager's map.
        if (tile.valid != 1) {
            continue;
        }
        GPUTile& gpu = gpuTiles[i];
        if (tile.tileCopy.found) {
            const auto found = framebufferManager.tileCopies.find(tile.textureHash);
            if (found == framebufferManager.tileCopies.end()) {
                continue;
            }
            const TileCopy& copy = found->second;
            // The scale is the copy's size over the sampled size: a copy 256 wide for a tile that
            // samples 64 gives 4. The lower bound of 1 keeps an empty sample size from dividing by
            // zero.
            gpu.tcScale[0] = float(copy.width) / float(std::max<uint16_t>(tile.sampleWidth, 1));
            gpu.tcScale[1] = float(copy.height) / float(std::max<uint16_t>(tile.sampleHeight, 1));
            gpu.ulScale[0] = copy.ulScaleS != 0 ? gpu.tcScale[0] : 1.0f;
            gpu.ulScale[1] = copy.ulScaleT != 0 ? gpu.tcScale[1] : 1.0f;
            gpu.texelShift[0] = copy.texelShift[0];
            gpu.texelShift[1] = copy.texelShift[1];
            gpu.texelMask[0] = copy.texelMask[0];
            gpu.texelMask[1] = copy.texelMask[1];
            uint32_t slot = 0;
            // Each tile copy reference takes a slot of its own, even when two tiles name the same
            // copy. With 40 cache slots and none of them free, the first one gets slot 40 and
            // slotCount becomes 41.
            if (!cacheFreeSlots.empty()) {
                slot = static_cast<uint32_t>(cacheFreeSlots.back());
                cacheFreeSlots.pop_back();
            } else {
                slot = slotCount++;
            }
            tileCopyBindings.push_back({copy.texture.get(), slot, nullptr});
            // The descriptor is written for the SHADER_READ layout, so the texture has to be
            // brought into that layout before a draw samples it.
            tileCopyBarriers.push_back({copy.texture.get(), RenderTextureLayout::SHADER_READ});
            gpu.textureIndex = slot;
            gpu.textureDimensions[0] = float(copy.textureWidth);
            gpu.textureDimensions[1] = float(copy.textureHeight);
            gpu.textureDimensions[2] = 1.0f;
            // The draw tile records no flags of its own for a tile copy, so its byte is 0.
            constexpr uint32_t tileCopyFlags = 0;
            // The low five bits are replaced and the rest kept: 0 ^ 7 sets bits 0 to 2 and leaves
            // bits 3 and 4 clear.
            gpu.flags = (gpu.flags & ~0x1Fu) | (tileCopyFlags ^ 7u);
        } else {
            TextureUse use;
            if (textureCache != nullptr) {
                // Without a cache, `use` keeps its default values and the tile is filled from
                // those.
                textureCache->useTexture(tile.textureHash, submissionFrame, use);
            }
            gpu.tcScale[0] = use.textureScale.x;
            gpu.tcScale[1] = use.textureScale.y;
            gpu.ulScale[0] = gpu.tcScale[0];
            gpu.ulScale[1] = gpu.tcScale[1];
            gpu.texelShift[0] = gpu.texelShift[1] = 0;
            gpu.texelMask[0] = gpu.texelMask[1] = 0xFFFFFFFFu;
            gpu.textureIndex = use.textureIndex;
            gpu.textureDimensions[0] = use.textureDimensions.x;
            gpu.textureDimensions[1] = use.textureDimensions.y;
            gpu.textureDimensions[2] = use.textureDimensions.z;
            // Bit 3 carries the tile's texture flag byte, which draw tiles do not record (0).
            uint32_t flags = gpu.flags & ~0x3Fu;
            // The low six bits were cleared before, so nothing stays from an earlier use. A
            // replaced texture with mipmaps and no half shift gives 0x12.
            flags |= use.textureReplaced ? 1u << 1 : 0u;
            flags |= use.hasMipmaps ? 1u << 4 : 0u;
            flags |= use.shiftHalf ? 1u << 5 : 0u;
            gpu.flags = flags;
        }
    }
    // Every tile gets an entry, skipped ones too, so planFixedGroups can look a slot up by tile
    // index.
    tileSlots.resize(tileCount);
    for (uint32_t i = 0; i < tileCount; ++i) {
        tileSlots[i] = gpuTiles[i].textureIndex;
    }
}

// In fixed mode this only updates the table, and no descriptor changes until planFixedGroups runs.
// Otherwise the descriptor is written at once, and a slot beyond the array's capacity is dropped.
void FramebufferRenderer::writeTextureSlot(uint32_t slot, const pravik::RenderTexture* texture) {
    if (fixedTextureArray) {
        if (boundTextures.size() <= slot) {
            boundTextures.resize(slot + 1, nullptr);
        }
        boundTextures[slot] = texture;
    } else if (textureArraySet != nullptr && slot < textureArraySet->capacity) {
        textureArraySet->descriptorSet->setTexture(slot, texture, RenderTextureLayout::SHADER_READ, nullptr);
    }
}

void FramebufferRenderer::updateTextureDescriptors(const DrawData& drawData) {
    if (device == nullptr) {
        return;
    }
    // 1. The texture array, grown by half again when the slots outgrow it. The fixed
    // array of devices without descriptor indexing never grows: it is filled per group
    // of draws from the table of what each slot holds.
    if (fixedTextureArray) {
        if (cacheMode != boundMode) {
            boundVersions.clear();
            boundChangeCounter = 0;
        }
        // Starts handing out the fixed sets from the first one again, so the sets made for earlier
        // workloads are reused instead of piling up.
        fixedArraySetCount = 0;
    } else if (textureArraySet == nullptr || textureArraySet->capacity < slotCount + 1) {
        // One and a half times the need, rounded up: 100 slots give (300 + 3) / 2 = 151, limited
        // by MaxTextures. The spare room avoids a new array each time a few slots are added.
        const uint32_t capacity =
            std::min<uint32_t>((slotCount * 3 + 3) / 2, TextureArrayDescriptorSet::MaxTextures);
        textureArraySet = std::make_unique<TextureArrayDescriptorSet>(device, capacity);
        // A new array holds no textures yet. Forgetting the bound versions makes them 0 after the
        // resize below, so slots with any other version are written again.
        boundVersions.clear();
        boundChangeCounter = 0;
    } else if (cacheMode != boundMode) {
        // Switching replacements on or off changes which texture a slot should show without
        // changing its version, so the versions alone would not reveal it.
        boundVersions.clear();
        boundChangeCounter = 0;
    }
    boundMode = cacheMode;

    // 2. The raster set's buffers.
    if (rasterSet != nullptr) {
        pravik::RenderDescriptorSet& set = *rasterSet->descriptorSet;
        if (frameParamsBuffers.gpuBuffer != nullptr) {
            set.setBuffer(rasterSet->FrParams, frameParamsBuffers.gpuBuffer.get(), sizeof(FrameParams), nullptr,
                          nullptr);
        }
        const auto bindStructured = [&](uint32_t index, const pravik::RenderBuffer* buffer, uint64_t bytes,
                                        uint32_t stride) {
            // An empty list still needs a valid buffer behind its binding. The size is cut down to
            // whole records: 256 bytes hold four records of 52, so 208 are bound.
            if (buffer == nullptr || bytes == 0) {
                if (emptyRecords == nullptr) {
                    return;
                }
                buffer = emptyRecords.get();
                bytes = EmptyRecordsBytes / stride * stride;
            }
            const pravik::RenderBufferStructuredView view{stride, 0};
            set.setBuffer(index, buffer, bytes, &view, nullptr);
        };
        bindStructured(rasterSet->instanceRenderIndices, renderIndicesBuffers.gpuBuffer.get(),
                       renderIndicesList.size() * sizeof(RenderIndices), sizeof(RenderIndices));
        const auto bindRange = [&](uint32_t index, uint32_t range, uint32_t stride) {
            const UploadBuffers& buffers = drawData.drawBuffers[range];
            // The range never reaches past the buffer's capacity, even if the record count asks
            // for more.
            const uint64_t bytes = std::min<uint64_t>(drawData.drawRanges[range].count * stride, buffers.capacity);
            bindStructured(index, buffers.gpuBuffer.get(), bytes, stride);
        };
        bindRange(rasterSet->instanceRDPParams, RDPParamsRange, sizeof(RDPParams));
        bindRange(rasterSet->RDPTiles, RDPTileRange, 64);
        bindRange(rasterSet->GPUTiles, GPUTileRange, 52);
        bindRange(rasterSet->DynamicRenderParams, RenderParamsRange, 20);
    }

    // 3. Slots whose texture changed since they were written. The fixed array's table is
    // made again whole from what the cache holds now: groups read it for every tile a draw
    // names, and a slot the cache has evicted since, or one a tile copy borrowed, would
    // still name a texture that is gone.
    boundVersions.resize(slotCount, 0);
    if (fixedTextureArray) {
        boundTextures.assign(slotCount, nullptr);
        for (size_t i = 0; i < cacheTextures.size() && i < slotCount; ++i) {
            const TextureCacheEntry& entry = cacheTextures[i];
            // The fallback is used while the main texture is absent; a replacement, when the mode
            // allows it and one exists, wins over both.
            const pravik::RenderTexture* texture = entry.texture != nullptr ? entry.texture : entry.fallback;
            if (cacheMode == 1 && i < cacheAlternateTextures.size() && cacheAlternateTextures[i] != nullptr) {
                texture = cacheAlternateTextures[i];
            }
            boundTextures[i] = texture;
        }
        boundChangeCounter = cacheChangeCounter;
    } else if (cacheChangeCounter != boundChangeCounter) {
        const size_t count = std::min(cacheVersions.size(), boundVersions.size());
        for (size_t i = 0; i < count; ++i) {
            if (cacheVersions[i] == boundVersions[i]) {
                continue;
            }
            // The version is noted even if there is no texture to write, so an empty slot is not
            // looked at again until its version changes.
            boundVersions[i] = cacheVersions[i];
            if (i >= cacheTextures.size()) {
                continue;
            }
            const TextureCacheEntry& entry = cacheTextures[i];
            const pravik::RenderTexture* texture = entry.texture != nullptr ? entry.texture : entry.fallback;
            if (cacheMode == 1 && i < cacheAlternateTextures.size() && cacheAlternateTextures[i] != nullptr) {
                texture = cacheAlternateTextures[i];
            }
            if (texture != nullptr) {
                writeTextureSlot(static_cast<uint32_t>(i), texture);
            }
        }
        boundChangeCounter = cacheChangeCounter;
    }

    // 4. Tile copies borrow free slots for this workload only: version 0 makes the next
    // workload write the cache's texture back.
    for (const TileCopyBinding& binding : tileCopyBindings) {
        // Has to come after the cache's textures were written, or those could overwrite a borrowed
        // slot.
        writeTextureSlot(binding.slot, binding.texture);
        if (binding.slot < boundVersions.size()) {
            boundVersions[binding.slot] = 0;
        }
    }
}

// Splits a list of instructions into runs of draws whose textures fit together in one fixed array.
// For each list position it stores the set to bind and where each of the draw's tiles sits in it.
// It relies on tileSlots from resolveTiles and on the boundTextures table, so both must be
// current.
void FramebufferRenderer::planFixedGroups(const std::vector<uint32_t>& list) {
    fixedGroupOf.assign(list.size(), nullptr);
    fixedPositionsOf.assign(list.size(), 0);
    std::array<const pravik::RenderTexture*, FixedTextureSlots> held{};
    std::array<uint32_t, FixedTextureSlots> heldSlot{};
    uint32_t used = 0;
    TextureArrayDescriptorSet* current = nullptr;

    const auto closeGroup = [&]() {
        if (current == nullptr) {
            return;
        }
        // Every position is written, with the blank texture after the used ones, so a reused set
        // keeps no textures from its earlier group.
        for (uint32_t p = 0; p < FixedTextureSlots; ++p) {
            const pravik::RenderTexture* texture = p < used ? held[p] : blankTexture.get();
            current->descriptorSet->setTexture(p, texture, RenderTextureLayout::SHADER_READ, nullptr);
        }
    };
    const auto openGroup = [&]() {
        // The textures of the current group exist only in `held` until it is closed, so they must
        // be written before `used` is reset.
        closeGroup();
        if (fixedArraySetCount == fixedArraySets.size()) {
            fixedArraySets.push_back(std::make_unique<TextureArrayDescriptorSet>(device, FixedTextureSlots));
        }
        // The pointer stays valid when fixedArraySets grows, because the vector moves its
        // unique_ptrs and not the sets they own.
        current = fixedArraySets[fixedArraySetCount++].get();
        used = 0;
    };
    const auto textureOfSlot = [&](uint32_t slot) -> const pravik::RenderTexture* {
        const pravik::RenderTexture* texture = slot < boundTextures.size() ? boundTextures[slot] : nullptr;
        return texture != nullptr ? texture : blankTexture.get();
    };
    const auto positionOf = [&](uint32_t slot) -> int32_t {
        for (uint32_t p = 0; p < used; ++p) {
            if (heldSlot[p] == slot) {
                return int32_t(p);
            }
        }
        return -1;
    };

    for (size_t k = 0; k < list.size(); ++k) {
        const uint32_t index = list[k];
        const RasterInstructionType type = instructionList[index].type;
        // Clears, vertex tests and empty instructions sample no tiles here. They keep a null group
        // and do not end the current one.
        if (type != RasterInstructionType::IndexedTriangles && type != RasterInstructionType::Triangles &&
            type != RasterInstructionType::Rectangle) {
            continue;
        }
        const RenderIndices& indices = renderIndicesList[index];
        const auto slotOfTile = [&](uint32_t tile) { return tile < tileSlots.size() ? tileSlots[tile] : 0u; };
        // Texture level of detail may read any of the draw's tiles, up to eight.
        const uint32_t tiles = std::min<uint32_t>(indices.rdpTileCount, MaxDrawTiles);
        std::array<uint32_t, MaxDrawTiles> slots{};
        for (uint32_t t = 0; t < tiles; ++t) {
            slots[t] = slotOfTile(indices.rdpTileIndex + t);
        }
        uint32_t missing = 0;
        for (uint32_t t = 0; t < tiles; ++t) {
            // Counts each new slot once. For tiles in slots 5, 7 and 5, with 7 already in the
            // group, one is missing.
            const bool seen = std::find(slots.begin(), slots.begin() + t, slots[t]) != slots.begin() + t;
            missing += !seen && positionOf(slots[t]) < 0 ? 1 : 0;
        }
        // All of a draw's textures must be in the same set, so a group that cannot take every
        // missing one is closed before any is added. A fresh group must hold a full draw, which
        // needs FixedTextureSlots to be at least MaxDrawTiles.
        if (current == nullptr || used + missing > FixedTextureSlots) {
            openGroup();
        }
        uint64_t positions = 0;
        for (uint32_t t = 0; t < tiles; ++t) {
            int32_t p = positionOf(slots[t]);
            if (p < 0) {
                p = int32_t(used++);
                heldSlot[p] = slots[t];
                held[p] = textureOfSlot(slots[t]);
            }
            // Each tile has one byte, the first tile in the lowest: positions 2 and 5 give 0x0502.
            // Eight tiles fill the 64 bits exactly.
            positions |= uint64_t(p) << (8 * t);
        }
        fixedGroupOf[k] = current;
        fixedPositionsOf[k] = positions;
    }
    // Writes the last group, which no later openGroup would close. With no draws in the list there
    // is no group and nothing happens.
    closeGroup();
}

} // namespace Vexo
