// A replacement image file's bytes turned into a texture record, by its first bytes:
// "DDS " or the PNG signature. Anything else is refused, never guessed at.
#include "renderer/textures/texture_cache.h"
#include "renderer/textures/texture_image.h"
#include "renderer/textures/texture_image_dds.h"
#include "renderer/textures/texture_image_png.h"

namespace Vexo {

std::unique_ptr<Texture> TextureCache::loadTextureFromBytes(pravik::RenderDevice* device,
                                                            pravik::RenderCommandList* commandList,
                                                            const std::vector<uint8_t>& bytes,
                                                            std::unique_ptr<pravik::RenderBuffer>& uploadResource,
                                                            std::string* failure) {
    if (bytes.size() < 4) {
        setImageFailure(failure, "too short for an image");
        return nullptr;
    }
    auto texture = std::make_unique<Texture>();
    const uint32_t magic = readImageU32(bytes, 0);
    bool created = false;
    if (magic == DDSMagic) {
        created = uploadTextureDDS(texture.get(), device, commandList, bytes, uploadResource, nullptr, nullptr, failure);
    } else if (magic == PNGMagic) {
        created = uploadTexturePNG(texture.get(), device, commandList, bytes, uploadResource, failure);
    } else {
        setImageFailure(failure, "neither a DDS nor a PNG image");
    }
    return created ? std::move(texture) : nullptr;
}

} // namespace Vexo
