#pragma once
// The film-roll composite. Some screens scroll the video origin through memory so that
// the picture starts inside one framebuffer and runs on into the next one; each
// framebuffer is a render target of its own, so the present rebuilds that picture from
// the lower rows of one target and the upper rows of the other.
#include <cstdint>
#include <memory>
#include <optional>

#include "gfxapi/render_format.h"

namespace pravik {
struct RenderCommandList;
struct RenderDevice;
struct RenderTexture;
} // namespace pravik

namespace Vexo {

class FramebufferManager;
class RenderTargetManager;
struct RenderTarget;
struct RenderWorker;
struct ShaderLibrary;

/// True when QEV_NO_ROLL_COMPOSE is set (to anything): no composite is made.
bool filmRollCompositeDisabled();

struct FilmRoll {
    RenderTarget* top = nullptr;    // holds the picture's first rows, from rowOffset down
    RenderTarget* bottom = nullptr; // holds the rest, from its first row
    uint32_t rollHeight = 0;        // framebuffer rows of the roll
    uint32_t rowOffset = 0;         // framebuffer row of `top` where the picture starts
};

/// Which two targets make the picture that starts at the video origin `origin`; none
/// when the origin lies at a framebuffer's start or in no roll. `currentAddress` and
/// `previousAddress` are the last two distinct framebuffers presented from the GPU.
std::optional<FilmRoll> chooseFilmRoll(uint32_t origin, FramebufferManager& framebuffers,
                                       RenderTargetManager& targets, uint32_t currentAddress,
                                       uint32_t previousAddress);

/// The first target row of the bottom part: the row offset scaled to `targetHeight`
/// target rows, rounded to nearest.
uint32_t filmRollSplit(uint32_t targetHeight, uint32_t rowOffset, uint32_t rollHeight);

/// The composite texture, kept between frames while the top target keeps its size and format.
class FilmRollComposite {
public:
    FilmRollComposite();
    ~FilmRollComposite();
    FilmRollComposite(const FilmRollComposite&) = delete;
    FilmRollComposite& operator=(const FilmRollComposite&) = delete;

    /// Records the composite of `roll` on the worker's open list and leaves it readable
    /// by shaders; returns the texture to draw in place of the top target's.
    pravik::RenderTexture* build(RenderWorker& worker, const FilmRoll& roll, const ShaderLibrary* shaderLibrary);

    pravik::RenderTexture* texture() const { return composite.get(); }

private:
    std::unique_ptr<pravik::RenderTexture> composite;
    uint32_t width = 0;
    uint32_t height = 0;
    pravik::RenderFormat format = pravik::RenderFormat::UNKNOWN;
};

} // namespace Vexo
