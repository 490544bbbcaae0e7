// Save files: a save file and its ".bak" of any contents and sizes, loaded into the
// save memory of each save type as at game start and read back into guest memory; then
// a write of the game (some of the input's bytes at an offset the input gives, clipped
// at the memory's end) saved through the backup-file protocol: the file holds the whole
// memory with the write, the ".bak" the file as it was before (or stays as it was when
// there was no file), and no ".temp" is left. Input: one byte choosing the save type,
// then the two files (fuzz::split_input); an empty part stands for a missing file.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "trelic/abi.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/save_memory.h"
// The buffer is sized here as the game start sizes it, without the writer thread, so
// that the one write checked is the one this target makes.
#include "save_internal.h"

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

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    trelic::register_config_path(fuzz::scratch_folder());
    std::lock_guard lock(trelic::current_game_mutex());
    trelic::set_current_game_locked(game_id, "");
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
    trelic::resize_save_buffer(trelic::save_size(type));
    trelic::read_save_file();

    const auto memory_size = static_cast<uint32_t>(trelic::save_size(type));
    fuzz::GuardedGuestMemory guest;
    const uint32_t read_back = guest.open(read_back_end, memory_size);
    trelic::save_read_to_rdram(guest.rdram(), read_back, 0, memory_size);
    std::vector<uint8_t> expected = expected_memory(files.first, files.second, memory_size);
    for (uint32_t i = 0; i < memory_size; ++i) {
        FUZZ_CHECK(trelic::mem_bu(guest.rdram(), trelic::sign_extend_word(read_back + i)) == expected[i]);
    }

    // Up to 64 of the input's bytes, at an offset that also reaches past the end.
    const auto count = static_cast<uint32_t>(std::min<size_t>(size, 64));
    const auto offset = static_cast<uint32_t>((size * 977u + data[0]) % (memory_size + 64u));
    trelic::save_write(data, offset, count);
    for (uint32_t i = 0; i < count && offset + i < memory_size; ++i) {
        expected[offset + i] = data[i];
    }
    trelic::write_save_file();
    FUZZ_CHECK(file_bytes(path) == expected);
    const std::vector<uint8_t> previous(files.first.begin(), files.first.end());
    const std::vector<uint8_t> kept_backup(files.second.begin(), files.second.end());
    FUZZ_CHECK(file_bytes(backup) == (files.first.empty() ? kept_backup : previous));
    std::filesystem::path temporary = path;
    temporary += ".temp";
    FUZZ_CHECK(!std::filesystem::exists(temporary));
    return 0;
}
