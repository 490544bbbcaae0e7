// The framebuffer's transfers between RDRAM and its render target, and the upload of
// framebuffers that the CPU changed.
#include <algorithm>

#include "renderer/shaders/shader_library.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_manager_byte_order.h"

namespace Vexo {

// Counts the rows, from `rowStart` on, whose first byte lies inside RDRAM. A zero-byte row would
// divide by zero below, so that case returns `rows` unclamped.
uint32_t Framebuffer::rowsInRDRAM(uint32_t rowStart, uint32_t rows) const {
    const uint64_t rowBytes = imageRowBytes(width);
    if (rowBytes == 0) {
        return rows;
    }
    const uint64_t start = uint64_t{addressStart} + rowStart * rowBytes;
    if (start >= FramebufferRDRAMSize) {
        return 0;
    }
    // Rounds up, so a row that RDRAM's end cuts through still counts: with 256 bytes left and
    // 640-byte rows, (256 + 639) / 640 gives 1.
    const uint64_t inside = (FramebufferRDRAMSize - start + rowBytes - 1) / rowBytes;
    return static_cast<uint32_t>(std::min<uint64_t>(rows, inside));
}

uint32_t Framebuffer::uploadRAMToTarget(RenderWorker* worker, FramebufferChange* change, const uint8_t* src,
                                        uint32_t skip, uint32_t srcBytes, uint32_t rows, uint8_t uploadFmt,
                                        bool writeAll, const ShaderLibrary* shaderLibrary) {
    // Both callers have already clamped from their own first row, which is never earlier than row
    // 0, so this leaves their count as it is and matches the size they asked of the pool.
    rows = rowsInRDRAM(0, rows);
    const uint64_t length = uint64_t{imageRowBytes(width)} * rows;
    // The `skip` bytes ahead of the first pixel are no part of the image. With 1002 source bytes,
    // a skip of 2 and a length of 1280, 1000 bytes are copied and 280 zero-filled. The test keeps
    // the unsigned subtraction from wrapping when the source is shorter than the skip.
    const auto copied = static_cast<uint32_t>(std::min<uint64_t>(length, srcBytes > skip ? srcBytes - skip : 0));
    // The scratch must hold the full length here, because copyToConsoleOrder only grows it to
    // `copied`. It never shrinks, so bytes of an earlier transfer can remain in it until they are
    // overwritten.
    if (hostBytes.size() < length) {
        hostBytes.resize(length);
    }
    copyToConsoleOrder(src, skip, copied, srcBytes, hostBytes);
    // Rows the source does not hold (past the end of RDRAM) upload as zero.
    std::fill(hostBytes.begin() + copied, hostBytes.begin() + static_cast<ptrdiff_t>(length), uint8_t{0});
    return transfer.writeChanges(worker, change, width, rows, 0, siz, uploadFmt, hostBytes.data(), writeAll,
                                 shaderLibrary);
}

FramebufferChange* Framebuffer::uploadRAMToChange(RenderWorker* worker, FramebufferChangePool& pool, uint32_t type,
                                                  uint8_t uploadFmt, const uint8_t* src, uint32_t skip,
                                                  uint32_t srcBytes, uint32_t rowStart, uint32_t rows,
                                                  const ShaderLibrary* shaderLibrary) {
    const uint32_t changeType = type == 2 ? FramebufferChange::TypeDepth : FramebufferChange::TypeColor;
    // Clamped before the pool is asked, so the change is sized for just the rows that start inside
    // RDRAM.
    rows = rowsInRDRAM(rowStart, rows);
    FramebufferChange* change = pool.use(worker, changeType, width, rows, shaderLibrary->usesHDR);
    if (change == nullptr) {
        return nullptr;
    }
    const uint32_t written =
        uploadRAMToTarget(worker, change, src, skip, srcBytes, rows, uploadFmt, true, shaderLibrary);
    // An upload that reports nothing written yields null, so callers see it the same way as a pool
    // that had no change to give.
    return written != 0 ? change : nullptr;
}

FramebufferChange* Framebuffer::uploadSnapshotToChange(RenderWorker* worker, const RAMSnapshotStore& store,
                                                       FramebufferChangePool& pool, uint32_t type, uint8_t uploadFmt,
                                                       uint32_t pairIndex, uint32_t rowStart, uint32_t rows,
                                                       const ShaderLibrary* shaderLibrary) {
    // Computed in 64 bits because the store is keyed by 32-bit addresses: a wrapped sum could
    // match the snapshot of some unrelated address.
    const uint64_t address = uint64_t{addressStart} + uint64_t{rowStart} * imageRowBytes(width);
    if (address > UINT32_MAX) {
        return nullptr;
    }
    // The match is exact: a snapshot is found only if it was stored under the address of this very
    // row, not if a larger one merely covers it.
    const auto entry = store.find(pairIndex, static_cast<uint32_t>(address));
    if (!entry.has_value()) {
        return nullptr;
    }
    // Snapshots hold their bytes from the word the address lies in.
    return uploadRAMToChange(worker, pool, type, uploadFmt, store.data(*entry), static_cast<uint32_t>(address & 3),
                             entry->length, rowStart, rows, shaderLibrary);
}

// Passes the rows to `transfer` and leaves RDRAM itself untouched; readbackToRAM is what writes
// the bytes there.
void Framebuffer::copyTargetToRAM(RenderWorker* worker, RenderTarget* target, uint32_t readWidth, uint32_t rowStart,
                                  uint32_t rowEnd, uint8_t readFmt, uint32_t ditherRandomSeed,
                                  const ShaderLibrary* shaderLibrary) {
    transfer.readTarget(worker, target, readWidth, rowStart, rowEnd, siz, readFmt, dominantDitherMode(),
                        ditherRandomSeed, shaderLibrary);
}

void Framebuffer::readbackToRAM(uint8_t* rdram, uint32_t readWidth, uint32_t rowStart, uint32_t rowEnd) {
    // An empty or reversed range has to stop here, since the unsigned difference below would wrap
    // to a huge length.
    if (rowEnd <= rowStart) {
        return;
    }
    const uint64_t rowBytes = imageRowBytes(readWidth);
    const uint64_t length = rowBytes * (rowEnd - rowStart);
    // Rows are spaced by `readWidth`, not by the framebuffer's own width, both here and in the
    // length.
    const uint64_t address = uint64_t{addressStart} + rowStart * rowBytes;
    // The readback lands in scratch first: only what lies inside RDRAM is written.
    if (hostBytes.size() < length) {
        // copyReadback is given no buffer size, so there must be room for all the rows, even those
        // past the end of RDRAM.
        hostBytes.resize(length);
    }
    transfer.copyReadback(rowStart, rowEnd, readWidth, siz, hostBytes.data());
    // The test comes before the cast to 32 bits, so an address too large for it cannot wrap round
    // to low memory. A range that only ends outside is cut short by writeConsoleOrderToRAM.
    if (address < FramebufferRDRAMSize) {
        writeConsoleOrderToRAM(rdram, static_cast<uint32_t>(address), hostBytes.data(), length);
    }
}

// Uploads each changed framebuffer and then either queues a WriteChanges operation for it or lists
// its address as a discard. `operations` starts afresh on each call, while `discards` is only
// appended to.
void FramebufferManager::uploadRAMChanges(RenderWorker* worker, const std::vector<Framebuffer*>& changed,
                                          FramebufferChangePool& pool, const uint8_t* rdram, bool allowDiscard,
                                          std::vector<FramebufferOperation>& operations,
                                          std::vector<uint32_t>& discards, const ShaderLibrary* shaderLibrary) {
    operations.clear();
    for (Framebuffer* framebuffer : changed) {
        const uint32_t type = framebuffer->fmt == 5 ? FramebufferChange::TypeDepth : FramebufferChange::TypeColor;
        const uint32_t address = framebuffer->addressStart;
        const uint32_t wordStart = address & ~3u;
        // For an address past RDRAM the pointer stops at its end and `srcBytes` becomes 0, so
        // nothing is read through it.
        const uint8_t* src = rdram + std::min(wordStart, FramebufferRDRAMSize);
        const uint32_t srcBytes = rdramBytesFrom(wordStart, UINT32_MAX);
        const uint32_t rows = framebuffer->rowsInRDRAM(0, framebuffer->height);
        FramebufferChange* change = pool.use(worker, type, framebuffer->width, rows, shaderLibrary->usesHDR);
        if (change == nullptr) {
            continue;
        }
        // Asked before the upload, so that the answer describes the state the upload compared
        // against.
        const bool compared = framebuffer->transfer.hasBaseline();
        const uint32_t uploadedPixels = framebuffer->uploadRAMToTarget(
            worker, change, src, address - wordStart, srcBytes, rows, framebuffer->fmt, false, shaderLibrary);
        // Only pixels known to have changed count towards a redraw: the first upload has
        // nothing to compare with, and writes every pixel without counting any.
        const uint32_t changedPixels = compared ? uploadedPixels : 0;
        // The shift pair turns pixels into bytes, with `siz` 0 as half a byte: 100 pixels make 50
        // bytes at `siz` 0 and 200 at `siz` 2. The sum adds to what earlier calls counted.
        const uint64_t changedBytes =
            uint64_t{framebuffer->changedBytes} + ((uint64_t{changedPixels} << framebuffer->siz) >> 1);
        // Saturates, so a large total cannot wrap to a small one and miss the threshold below.
        framebuffer->changedBytes = static_cast<uint32_t>(std::min<uint64_t>(changedBytes, UINT32_MAX));
        // The threshold is a quarter of the hashed bytes: 38400 changed bytes out of 153600 are
        // enough.
        if (allowDiscard && framebuffer->changedBytes >= (framebuffer->hashedBytes >> 2)) {
            // The CPU has redrawn the framebuffer: the renderer forgets it.
            discards.push_back(address);
            continue;
        }
        // Queued even when no pixel was counted as changed, as on a first upload. The operation
        // names the change by its id.
        makeWriteChanges(operations.emplace_back(), address, change->id);
    }
}

} // namespace Vexo
