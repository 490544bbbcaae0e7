#pragma once
// The smallest game a whole-program run can start: an 8 KiB ROM image with its
// byte-order mark and internal name, whose boot code starts one guest thread. The
// test gives the thread's routine; the game registers it when the runtime starts
// the game.
#include <cstdint>
#include <string>

#include <xxhash.h>

#include "pallix/threads.h"
#include "trelic/abi.h"
#include "trelic/game_registry.h"
#include "trelic/overlays.h"

namespace test::one_thread_game {

constexpr uint32_t boot_stack_top = 0x80200000u;
constexpr uint32_t thread_record = 0x80210000u;
constexpr uint32_t thread_stack_top = 0x80400000u;
constexpr uint32_t thread_entry_address = 0x80600000u;
constexpr uint32_t entry_address = 0x80000400u;

/// The guest thread's routine, set by game_entry before the program starts.
inline trelic_func_t* thread_routine = nullptr;

inline void register_thread_routine(uint8_t*, trelic_context*) {
    trelic::overlays::add_loaded_function(thread_entry_address, thread_routine);
}

inline void boot_entry(uint8_t* rdram, trelic_context* ctx) {
    ctx->r29 = trelic::sign_extend_word(boot_stack_top);
    pallix::create_thread(rdram, thread_record, 3, thread_entry_address, 0, thread_stack_top, 10);
    pallix::start_thread(rdram, thread_record);
}

/// `internal_name` is the header's 20 characters.
inline std::string rom_image(const std::string& internal_name) {
    std::string image(0x2000, '\0');
    image.replace(0, 4, "\x80\x37\x12\x40");
    image.replace(0x20, 20, internal_name);
    return image;
}

struct Names {
    std::string internal_name;
    std::string display_name;
    std::string game_id;
    std::string mod_game_id;
};

inline trelic::GameEntry game_entry(const Names& names, trelic_func_t* routine) {
    thread_routine = routine;
    const std::string image = rom_image(names.internal_name);
    trelic::GameEntry game;
    game.rom_hash = XXH3_64bits(image.data(), image.size());
    game.internal_name = names.internal_name;
    game.display_name = names.display_name;
    game.game_id = names.game_id;
    game.mod_game_id = names.mod_game_id;
    game.entrypoint_address = trelic::sign_extend_word(entry_address);
    game.entrypoint = boot_entry;
    game.on_init_callback = register_thread_routine;
    return game;
}

} // namespace test::one_thread_game
