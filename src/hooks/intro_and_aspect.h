#pragma once
// Two small host functions: the intro screen's skip test, asked by the game's
// intro module, and the aspect-ratio hook, called by the renderer.

namespace qev {

/// True unless QEV_NO_INTRO_SKIP is set (any value; read once): B then skips the
/// intro as START does.
bool intro_skip_enabled();

/// The renderer's current aspect-ratio factor (output aspect relative to the
/// game's 4:3). A factor in [1, 8] becomes the frustum hook's default cull
/// widening, so that a wider picture does not cull what now shows at its sides.
/// Returns the factor unchanged.
float aspect_ratio_hook(float ratio);

} // namespace qev
