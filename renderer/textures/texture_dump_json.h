#pragma once
// The JSON form of the records a texture dump writes: tile descriptors, texture
// images, load types and TLUT types, as an outside texture tool reads them.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "renderer/common/tmem_records.h"

namespace Vexo {

nlohmann::json tileToJson(const TileDescriptor& tile);
nlohmann::json textureImageToJson(const TextureImage& image);
/// "Tile", "Block" or "TLUT"; an unknown type writes "Tile".
std::string loadTypeName(uint32_t type);
/// "RGBA16" for 0x8000, "IA16" for 0xC000, otherwise "None".
std::string tlutName(uint32_t tlut);

/// Every key is optional; a missing key, or one that holds no unsigned number that
/// fits the field, reads as 0.
TileDescriptor tileFromJson(const nlohmann::json& json);
TextureImage textureImageFromJson(const nlohmann::json& json);

} // namespace Vexo
