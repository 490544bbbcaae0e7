#include "matrix_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "game/binding/port_replacements.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/message_queue.h"
#include "game/sections/program_modules.h"

namespace matrix_test {

namespace matrix_world {

using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace gm = game::engine::graphics_manager;
namespace cb = game::engine::callback_lists;

constexpr uint32_t stand_in_slots = 40;
constexpr uint32_t stand_in_code = 0x200;
constexpr uint32_t stand_in_bss = 0x20;
constexpr uint32_t stand_in_export_size = 0xA0;
constexpr uint32_t first_slot_offset = 0x10;
constexpr uint32_t display_list_bytes = 0x8000;
constexpr uint32_t frame_list_capacity = 8;

/// The graphics manager stand-in's cells, at offsets from its image start.
namespace graphics_cells {
constexpr uint32_t list_cursor = stand_in_code + 0x0; // u32: the display-list write pointer
constexpr uint32_t list_start = stand_in_code + 0x4;
constexpr uint32_t begin_frame_list = stand_in_code + 0x8;
} // namespace graphics_cells

const game::kit::GuestModule& stand_in(uint32_t index);

float f32_at(uint8_t* rdram, uint32_t address) {
    return game::kit::guest_f32(rdram, address);
}
void put_f32(uint8_t* rdram, uint32_t address, float value) {
    game::kit::guest_put_f32(rdram, address, value);
}

void graphics_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const GuestRecord cells(rdram, stand_in(0).base());
    switch (slot) {
    case gm::slot::get_list_cursor:
        game::kit::return_unsigned(ctx, cells.field_address(graphics_cells::list_cursor));
        break;
    case gm::slot::get_callback_list:
        game::kit::return_unsigned(ctx, Arguments(rdram, ctx).signed_word(0) == gm::callback_list::begin_frame
                                            ? cells.u32(graphics_cells::begin_frame_list)
                                            : 0);
        break;
    default: break;
    }
}

void math_slot_behaviour(uint8_t*, trelic_context* ctx, uint32_t slot) {
    const float x = ctx->f12.fl;
    switch (slot) {
    case math_slot::sqrt: game::kit::return_single(ctx, x < 0.0f ? 0.0f : std::sqrt(x)); break;
    case math_slot::sin: game::kit::return_single(ctx, stand_in_sin(x)); break;
    case math_slot::cos: game::kit::return_single(ctx, stand_in_cos(x)); break;
    case math_slot::atan2:
        game::kit::return_single(ctx, x == 0.0f && ctx->f14.fl == 0.0f ? 0.0f : std::atan2(x, ctx->f14.fl));
        break;
    default: break;
    }
}

void vector_slot_behaviour(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const auto v = [&](uint32_t base, uint32_t i) { return f32_at(rdram, base + 4 * i); };
    const auto put = [&](const float(&value)[3]) {
        for (uint32_t i = 0; i < 3; ++i) {
            put_f32(rdram, out + 4 * i, value[i]);
        }
    };
    const uint32_t a = args.word(1);
    const uint32_t b = args.word(2);
    switch (slot) {
    case vector_slot::set:
        put({std::bit_cast<float>(args.word(1)), std::bit_cast<float>(args.word(2)),
             std::bit_cast<float>(args.word(3))});
        break;
    case vector_slot::normalize: {
        const float x = v(a, 0), y = v(a, 1), z = v(a, 2);
        const float length = std::sqrt((x * x + y * y) + z * z);
        if (length != 0.0f) {
            const float r = 1.0f / length;
            put({x * r, y * r, z * r});
        }
        game::kit::return_signed(ctx, length != 0.0f ? 1 : 0);
        break;
    }
    case vector_slot::copy: put({v(a, 0), v(a, 1), v(a, 2)}); break;
    case vector_slot::cross:
        put({v(a, 1) * v(b, 2) - v(b, 1) * v(a, 2), -(v(a, 0) * v(b, 2) - v(b, 0) * v(a, 2)),
             v(a, 0) * v(b, 1) - v(a, 1) * v(b, 0)});
        break;
    case vector_slot::add: put({v(a, 0) + v(b, 0), v(a, 1) + v(b, 1), v(a, 2) + v(b, 2)}); break;
    case vector_slot::sub: put({v(a, 0) - v(b, 0), v(a, 1) - v(b, 1), v(a, 2) - v(b, 2)}); break;
    case vector_slot::scale: {
        const float s = std::bit_cast<float>(args.word(2));
        put({v(a, 0) * s, v(a, 1) * s, v(a, 2) * s});
        break;
    }
    case vector_slot::negate: put({-v(a, 0), -v(a, 1), -v(a, 2)}); break;
    default: break;
    }
}

void record(uint8_t* rdram, trelic_context* ctx, uint32_t index, uint32_t slot) {
    SpyCall call{stand_in_tags[index], slot, {}, ctx->f12.fl, ctx->f14.fl};
    const Arguments args(rdram, ctx);
    for (int n = 0; n < static_cast<int>(call.words.size()); ++n) {
        call.words[static_cast<size_t>(n)] = args.word(n);
    }
    spy_log().push_back(call);
}

template <uint32_t Index, uint32_t Slot>
void stand_in_slot(uint8_t* rdram, trelic_context* ctx) {
    record(rdram, ctx, Index, Slot);
    const auto replaced = slot_behaviours().find({stand_in_tags[Index], Slot});
    if (replaced != slot_behaviours().end()) {
        replaced->second(rdram, ctx);
        return;
    }
    switch (stand_in_tags[Index]) {
    case four_cc("GMGR"): graphics_slot(rdram, ctx, Slot); break;
    case four_cc("MATH"): math_slot_behaviour(rdram, ctx, Slot); break;
    case four_cc("FVEC"): vector_slot_behaviour(rdram, ctx, Slot); break;
    default: break;
    }
}

template <uint32_t Index>
void stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    stand_in(Index).register_exports(rdram, ctx, Arguments(rdram, ctx).word(0));
    if (stand_in_tags[Index] != four_cc("GMGR")) {
        return;
    }
    const GuestRecord cells(rdram, stand_in(Index).base());
    const uint32_t list =
        GuestCall(rdram, ctx).word(display_list_bytes).call(game::main_segment::qzMemAlloc_address).v0;
    cells.set_u32(graphics_cells::list_start, list);
    cells.set_u32(graphics_cells::list_cursor, list);
    const uint32_t callbacks =
        GuestCall(rdram, ctx).word(four_cc("CBCK")).call(game::main_segment::qzModuleAcquire_address).v0;
    cells.set_u32(graphics_cells::begin_frame_list,
                  GuestCall(rdram, ctx).word(frame_list_capacity).call_export(callbacks, cb::slot::create).v0);
}

template <uint32_t Index, size_t... Slots>
constexpr std::array<game::kit::Routine, stand_in_slots + 1> stand_in_routines(std::index_sequence<Slots...>) {
    return {game::kit::Routine{0, stand_in_entry<Index>},
            game::kit::Routine{first_slot_offset + 8 * static_cast<uint32_t>(Slots), stand_in_slot<Index, Slots>}...};
}

template <size_t... Slots>
constexpr std::array<uint32_t, stand_in_slots> stand_in_exports(std::index_sequence<Slots...>) {
    return {(first_slot_offset + 8 * static_cast<uint32_t>(Slots))...};
}

constexpr auto exports = stand_in_exports(std::make_index_sequence<stand_in_slots>());
template <uint32_t Index>
constexpr auto routines = stand_in_routines<Index>(std::make_index_sequence<stand_in_slots>());

template <uint32_t Index>
const game::kit::GuestModule module{stand_in_tags[Index], routines<Index>, stand_in_code, exports};

const game::kit::GuestModule* const stand_in_modules[] = {&module<0>, &module<1>, &module<2>};

const game::kit::GuestModule& stand_in(uint32_t index) {
    return *stand_in_modules[index];
}

std::vector<uint8_t> stand_in_file(uint32_t tag) {
    const module_test::HeaderContents header = {stand_in_export_size, 0, {stand_in_code, 0, 0}, stand_in_bss, 0, tag};
    return module_test::chunk_file(
        module_test::four_cc("QZMO"),
        {header.chunk(), {module_test::four_cc("CODE"), module_test::patterned_code(stand_in_code, 0x47)}});
}

} // namespace matrix_world

float SpyCall::single_word(size_t n) const {
    return std::bit_cast<float>(words.at(n));
}

std::vector<SpyCall>& spy_log() {
    static std::vector<SpyCall> log;
    return log;
}

std::map<std::pair<uint32_t, uint32_t>, SlotBehaviour>& slot_behaviours() {
    static std::map<std::pair<uint32_t, uint32_t>, SlotBehaviour> behaviours;
    return behaviours;
}

std::vector<SpyCall> calls_to(uint32_t tag, uint32_t slot) {
    std::vector<SpyCall> found;
    for (const SpyCall& call : spy_log()) {
        if (call.tag == tag && (slot == ~0u || call.slot == slot)) {
            found.push_back(call);
        }
    }
    return found;
}

float stand_in_sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float stand_in_cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}

void MatrixWorld::SetUp() {
    spy_log().clear();
    slot_behaviours().clear();
    // Message operations of this thread act on emulated RAM directly, as a game thread's do.
    saved_thread_state_ = pallix::host_thread_state();
    pallix::host_thread_state().is_game_thread = true;
    files_ = synthetic_rom::build_test_modules();
    ModuleWorld::SetUp();
    std::vector<module_test::ModuleSlot> slots;
    for (const uint32_t tag : {four_cc("FMTX"), four_cc("IMTX"), four_cc("CBCK"), four_cc("LGHT"), four_cc("TSEQ")}) {
        slots.emplace_back(module_file(tag).module.bytes);
    }
    for (const uint32_t tag : stand_in_tags) {
        const bool stood_in = !(tag == four_cc("GMGR") && with_graphics_manager());
        slots.emplace_back(stood_in ? matrix_world::stand_in_file(tag) : module_file(tag).module.bytes);
    }
    for (const uint32_t tag : further_modules()) {
        slots.emplace_back(module_file(tag).module.bytes);
    }
    install_world(slots);
    if (with_graphics_manager()) {
        // The scheduler's record, found through its pointer word, with an empty command queue.
        namespace scheduler = game::main_segment::scheduler;
        ram.write_u32(scheduler::record_pointer, scheduler::record_address);
        pallix::create_message_queue(rdram(), scheduler::record_address + scheduler::record::cmdQ,
                                     scheduler::record_address + scheduler::record::cmdMessages,
                                     scheduler::queue_slots);
    }
}

void MatrixWorld::TearDown() {
    spy_log().clear();
    slot_behaviours().clear();
    pallix::host_thread_state() = saved_thread_state_;
    ModuleWorld::TearDown();
}

namespace matrix_world {

/// The program's modules with the stand-ins in place of theirs (all three, or MATH and FVEC only).
std::vector<const game::kit::GuestModule*> section_modules(bool with_graphics_manager) {
    const auto stood_in = [&](uint32_t tag) {
        const bool named =
            std::find(std::begin(stand_in_tags), std::end(stand_in_tags), tag) != std::end(stand_in_tags);
        return named && !(tag == four_cc("GMGR") && with_graphics_manager);
    };
    std::vector<const game::kit::GuestModule*> list;
    for (const game::kit::GuestModule* module : game::sections::program_modules()) {
        if (!stood_in(module->tag())) {
            list.push_back(module);
        }
    }
    for (const game::kit::GuestModule* module : stand_in_modules) {
        if (stood_in(module->tag())) {
            list.push_back(module);
        }
    }
    return list;
}

} // namespace matrix_world

void MatrixWorld::register_sections() {
    static const std::vector<const game::kit::GuestModule*> stand_in_graphics = matrix_world::section_modules(false);
    static const std::vector<const game::kit::GuestModule*> program_graphics = matrix_world::section_modules(true);
    // The program's graphics manager has routines that the port places at their offsets.
    static const std::vector<game::sections::ModulePlacedFunction> graphics_replacements =
        game::binding::bind_module_replacements(program_graphics);
    if (with_graphics_manager()) {
        sections_ = std::make_unique<game::sections::GameSections>(
            program_graphics, game::binding::bind_port_replacements(), graphics_replacements);
    } else {
        sections_ =
            std::make_unique<game::sections::GameSections>(stand_in_graphics, game::binding::bind_port_replacements());
    }
    trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    trelic::overlays::register_overlays(sections_->sections(), sections_->overlays());
    trelic::overlays::init_overlays();
    trelic::overlays::load_overlays(module_test::main_segment_rom, module_test::main_segment_link,
                                    module_test::main_segment_size);
}

const synthetic_rom::TestModule& MatrixWorld::module_file(uint32_t tag) const {
    for (const synthetic_rom::TestModule& file : files_) {
        if (file.tag == tag) {
            return file;
        }
    }
    throw std::runtime_error("no such module in the synthetic image");
}

void MatrixWorld::set_parameter_halves(int32_t key, std::initializer_list<uint16_t> halves) {
    const uint32_t block = alloc(2 * static_cast<uint32_t>(halves.size()) + 2);
    uint32_t at = block;
    for (const uint16_t half : halves) {
        ram.write_u16(at, half);
        at += 2;
    }
    ram.write_u32(game::main_segment::engine_parameter_word(key), block);
}

uint32_t MatrixWorld::new_matrix(const Matrix16& m) {
    const uint32_t address = alloc(64);
    write_matrix(address, m);
    return address;
}

void MatrixWorld::write_matrix(uint32_t address, const Matrix16& m) {
    for (uint32_t i = 0; i < 16; ++i) {
        ram.write_f32(address + 4 * i, m[i]);
    }
}

Matrix16 MatrixWorld::read_matrix(uint32_t address) const {
    Matrix16 m{};
    for (uint32_t i = 0; i < 16; ++i) {
        m[i] = ram.read_f32(address + 4 * i);
    }
    return m;
}

uint32_t MatrixWorld::new_vector(float x, float y, float z) {
    const uint32_t address = alloc(12);
    ram.write_f32(address, x);
    ram.write_f32(address + 4, y);
    ram.write_f32(address + 8, z);
    return address;
}

std::array<float, 3> MatrixWorld::read_vector(uint32_t address) const {
    return {ram.read_f32(address), ram.read_f32(address + 4), ram.read_f32(address + 8)};
}

uint32_t MatrixWorld::display_list_start() const {
    return ram.read_u32(matrix_world::stand_in(0).base() + matrix_world::graphics_cells::list_start);
}

uint32_t MatrixWorld::display_list_cursor_cell() const {
    return matrix_world::stand_in(0).base() + matrix_world::graphics_cells::list_cursor;
}

std::vector<std::pair<uint32_t, uint32_t>> MatrixWorld::display_list() {
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    const uint32_t end = ram.read_u32(display_list_cursor_cell());
    for (uint32_t at = display_list_start(); at < end; at += 8) {
        commands.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
    }
    return commands;
}

uint32_t MatrixWorld::frame_opening_list() const {
    return ram.read_u32(matrix_world::stand_in(0).base() + matrix_world::graphics_cells::begin_frame_list);
}

void MatrixWorld::start_frame() {
    call_slot(get(four_cc("CBCK")), game::engine::callback_lists::slot::run, {frame_opening_list(), 0});
}

} // namespace matrix_test
