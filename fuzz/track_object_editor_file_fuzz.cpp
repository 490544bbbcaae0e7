// Editor files of any contents through the track object editor's load, in the engine
// with the synthetic image: the utility module's hand-out of the file interface, the file
// interface, the display objects and the scene stand in at their words of the module
// slot table, and every other word of the table but the track's answers zero, so that
// the real entry, the paus it takes and the modules paus takes load as over the game's
// table. The input's first byte
// says how the file ends: a read past the end copies what there is and answers 1, as the
// host file link does, or reads zeros and answers 0, as the file reader does past a
// cartridge file. Each input starts from lists of its own (full, empty, in between, with
// display objects): a load writes only inside the lists' arrays, a file it refuses leaves
// them as they were, an accepted one holds the file's counts and records, every item's
// handle is one live display object or none, no object is freed twice or left behind,
// the file is opened and closed once, the file module goes back, and the heap is as it was.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <vector>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/game_globals.h"
#include "game/world/scene.h"
#include "terrain_asset_stage.h"
#include "trelic/overlays.h"

namespace {

namespace tedt = game::dev_tools::track_object_editor;
namespace dobj_slot = game::engine::display_objects::slot;
namespace filr_slot = game::front_end::file_reader::slot;
namespace misc_slot = game::front_end::utility::slot;
using fuzz::terrain::four_cc;

constexpr uint32_t guard_bytes = 32;
constexpr uint8_t guard = 0xA5;
constexpr uint32_t stand_in_code = 0x80780000u; // host routines at guest addresses
constexpr uint32_t tables = 0x80781000u;        // the stand-ins' export tables in guest RAM
constexpr uint32_t table_bytes = 0x200;
constexpr uint32_t pool = 120; // fewer display objects than the lists hold
constexpr uint32_t no_object = game::engine::display_objects::no_object;
/// The words of the main data's module slot table, from AMGR's to the last per-state one.
constexpr uint32_t module_slot_words = 69;
static_assert(game::main_segment::module_slots::audio_manager + 4 * (module_slot_words - 1) ==
              game::main_segment::module_slots::per_state[std::size(game::main_segment::module_slots::per_state) - 1]);

struct Input {
    std::span<const uint8_t> file;
    bool short_reads = false;
    size_t read_at = 0;
    int opens = 0, closes = 0, hand_outs = 0, give_backs = 0;
    std::set<uint32_t> live;
    bool double_free = false;
} input;

void answer_zero(uint8_t*, trelic_context* ctx) {
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
}
void hand_out_files(uint8_t*, trelic_context* ctx) {
    ++input.hand_outs;
    ctx->r2 = tables + table_bytes;
}
void give_files_back(uint8_t*, trelic_context*) {
    ++input.give_backs;
}
void open_file(uint8_t*, trelic_context* ctx) {
    ++input.opens;
    input.read_at = 0;
    game::kit::return_signed(ctx, 0);
}
void close_file(uint8_t*, trelic_context* ctx) {
    ++input.closes;
    game::kit::return_signed(ctx, 0);
}
void read_file(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t count = args.word(2);
    FUZZ_CHECK(count <= 100 * tedt::prop::bytes);
    uint32_t k = 0;
    for (; k < count && (input.read_at < input.file.size() || !input.short_reads); ++k, ++input.read_at) {
        game::kit::guest_put_u8(rdram, args.word(1) + k,
                                input.read_at < input.file.size() ? input.file[input.read_at] : 0);
    }
    game::kit::return_signed(ctx, k == count ? 0 : 1);
}
void new_object(uint8_t*, trelic_context* ctx) {
    for (uint32_t h = 0; h < pool; ++h) {
        if (!input.live.contains(h)) {
            input.live.insert(h);
            ctx->r2 = h;
            return;
        }
    }
    ctx->r2 = no_object;
}
void free_object(uint8_t* rdram, trelic_context* ctx) {
    if (input.live.erase(game::kit::Arguments(rdram, ctx).word(0)) == 0) {
        input.double_free = true;
    }
}

struct World {
    fuzz::terrain::Stage stage{four_cc("QZRW")};
    trelic_context ctx = test::make_context();
    uint32_t editor = 0;
    uint32_t image = 0;
    std::array<uint32_t, 4> records{}, handles{};

    World() {
        uint8_t* rdram = stage.rdram();
        uint32_t next = stand_in_code;
        const auto place = [&](trelic_func_t* function) {
            trelic::overlays::add_loaded_function(next, function);
            next += 8;
            return next - 8;
        };
        const uint32_t zero = place(answer_zero);
        // Tables: the utility module's, the file interface, the display objects', the
        // scene's, and one that answers zero for every other word the editor names.
        for (uint32_t k = 0; k < 5 * table_bytes; k += 4) {
            game::kit::guest_word(rdram, tables + k) = zero;
        }
        const uint32_t utility = tables, files = tables + table_bytes, objects = tables + 2 * table_bytes;
        const uint32_t scene = tables + 3 * table_bytes, others = tables + 4 * table_bytes;
        game::kit::guest_word(rdram, utility + 4 * misc_slot::acquire_file_reader) = place(hand_out_files);
        game::kit::guest_word(rdram, utility + 4 * misc_slot::release_file_reader) = place(give_files_back);
        game::kit::guest_word(rdram, files + 4 * filr_slot::open) = place(open_file);
        game::kit::guest_word(rdram, files + 4 * filr_slot::read) = place(read_file);
        game::kit::guest_word(rdram, files + 4 * filr_slot::close) = place(close_file);
        game::kit::guest_word(rdram, objects + 4 * dobj_slot::alloc) = place(new_object);
        game::kit::guest_word(rdram, objects + 4 * dobj_slot::free) = place(free_object);
        // Slot 11 holds the scene record's address: the record is the table's own block.
        game::kit::guest_word(rdram, scene + 4 * game::world::scene::slot::scene_record) = scene;
        for (const uint32_t word :
             {tedt::slot_words::controller, tedt::slot_words::float_matrices, tedt::slot_words::font,
              tedt::slot_words::float_vectors, tedt::slot_words::graphics_manager, tedt::slot_words::geometry,
              tedt::slot_words::render_state, tedt::slot_words::gui_toolkit, tedt::slot_words::intersection,
              tedt::slot_words::developer_menu, tedt::slot_words::camera, tedt::slot_words::screen_layout,
              tedt::slot_words::smoke}) {
            game::kit::guest_word(rdram, word) = others;
        }
        game::kit::guest_word(rdram, tedt::slot_words::utility) = utility;
        game::kit::guest_word(rdram, tedt::slot_words::display_objects) = objects;
        game::kit::guest_word(rdram, tedt::slot_words::scene) = scene;
        // The entry takes paus, whose entry takes the results module and its neighbours in
        // turn: every other word of the module slot table answers zero too, as the game
        // module leaves them filled; no track is loaded, and the entry fills pwup's and lttr's.
        for (uint32_t slot = 0; slot < module_slot_words; ++slot) {
            const uint32_t word = tedt::slot_words::slot_word(slot);
            if (game::kit::guest_word(rdram, word) == 0 && word != tedt::slot_words::track_data &&
                word != tedt::slot_words::power_ups && word != tedt::slot_words::letters) {
                game::kit::guest_word(rdram, word) = others;
            }
        }
        editor = stage.call(qzModuleAcquire, {tedt::module.tag()});
        FUZZ_CHECK(editor != 0);
        image = tedt::module.address_of(0);
        // The lists' arrays, each between guard bands, laid out as the entry lays them.
        for (uint32_t k = 0; k < 4; ++k) {
            const tedt::ObjectList& list = tedt::lists[k];
            records[k] = stage.call(qzMemAlloc, {list.capacity * list.record_bytes + 2 * guard_bytes}) + guard_bytes;
            handles[k] = stage.call(qzMemAlloc, {4 * list.capacity + 2 * guard_bytes}) + guard_bytes;
            FUZZ_CHECK(records[k] != guard_bytes && handles[k] != guard_bytes);
            game::kit::guest_word(rdram, image + list.records) = records[k];
            game::kit::guest_word(rdram, image + list.handles) = handles[k];
        }
    }

    void call(uint32_t routine) { game::kit::GuestCall::call_with_words(stage.rdram(), &ctx, image + routine, {}); }
    uint8_t count(uint32_t k) {
        return game::kit::guest_u8(stage.rdram(), image + tedt::state::editor + tedt::lists[k].count);
    }
    int32_t handle(uint32_t k, uint32_t i) { return game::kit::guest_s32(stage.rdram(), handles[k] + 4 * i); }

    void lay_guards() {
        for (uint32_t k = 0; k < 4; ++k) {
            const tedt::ObjectList& list = tedt::lists[k];
            for (uint32_t g = 0; g < guard_bytes; ++g) {
                for (const auto& [at, bytes] : {std::pair{records[k], list.capacity * list.record_bytes},
                                                std::pair{handles[k], 4 * list.capacity}}) {
                    game::kit::guest_put_u8(stage.rdram(), at - guard_bytes + g, guard);
                    game::kit::guest_put_u8(stage.rdram(), at + bytes + g, guard);
                }
            }
        }
    }
    void check_guards() {
        for (uint32_t k = 0; k < 4; ++k) {
            const tedt::ObjectList& list = tedt::lists[k];
            for (uint32_t g = 0; g < guard_bytes; ++g) {
                for (const auto& [at, bytes] : {std::pair{records[k], list.capacity * list.record_bytes},
                                                std::pair{handles[k], 4 * list.capacity}}) {
                    FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), at - guard_bytes + g) == guard);
                    FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), at + bytes + g) == guard);
                }
            }
        }
    }
    /// Every list's count, records and handles, as they lie.
    std::vector<uint8_t> lists_bytes() {
        std::vector<uint8_t> bytes;
        for (uint32_t k = 0; k < 4; ++k) {
            const tedt::ObjectList& list = tedt::lists[k];
            bytes.push_back(count(k));
            for (uint32_t i = 0; i < list.capacity * list.record_bytes; ++i) {
                bytes.push_back(game::kit::guest_u8(stage.rdram(), records[k] + i));
            }
            for (uint32_t i = 0; i < 4 * list.capacity; ++i) {
                bytes.push_back(game::kit::guest_u8(stage.rdram(), handles[k] + i));
            }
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
    const uint8_t mode = size > 0 ? data[0] : 0;
    input.short_reads = (mode & 1) != 0;
    input.file = size > 0 ? std::span<const uint8_t>(data + 1, size - 1) : std::span<const uint8_t>();
    input.opens = input.closes = input.hand_outs = input.give_backs = 0;
    input.double_free = false;
    input.live.clear();

    // The lists before the load: as many items as the mode's upper bits say, each with a
    // display object while the pool lasts.
    for (uint32_t k = 0; k < 4; ++k) {
        const tedt::ObjectList& list = tedt::lists[k];
        const uint32_t items = list.capacity * ((mode >> 1) % 4) / 3;
        game::kit::guest_put_u8(rdram, w.image + tedt::state::editor + list.count, static_cast<uint8_t>(items));
        for (uint32_t i = 0; i < list.capacity; ++i) {
            for (uint32_t b = 0; b < list.record_bytes; ++b) {
                game::kit::guest_put_u8(rdram, w.records[k] + list.record_bytes * i + b,
                                        static_cast<uint8_t>(i * 7 + b + k));
            }
            uint32_t object = no_object;
            if (i < items) {
                trelic_context scratch = test::make_context();
                new_object(rdram, &scratch);
                object = static_cast<uint32_t>(scratch.r2);
            }
            game::kit::guest_word(rdram, w.handles[k] + 4 * i) =
                object == no_object ? static_cast<uint32_t>(tedt::no_handle) : object;
        }
    }
    w.lay_guards();
    const std::vector<uint8_t> before = w.lists_bytes();
    const uint32_t free_before = w.stage.call(qzMemFreeTotal, {});
    w.call(tedt::tedt_loadFile_offset);
    w.check_guards();
    FUZZ_CHECK(w.stage.call(qzMemFreeTotal, {}) == free_before);
    FUZZ_CHECK(input.opens == 1 && input.closes == 1);
    FUZZ_CHECK(input.hand_outs == 1 && input.give_backs == 1);
    FUZZ_CHECK(!input.double_free);

    // What the load must make of the file.
    const auto file_byte = [&](size_t k) { return k < input.file.size() ? input.file[k] : uint8_t{0}; };
    bool sound = (input.file.size() >= 1 || !input.short_reads) && file_byte(0) == tedt::editor_file::version;
    std::array<uint32_t, 4> counts{}, starts{};
    size_t at = 1;
    for (uint32_t k = 0; k < 4 && sound; ++k) {
        const tedt::ObjectList& list = tedt::lists[k];
        if (input.short_reads && at >= input.file.size()) {
            sound = false;
            break;
        }
        counts[k] = file_byte(at++);
        starts[k] = static_cast<uint32_t>(at);
        at += list.record_bytes * counts[k];
        sound = counts[k] <= list.capacity && (!input.short_reads || counts[k] == 0 || at <= input.file.size());
    }
    if (!sound) {
        FUZZ_CHECK(w.lists_bytes() == before);
        return 0;
    }
    std::set<uint32_t> held;
    for (uint32_t k = 0; k < 4; ++k) {
        const tedt::ObjectList& list = tedt::lists[k];
        FUZZ_CHECK(w.count(k) == counts[k]);
        for (uint32_t i = 0; i < counts[k] * list.record_bytes; ++i) {
            FUZZ_CHECK(game::kit::guest_u8(rdram, w.records[k] + i) == file_byte(starts[k] + i));
        }
        for (uint32_t i = 0; i < list.capacity; ++i) {
            const int32_t h = w.handle(k, i);
            if (i >= counts[k]) {
                FUZZ_CHECK(h == tedt::no_handle);
            } else if (h != tedt::no_handle) {
                FUZZ_CHECK(input.live.contains(static_cast<uint32_t>(h)));
                FUZZ_CHECK(held.insert(static_cast<uint32_t>(h)).second);
            }
        }
    }
    // Every live display object belongs to an item: none was left behind.
    FUZZ_CHECK(held == input.live);
    return 0;
}
