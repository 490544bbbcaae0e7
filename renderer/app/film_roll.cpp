/*
 * Makes one picture out of two framebuffers when the VI origin lies between them, as in a
 * vertically rolling screen. chooseFilmRoll finds the two render targets and the row at which the
 * picture starts, filmRollSplit converts that row to target pixels, and FilmRollComposite::build
 * records the copies into a texture it owns. The upper part of the result is the end of the top
 * target, the lower part the beginning of the bottom one. A FilmRoll only points at its targets,
 * so it must be used while they still exist.
 */
#include "renderer/app/film_roll.h"

#include <algorithm>

#include "gfxapi/render_interface.h"
#include "platform/switches.h"
#include "renderer/common/render_worker.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/render_target_manager.h"
#include "renderer/common/texture_description.h"

namespace Vexo {

namespace {

// Equal size and format let build use one split and one composite for both targets. A missing
// target or texture counts as incompatible.
bool compatible(const RenderTarget* a, const RenderTarget* b) {
    return a != nullptr && b != nullptr && a->texture != nullptr && b->texture != nullptr && a->width == b->width &&
           a->height == b->height && a->format == b->format && a->downsampleMultiplier < 2 &&
           b->downsampleMultiplier < 2;
}

// Width and siz come from the shape passed in, so both halves of a roll are looked up under the
// same layout.
RenderTarget* colourTarget(RenderTargetManager& targets, uint32_t address, const Framebuffer& shape) {
    return targets.get(RenderTargetKey(address, shape.width, shape.siz, RenderTarget::UsageColor));
}

} // namespace

bool filmRollCompositeDisabled() {
    static const bool disabled = platform::switches::on<platform::switches::Switch::QEV_NO_ROLL_COMPOSE>();
    return disabled;
}

// Two searches in order of preference: a framebuffer that continues directly into the next one in
// memory, then an origin that lies before a framebuffer. The first compatible pair wins, and
// nullopt means that there is no roll to compose.
std::optional<FilmRoll> chooseFilmRoll(uint32_t origin, FramebufferManager& framebuffers,
                                       RenderTargetManager& targets, uint32_t currentAddress,
                                       uint32_t previousAddress) {
    // The origin inside a framebuffer A whose picture runs on into B right after it.
    for (const auto& [address, a] : framebuffers.all()) {
        const uint32_t rowBytes = a.rowBytes();
        // An origin equal to the start is an ordinary frame, hence the strict comparison. It must
        // also fall on a row boundary, since the offset is counted in whole rows. Testing rowBytes
        // for 0 first protects the modulo.
        if (rowBytes == 0 || a.height == 0 || !(a.addressStart < origin && origin < a.addressEnd) ||
            (origin - a.addressStart) % rowBytes != 0) {
            continue;
        }
        const Framebuffer* b = framebuffers.find(a.addressEnd);
        if (b == nullptr || b->width != a.width || b->siz != a.siz) {
            continue;
        }
        RenderTarget* top = colourTarget(targets, a.addressStart, *b);
        RenderTarget* bottom = colourTarget(targets, b->addressStart, *b);
        if (compatible(top, bottom)) {
            // With 640 bytes per row and a height of 240, an origin 25600 bytes into A gives
            // offset 40: rows 40 to 239 of A, then rows 0 to 39 of B.
            return FilmRoll{top, bottom, a.height, (origin - a.addressStart) / rowBytes};
        }
    }
    // The origin k rows before a framebuffer F: the rows above F come from the
    // framebuffer presented before it.
    for (const auto& [address, f] : framebuffers.all()) {
        const uint32_t rowBytes = f.rowBytes();
        if (rowBytes == 0 || f.height == 0 || origin >= f.addressStart || (f.addressStart - origin) % rowBytes != 0) {
            continue;
        }
        const uint32_t k = (f.addressStart - origin) / rowBytes;
        // At k equal to the height or more, no row of F would be on screen.
        if (k >= f.height) {
            continue;
        }
        // The current framebuffer is preferred; if it is F itself or 0, the previous one is tried
        // under the same conditions.
        uint32_t earlier = 0;
        if (currentAddress != 0 && currentAddress != f.addressStart) {
            earlier = currentAddress;
        } else if (previousAddress != 0 && previousAddress != f.addressStart) {
            earlier = previousAddress;
        } else {
            continue;
        }
        const Framebuffer* p = framebuffers.find(earlier);
        if (p == nullptr || p->width != f.width || p->siz != f.siz || p->height != f.height) {
            continue;
        }
        RenderTarget* top = colourTarget(targets, earlier, f);
        RenderTarget* bottom = colourTarget(targets, f.addressStart, f);
        if (compatible(top, bottom)) {
            // With a height of 240 and k = 60 the offset is 180: the last 60 rows of the earlier
            // framebuffer, then the first 180 of F.
            return FilmRoll{top, bottom, f.height, f.height - k};
        }
    }
    return std::nullopt;
}

// Rounds to the nearest target row: offset 41 of 240 in a target 1080 high is 184.5 and gives 185.
// The product is formed in 64 bits so that it cannot overflow.
uint32_t filmRollSplit(uint32_t targetHeight, uint32_t rowOffset, uint32_t rollHeight) {
    if (rollHeight == 0) {
        return 0;
    }
    return static_cast<uint32_t>((uint64_t{targetHeight} * rowOffset + rollHeight / 2) / rollHeight);
}

FilmRollComposite::FilmRollComposite() = default;
FilmRollComposite::~FilmRollComposite() = default;

// Only records commands, so the worker's list must be open, and the returned texture holds the
// picture once that list has run.
pravik::RenderTexture* FilmRollComposite::build(RenderWorker& worker, const FilmRoll& roll,
                                                const ShaderLibrary* shaderLibrary) {
    RenderTarget& top = *roll.top;
    RenderTarget& bottom = *roll.bottom;
    if (bottom.multisampling.sampleCount > 1) {
        bottom.resolveTarget(&worker, shaderLibrary);
    }
    // The composite is reused between calls. A change of size or format replaces it, and a pointer
    // returned earlier must not be used after that.
    if (composite == nullptr || width != top.width || height != top.height || format != top.format) {
        composite = worker.device->createTexture(texture2DDescription(top.width, top.height, top.format, 0));
        composite->setName("QEV Film Roll Composite");
        width = top.width;
        height = top.height;
        format = top.format;
    }
    const uint32_t h = top.height;
    const uint32_t w = top.width;
    const uint32_t split = filmRollSplit(h, roll.rowOffset, roll.rollHeight);
    pravik::RenderTexture* topTexture = top.getResolvedTexture();
    pravik::RenderTexture* bottomTexture = bottom.getResolvedTexture();
    pravik::RenderCommandList* list = worker.commandList.get();
    const pravik::RenderTextureBarrier toCopy[] = {
        {composite.get(), pravik::RenderTextureLayout::COPY_DEST},
        {topTexture, pravik::RenderTextureLayout::COPY_SOURCE},
        {bottomTexture, pravik::RenderTextureLayout::COPY_SOURCE},
    };
    list->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, toCopy, 3);

    const auto destination = pravik::RenderTextureCopyLocation::Subresource(composite.get());
    pravik::RenderTextureCopyLocation source = destination;
    // With h = 960 and split = 160, rows 160 to 959 of the top target move to rows 0 to 799. At
    // split = h nothing of it is left and the box would be empty.
    if (split < h) {
        source.texture = topTexture;
        const pravik::RenderBox box{0, static_cast<int32_t>(split), 0, static_cast<int32_t>(w), static_cast<int32_t>(h),
                                    1};
        list->copyTextureRegion(destination, source, 0, 0, 0, &box);
    }
    // The minimum keeps h - n from wrapping. In the same example the bottom target's rows 0 to 159
    // land on rows 800 to 959.
    const uint32_t n = std::min(split, h);
    if (n > 0) {
        source.texture = bottomTexture;
        const pravik::RenderBox box{0, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(n), 1};
        list->copyTextureRegion(destination, source, 0, h - n, 0, &box);
    }
    // Only the composite changes to the shader-read layout; this function leaves both source
    // textures as copy sources.
    const pravik::RenderTextureBarrier toRead{composite.get(), pravik::RenderTextureLayout::SHADER_READ};
    list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    return composite.get();
}

} // namespace Vexo
