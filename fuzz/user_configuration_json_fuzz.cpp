// vexo.json of any contents, read as the renderer reads its user configuration: the
// read either fails to a default record or gives one that, once validated, is written
// and read back unchanged.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "renderer/common/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Vexo::UserConfiguration config;
    if (!config.read(in)) {
        FUZZ_CHECK(config == Vexo::UserConfiguration{});
        return 0;
    }
    config.validate();
    Vexo::UserConfiguration validated = config;
    validated.validate();
    FUZZ_CHECK(validated == config); // validating twice changes nothing

    std::ostringstream out;
    FUZZ_CHECK(config.write(out));
    std::istringstream back(out.str());
    Vexo::UserConfiguration reread;
    FUZZ_CHECK(reread.read(back));
    FUZZ_CHECK(reread == config);
    return 0;
}
