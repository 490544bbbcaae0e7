// Save files: a save file and its ".bak" of any contents and sizes, loaded into the
// save memory of each save type as at game start, then read back into guest memory.
// Input: one byte choosing the save type, then the two files (fuzz::split_input);
// an empty part stands for a missing file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "trelic/abi.h"
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelic/game_registry.h"
#include "trelic/save_memory.h"

namespace {

constexpr const char* game_id = "fuzz.save";
constexpr trelic::SaveType save_types[] = {trelic::SaveType::eeprom_512, trelic::SaveType::eeprom_2048,
                                           trelic::SaveType::sram_32k, trelic::SaveType::flash_128k};
// Where the save memory is read back to: the end of a guarded window in guest RAM.
constexpr uint32_t read_back_end = 0x80400000u;

// What the load promises: the main file's bytes (zeros past its end), unless the file
// is short and a whole ".bak" exists, or the main file is missing and the ".bak" is used.
std::vector<uint8_t> expected_memory(std::span<const uint8_t> main, std::span<const uint8_t> backup, size_t size) {
    std::span<const uint8_t> source = main;
    if (main.empty() || (main.size() < size && backup.size() >= size)) {
        source = backup;
    }
    std::vector<uint8_t> memory(size, 0);
    std::copy_n(source.begin(), std::min(source.size(), size), memory.begin());
    return memory;
}

void stop_save_writer() {
    trelic::request_exit();
    trelic::join_save_thread();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::register_config_path(fuzz::scratch_folder());
    std::lock_guard lock(trelic::current_game_mutex());
    trelic::set_current_game_locked(game_id, "");
    // The writer thread that init_saving starts must be joined before its static goes.
    std::atexit(stop_save_writer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const trelic::SaveType type = save_types[data[0] % std::size(save_types)];
    const fuzz::SplitInput files = fuzz::split_input({data + 1, size - 1});
    trelic::set_save_file_path("", game_id);
    const std::filesystem::path path = trelic::get_save_file_path();
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path backup = path;
    backup += ".bak";
    fuzz::write_or_remove_file(path, files.first);
    fuzz::write_or_remove_file(backup, files.second);

    trelic::set_save_type(type);
    trelic::init_saving(nullptr);

    const auto memory_size = static_cast<uint32_t>(trelic::save_size(type));
    fuzz::GuardedGuestMemory guest;
    const uint32_t read_back = guest.open(read_back_end, memory_size);
    trelic::save_read_to_rdram(guest.rdram(), read_back, 0, memory_size);
    const std::vector<uint8_t> expected = expected_memory(files.first, files.second, memory_size);
    for (uint32_t i = 0; i < memory_size; ++i) {
        FUZZ_CHECK(trelic::mem_bu(guest.rdram(), trelic::sign_extend_word(read_back + i)) == expected[i]);
    }
    return 0;
}
