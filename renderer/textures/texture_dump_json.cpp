/*
 * Turns tile and texture image records into JSON objects and back, and gives names to load type
 * and TLUT numbers. The writers and the readers are tied together only by their key strings, so a
 * key renamed on one side alone reads back as 0. The readers fetch each field through one checked
 * helper, which replaces bad input with 0 and reports nothing.
 */
#include "renderer/textures/texture_dump_json.h"

#include <limits>

namespace Vexo {

namespace {

// T is the type the caller asks for and sets the largest value accepted: 300 read as uint8_t gives
// 0, not the 44 a plain cast would leave.
template <typename T>
T unsignedField(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) {
        return 0;
    }
    const auto found = json.find(key);
    // A float such as 5.0 fails the integer test. An integer above the int64_t maximum turns
    // negative in the signed read, so it gives 0 as well.
    if (found == json.end() || !found->is_number_integer() || found->get<int64_t>() < 0) {
        return 0;
    }
    const uint64_t value = found->get<uint64_t>();
    return value <= std::numeric_limits<T>::max() ? static_cast<T>(value) : 0;
}

} // namespace

nlohmann::json tileToJson(const TileDescriptor& tile) {
    nlohmann::json json;
    json["fmt"] = tile.fmt;
    json["siz"] = tile.siz;
    json["line"] = tile.line;
    json["tmem"] = tile.tmem;
    json["palette"] = tile.palette;
    json["cms"] = tile.cms;
    json["cmt"] = tile.cmt;
    json["masks"] = tile.masks;
    json["maskt"] = tile.maskt;
    json["shifts"] = tile.shifts;
    json["shiftt"] = tile.shiftt;
    json["uls"] = tile.uls;
    json["ult"] = tile.ult;
    json["lrs"] = tile.lrs;
    json["lrt"] = tile.lrt;
    return json;
}

nlohmann::json textureImageToJson(const TextureImage& image) {
    nlohmann::json json;
    json["address"] = image.address;
    json["fmt"] = image.fmt;
    json["siz"] = image.siz;
    json["width"] = image.width;
    return json;
}

std::string loadTypeName(uint32_t type) {
    switch (static_cast<LoadOperationType>(type)) {
    case LoadOperationType::Block:
        return "Block";
    case LoadOperationType::TLUT:
        return "TLUT";
    case LoadOperationType::Tile:
    default:
        return "Tile";
    }
}

// The whole value is compared, so 0x8001 gives "None": extra bits must be masked off before the
// call.
std::string tlutName(uint32_t tlut) {
    if (tlut == 0x8000) {
        return "RGBA16";
    }
    if (tlut == 0xC000) {
        return "IA16";
    }
    return "None";
}

// The template argument on each line is that field's limit: 300 is kept for "uls" but becomes 0
// for "palette". Input that is not a JSON object gives 0 in all of these fields.
TileDescriptor tileFromJson(const nlohmann::json& json) {
    TileDescriptor tile;
    tile.fmt = unsignedField<uint8_t>(json, "fmt");
    tile.siz = unsignedField<uint8_t>(json, "siz");
    tile.line = unsignedField<uint16_t>(json, "line");
    tile.tmem = unsignedField<uint16_t>(json, "tmem");
    tile.palette = unsignedField<uint8_t>(json, "palette");
    tile.cms = unsignedField<uint8_t>(json, "cms");
    tile.cmt = unsignedField<uint8_t>(json, "cmt");
    tile.masks = unsignedField<uint8_t>(json, "masks");
    tile.maskt = unsignedField<uint8_t>(json, "maskt");
    tile.shifts = unsignedField<uint8_t>(json, "shifts");
    tile.shiftt = unsignedField<uint8_t>(json, "shiftt");
    tile.uls = unsignedField<uint16_t>(json, "uls");
    tile.ult = unsignedField<uint16_t>(json, "ult");
    tile.lrs = unsignedField<uint16_t>(json, "lrs");
    tile.lrt = unsignedField<uint16_t>(json, "lrt");
    return tile;
}

TextureImage textureImageFromJson(const nlohmann::json& json) {
    TextureImage image;
    image.address = unsignedField<uint32_t>(json, "address");
    image.fmt = unsignedField<uint8_t>(json, "fmt");
    image.siz = unsignedField<uint8_t>(json, "siz");
    image.width = unsignedField<uint16_t>(json, "width");
    return image;
}

} // namespace Vexo
