// input.json of any contents, read from the configuration folder as the port reads
// it at start-up; whatever it yields is written and read back to the same set-up.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_support.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/input_settings_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The configuration folder is chosen once per process: inside the scratch folder.
    setenv("LOCALAPPDATA", fuzz::scratch_folder().c_str(), 1);
    qev::get_config_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_file(qev::get_config_dir() / "input.json", {data, size});
    const qev::input_config::InputConfig config = qev::input_config::read_input_config();
    FUZZ_CHECK(qev::input_config::write_input_config(config));
    FUZZ_CHECK(qev::input_config::read_input_config() == config);
    return 0;
}
