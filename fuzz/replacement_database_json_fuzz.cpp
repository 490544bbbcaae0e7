// A texture pack's vexo.json of any contents, read as the pack loader reads it: a read
// either throws the JSON library's type error or yields a database that writes out and
// reads back to the same document; resolving each texture's path through the filters
// and looking each hash up never fails.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "replacement_database_input.h"
#include "renderer/textures/replacement_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Vexo::ReplacementDatabase> read =
        readFuzzDatabase(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        return 0;
    }
    const Vexo::ReplacementDatabase& database = *read;
    const nlohmann::json written = database.write();
    Vexo::ReplacementDatabase again;
    again.read(written);
    FUZZ_CHECK(again.write() == written);
    FUZZ_CHECK(again.hashToTextureIndex == database.hashToTextureIndex);
    for (const Vexo::ReplacementTexture& texture : database.textures) {
        const std::string path = Vexo::removeKnownExtension(texture.path);
        FUZZ_CHECK(path.size() == texture.path.size() || path.size() + 4 == texture.path.size());
        const auto operation = database.resolveOperation(texture.path, texture.operation);
        FUZZ_CHECK(texture.operation == Vexo::ReplacementOperation::Auto || operation == texture.operation);
        database.resolveShift(texture.path, texture.shift);
        if (!texture.hashes.vexo.empty()) {
            FUZZ_CHECK(database.hashToTextureIndex.contains(Vexo::parseHash(texture.hashes.vexo)));
        }
    }
    return 0;
}
