#pragma once
// Which TMEM words came from which framebuffer rectangle. Loads from framebuffers
// record their words here; later loads trim what they overwrite; draw calls ask what
// a tile at a TMEM address would sample, so that they can sample the GPU's copy of
// the framebuffer instead of stale RDRAM bytes.
#include <cstdint>
#include <list>
#include <vector>

#include "renderer/workloads/framebuffer_operation.h"

namespace Vexo {

struct Framebuffer;

/// TMEM holds 512 64-bit words; RGBA32 loads put each texel's halves 256 words apart.
constexpr uint32_t TMEMWords = 512;
constexpr uint32_t TMEMUpperHalf = 256;

struct TMEMRegion {
    uint32_t start = 0; // first word
    uint32_t end = 0;   // one past the last word
    FramebufferTile tile{}; // all zero but `address` when the load had no usable rectangle
    uint64_t tileCopyId = 0;
    uint8_t drawn = 0;  // the load overlapped rows the GPU drew in the current frame
};

/// What a texture tile reading from a TMEM address would sample.
struct TMEMTileCopy {
    uint64_t tileCopyId = 0; // 0: no copy
    uint32_t width = 0;      // texels of the sampling tile
    uint32_t height = 0;
    uint32_t lineWidth = 0;
    uint8_t siz = 0;         // of the framebuffer
    uint8_t fmt = 0;
    uint8_t needsReinterpretation = 0;
    uint8_t drawn = 0;
};

/// The rectangle of `framebuffer` that a load of RDRAM bytes [start, end) covers;
/// `width` and `height` are the load's size in framebuffer pixels and rows, 0 when the
/// load does not give them (block loads). False when no rectangle describes it.
bool makeFramebufferTile(const Framebuffer& framebuffer, uint32_t start, uint32_t end, uint32_t width,
                         uint32_t height, FramebufferTile& out);

/// Whether sampling framebuffer pixels of (fbSiz, fbFmt) as (siz, fmt) needs a
/// reinterpretation pass, before any size conversion of the line.
bool needsReinterpretation(uint8_t siz, uint8_t fmt, uint8_t fbSiz, uint8_t fbFmt);

class TMEMRegionList {
public:
    /// Records the words a load filled; `split` adds the upper-half copy of RGBA32
    /// loads. `created`, when given, is emptied and receives the new regions.
    void insert(uint32_t address, uint32_t tmemAddress, uint32_t words, uint32_t mask, bool split, bool drawn,
                std::vector<TMEMRegion*>* created);
    /// Forgets what a load of `words` words at `tmemAddress` overwrites.
    void clearRange(uint32_t tmemAddress, uint32_t words, uint32_t mask);
    TMEMTileCopy findTileCopy(uint32_t tmemAddress, uint32_t lineWidth, uint8_t siz, uint8_t fmt) const;

    const std::list<TMEMRegion>& regions() const { return list; }
    void clear() { list.clear(); }

private:
    void clearSpan(uint32_t start, uint32_t end);

    std::list<TMEMRegion> list; // insertion order
};

} // namespace Vexo
