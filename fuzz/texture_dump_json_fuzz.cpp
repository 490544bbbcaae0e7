// A texture dump's JSON of any contents, read back into tile descriptors and texture
// images as a texture tool's reader does; whatever it yields is written and read back
// to the same records.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "renderer/textures/texture_dump_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    for (const nlohmann::json* object : {&json, json.is_object() && json.contains("tile") ? &json["tile"] : &json}) {
        const Vexo::TileDescriptor tile = Vexo::tileFromJson(*object);
        FUZZ_CHECK(Vexo::tileFromJson(Vexo::tileToJson(tile)) == tile);
    }
    const nlohmann::json& texture = json.is_object() && json.contains("texture") ? json["texture"] : json;
    const Vexo::TextureImage image = Vexo::textureImageFromJson(texture);
    FUZZ_CHECK(Vexo::textureImageFromJson(Vexo::textureImageToJson(image)) == image);
    return 0;
}
