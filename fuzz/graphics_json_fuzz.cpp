// graphics.json of any contents, read as the port reads it at start-up; whatever it
// yields is written and read back to the same settings.
#include <cstdint>
#include <span>

#include "fuzz_support.h"
#include "qev/settings/graphics_config_json.h"
#include "qev/settings/graphics_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzz::scratch_folder() / "graphics.json";
    fuzz::write_file(path, {data, size});
    const pallix::renderer::GraphicsConfig config = qev::read_graphics_file(path);

    const std::filesystem::path rewritten = fuzz::scratch_folder() / "graphics_rewritten.json";
    FUZZ_CHECK(qev::write_graphics_file(rewritten, config));
    FUZZ_CHECK(qev::graphics_config_to_json(qev::read_graphics_file(rewritten)) ==
               qev::graphics_config_to_json(config));
    return 0;
}
