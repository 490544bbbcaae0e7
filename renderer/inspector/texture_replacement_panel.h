#pragma once
// The panel under a texture that a draw call samples: its hash with "Replace" (an image
// of the texture pack loaded alone from a folder becomes the hash's replacement) and
// "Copy hash", then the shift and operation of the replacement that the loaded packs
// hold for the hash. Refusals are modal messages named by the caller. The panel keeps
// no state: the replacements belong to the texture cache.
#include <cstdint>

#include "renderer/textures/texture.h"

namespace Vexo {

class TextureCache;

struct TextureReplacementPanel {
    TextureCache* textureCache = nullptr;
    const char* directoryOnlyPopup = "Replace directory only"; // not a pack loaded alone from a folder
    const char* outdatedPopup = "Replace outdated";            // the database's hash version is 4 or less
    const char* errorPopup = "Replace error";                  // no path from the pack's folder to the file
};

/// One frame of the panel for `hash`; a new manual replacement gets `initialShift`.
void drawTextureReplacementPanel(const TextureReplacementPanel& panel, uint64_t hash, ReplacementShift initialShift);

} // namespace Vexo
