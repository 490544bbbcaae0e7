// cheats.cfg of any contents, loaded over cheats that are all off; whatever it
// switches on is saved and loaded back to the same switches.
#include <array>
#include <cstdint>
#include <span>

#include "qev/cheats/cheats.h"
#include "fuzz_support.h"

namespace {

using Switches = std::array<bool, qev::cheats::cheat_count>;

void switch_all_off() {
    for (unsigned index = 0; index < qev::cheats::cheat_count; ++index) {
        qev::cheats::set_cheat_enabled(index, false);
    }
}

Switches switches() {
    Switches on{};
    for (unsigned index = 0; index < qev::cheats::cheat_count; ++index) {
        on[index] = qev::cheats::is_cheat_enabled(index);
    }
    return on;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = fuzz::scratch_folder() / "cheats.cfg";
    fuzz::write_file(path, {data, size});
    switch_all_off();
    qev::cheats::load_cheats_from(path);
    const Switches loaded = switches();

    const std::filesystem::path saved = fuzz::scratch_folder() / "cheats_saved.cfg";
    qev::cheats::save_cheats_to(saved);
    switch_all_off();
    qev::cheats::load_cheats_from(saved);
    FUZZ_CHECK(switches() == loaded);
    return 0;
}
