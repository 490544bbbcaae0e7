#pragma once
// The renderer's hook slots that the port fills at start-up. The display-list
// renderer reads them; until it exists this header is their one home.
namespace Vexo {

struct RendererHooks {
    /// Called with the frame's aspect-ratio factor (output aspect relative to the
    /// game's native one) whenever the workload queue computes it; the result is
    /// ignored. Null until the port's main sets it, before any renderer thread runs.
    static inline float (*aspectRatioHook)(float) = nullptr;
};

} // namespace Vexo
