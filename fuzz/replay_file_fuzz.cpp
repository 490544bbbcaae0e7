// Replay files of any contents through the replay module's load, in the engine with the
// synthetic image: the file module, the utility module's hand-out of it, the scene and
// the controller module stand in at their words of the module slot table, the file module
// serving the input (zeros past its end). The buffer is guarded on both sides: a load
// writes only inside it, a file it refuses leaves it as it was, an accepted one holds
// counts within the buffer's arrays; then the loaded replay is played until it ends and
// every playback frame stays inside the buffer too.
#include <cstdint>
#include <span>
#include <vector>

#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/world/scene.h"
#include "terrain_asset_stage.h"
#include "trelic/overlays.h"

namespace {

namespace rply = game::car::replay;
namespace filr_slot = game::front_end::file_reader::slot;
using fuzz::terrain::four_cc;

constexpr uint32_t guard_bytes = 64;
constexpr uint8_t guard = 0xA5;
constexpr uint32_t stand_in_code = 0x80780000u; // host routines at guest addresses
constexpr uint32_t tables = 0x80781000u;        // the stand-ins' export tables in guest RAM
constexpr uint32_t table_bytes = 0x200;

std::span<const uint8_t> file;
size_t read_at = 0;

void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}
void open_file(uint8_t*, trelic_context* ctx) {
    read_at = 0;
    game::kit::return_signed(ctx, 0);
}
void read_file(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t count = args.word(2);
    FUZZ_CHECK(count <= rply::buffer::size);
    for (uint32_t k = 0; k < count; ++k) {
        game::kit::guest_put_u8(rdram, args.word(1) + k, read_at < file.size() ? file[read_at] : 0);
        ++read_at;
    }
    game::kit::return_signed(ctx, 0);
}
void hand_out_files(uint8_t*, trelic_context* ctx) {
    ctx->r2 = tables + table_bytes; // the file module's table
}

struct World {
    fuzz::terrain::Stage stage{four_cc("QZRW")};
    trelic_context ctx = test::make_context();
    uint32_t replay = 0;

    World() {
        uint8_t* rdram = stage.rdram();
        uint32_t next = stand_in_code;
        const auto place = [&](trelic_func_t* function) {
            trelic::overlays::add_loaded_function(next, function);
            next += 8;
            return next - 8;
        };
        const uint32_t zero = place(answer_zero);
        // Four tables: the utility module's, the file module's, the controller module's, the scene's.
        for (uint32_t k = 0; k < 4 * table_bytes; k += 4) {
            game::kit::guest_word(rdram, tables + k) = zero;
        }
        const uint32_t utility = tables, files = tables + table_bytes, controller = tables + 2 * table_bytes;
        const uint32_t scene = tables + 3 * table_bytes;
        game::kit::guest_word(rdram, utility + 4 * game::front_end::utility::slot::acquire_file_reader) =
            place(hand_out_files);
        game::kit::guest_word(rdram, files + 4 * filr_slot::open) = place(open_file);
        game::kit::guest_word(rdram, files + 4 * filr_slot::read) = place(read_file);
        // Slot 11 holds the scene record's address: the record is the table's own block.
        game::kit::guest_word(rdram, scene + 4 * game::world::scene::slot::scene_record) = scene;
        // The scene record's name, inside the scene's table block.
        const char name[] = "tk04";
        for (uint32_t k = 0; k < sizeof name; ++k) {
            game::kit::guest_put_u8(rdram, scene + 4 + k, static_cast<uint8_t>(name[k]));
        }
        game::kit::guest_word(rdram, rply::neighbour_words::utility) = utility;
        game::kit::guest_word(rdram, rply::neighbour_words::scene) = scene;
        game::kit::guest_word(rdram, rply::neighbour_words::controller) = controller;
        game::kit::guest_word(rdram, rply::main_data::players) = 1;
        replay = stage.call(qzModuleAcquire, {four_cc("rply")});
        FUZZ_CHECK(replay != 0);
    }

    void slot(uint32_t number, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall call(stage.rdram(), &ctx);
        for (const uint32_t w : words) {
            call.word(w);
        }
        call.call_export(replay, number);
    }

    void lay_guards() {
        for (uint32_t k = 0; k < guard_bytes; ++k) {
            game::kit::guest_put_u8(stage.rdram(), rply::buffer::address - guard_bytes + k, guard);
            game::kit::guest_put_u8(stage.rdram(), rply::buffer::address + rply::buffer::size + k, guard);
        }
    }
    void check_guards() {
        for (uint32_t k = 0; k < guard_bytes; ++k) {
            FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), rply::buffer::address - guard_bytes + k) == guard);
            FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), rply::buffer::address + rply::buffer::size + k) == guard);
        }
    }
    std::vector<uint8_t> buffer_bytes() {
        std::vector<uint8_t> bytes(rply::buffer::size);
        for (uint32_t k = 0; k < rply::buffer::size; ++k) {
            bytes[k] = game::kit::guest_u8(stage.rdram(), rply::buffer::address + k);
        }
        return bytes;
    }
};

World& world() {
    static World* const w = new World();
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    uint8_t* rdram = w.stage.rdram();
    file = std::span<const uint8_t>(data, size);
    // A buffer that already holds something: the previous input's, or this pattern.
    for (uint32_t k = 0; k < rply::buffer::size; ++k) {
        game::kit::guest_put_u8(rdram, rply::buffer::address + k, static_cast<uint8_t>(k * 13));
    }
    w.lay_guards();
    const std::vector<uint8_t> before = w.buffer_bytes();
    w.slot(rply::slot::load_demo, {rply::buffer::address});
    w.check_guards();
    const game::kit::GuestRecord b(rdram, rply::buffer::address);
    // What the load must make of the file: its counts, read as zeros past its end.
    const auto file_byte = [&](size_t k) { return k < size ? data[k] : uint8_t{0}; };
    const auto file_word = [&](size_t at) {
        return static_cast<int32_t>(uint32_t{file_byte(at)} << 24 | uint32_t{file_byte(at + 1)} << 16 |
                                    uint32_t{file_byte(at + 2)} << 8 | file_byte(at + 3));
    };
    const int32_t file_entries = file_word(1);
    const int32_t file_frames = file_word(5);
    const bool accepted = file_byte(0) == rply::file::format && file_entries >= 0 &&
                          file_entries <= rply::buffer::max_entries_one_player && file_frames >= 0 &&
                          file_frames < rply::buffer::max_frames;
    if (!accepted) {
        FUZZ_CHECK(w.buffer_bytes() == before);
        return 0;
    }
    const int32_t frames = b.s32(rply::buffer::frame_count);
    FUZZ_CHECK(b.s32(rply::buffer::entry_count) == file_entries && frames == file_frames);
    FUZZ_CHECK(b.s32(rply::buffer::entry_index) == 0 && b.s32(rply::buffer::frame_index) == 0);

    // Played back as the intro does: replay mode 1 until playback reports its end.
    game::kit::guest_put_u16(rdram, rply::main_data::replay, 1);
    game::kit::guest_put_u16(rdram, rply::main_data::paused, 0);
    game::kit::guest_word(rdram, rply::main_data::current_game_state) = 5;
    w.slot(rply::slot::request_pause, {0});
    game::kit::guest_put_u8(rdram, rply::module.address_of(rply::state::replay_active), 1);
    for (int32_t frame = 0; frame <= frames && game::kit::guest_s16(rdram, rply::main_data::replay) == 1; ++frame) {
        w.slot(rply::slot::update);
        w.check_guards();
        const float t = game::kit::guest_f32(rdram, rply::main_data::frame_time);
        FUZZ_CHECK(t >= 0.0f && t <= 0.255f);
    }
    FUZZ_CHECK(game::kit::guest_s16(rdram, rply::main_data::replay) == 2);
    game::kit::guest_put_u16(rdram, rply::main_data::replay, 0);
    return 0;
}
