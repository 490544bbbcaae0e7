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

using game::kit::four_cc;
using test::neighbours::StandIn;

/// The neighbours that stand-ins take the place of, in the order of their module files in the world.
constexpr uint32_t stand_in_tags[] = {four_cc("GMGR"), four_cc("MATH"), four_cc("FVEC")};
// The host side of the same neighbours; section_modules picks entries by each module's own tag,
// not by position.
const game::kit::GuestModule* const stand_in_modules[] = {
    &StandIn<four_cc("GMGR")>::module, &StandIn<four_cc("MATH")>::module, &StandIn<four_cc("FVEC")>::module};
constexpr uint32_t frame_list_capacity = 8;

} // namespace matrix_world

void MatrixWorld::SetUp() {
    test::spies::reset_spies();
    test::neighbours::stand_in_graphics_manager(matrix_world::frame_list_capacity);
    test::neighbours::stand_in_scalar_math();
    test::neighbours::stand_in_vectors();
    // Message operations of this thread act on emulated RAM directly, as a game thread's do.
    saved_thread_state_ = pallix::host_thread_state();
    pallix::host_thread_state().is_game_thread = true;
    // module_file searches files_, so the files have to be built before the slots below are
    // filled.
    files_ = synthetic_rom::build_test_modules();
    ModuleWorld::SetUp();
    std::vector<module_test::ModuleSlot> slots;
    for (const uint32_t tag : {four_cc("FMTX"), four_cc("IMTX"), four_cc("CBCK"), four_cc("LGHT"), four_cc("TSEQ")}) {
        slots.emplace_back(module_file(tag).module.bytes);
    }
    for (const uint32_t tag : matrix_world::stand_in_tags) {
        const bool stood_in = !(tag == four_cc("GMGR") && with_graphics_manager());
        slots.emplace_back(stood_in ? test::neighbours::stand_in_file(tag) : module_file(tag).module.bytes);
    }
    for (const uint32_t tag : further_modules()) {
        slots.emplace_back(module_file(tag).module.bytes);
    }
    install_world(slots);
    if (with_graphics_manager()) {
        // The scheduler's record, found through its pointer word, with an empty command queue.
        namespace scheduler = game::main_segment::scheduler;
        ram.write_u32(scheduler::record_pointer, scheduler::record_address);
        // The queue is created in the record itself, at its cmdQ and cmdMessages fields. The
        // pointer word written just before lets code that goes through it reach the same record.
        pallix::create_message_queue(rdram(), scheduler::record_address + scheduler::record::cmdQ,
                                     scheduler::record_address + scheduler::record::cmdMessages,
                                     scheduler::queue_slots);
    }
}

void MatrixWorld::TearDown() {
    test::spies::reset_spies();
    // The state belongs to the host thread and outlives the fixture; without this, later tests on
    // the thread would still count as a game thread.
    pallix::host_thread_state() = saved_thread_state_;
    ModuleWorld::TearDown();
}

namespace matrix_world {

/// The program's modules with the stand-ins in place of theirs (all three, or MATH and FVEC only).
std::vector<const game::kit::GuestModule*> section_modules(bool with_graphics_manager) {
    // This repeats the choice made in SetUp. If the two differed, the image would hold one
    // module's file while the registered routines belonged to the other.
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
    // The lists are built once and reused by later tests. Both are made on the first call,
    // whichever kind of world asks for them, and program_graphics has to come before the
    // replacements bound from it.
    static const std::vector<const game::kit::GuestModule*> stand_in_graphics = matrix_world::section_modules(false);
    static const std::vector<const game::kit::GuestModule*> program_graphics = matrix_world::section_modules(true);
    // The program's graphics manager has routines that the port places at their offsets.
    static const std::vector<game::sections::ModulePlacedFunction> graphics_replacements =
        game::binding::bind_module_replacements(program_graphics);
    sections_ = with_graphics_manager() ? test::load_engine_sections(program_graphics, {}, graphics_replacements)
                                        : test::load_engine_sections(stand_in_graphics);
}

const synthetic_rom::TestModule& MatrixWorld::module_file(uint32_t tag) const {
    return module_test::image_file(files_, tag);
}

// Stores the values as consecutive halfwords in a new block and points the key's parameter word at
// it. The block is one halfword longer than the values: three of them take 8 bytes, of which the
// first 6 are written here.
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
    // Elements lie row by row, so m[r][c] is element 4 * r + c; m[3][0], the start of the
    // translation, is element 12 at byte 48.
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
    return ram.read_u32(test::neighbours::graphics_base() + test::neighbours::graphics_cells::list_start);
}

uint32_t MatrixWorld::display_list_cursor_cell() const {
    return test::neighbours::graphics_base() + test::neighbours::graphics_cells::list_cursor;
}

// A command is two words, 8 bytes in all. The cursor cell holds the address just past the last
// command, so a cursor equal to the start gives an empty list.
std::vector<std::pair<uint32_t, uint32_t>> MatrixWorld::display_list() {
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    const uint32_t end = ram.read_u32(display_list_cursor_cell());
    for (uint32_t at = display_list_start(); at < end; at += 8) {
        commands.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
    }
    return commands;
}

uint32_t MatrixWorld::frame_opening_list() const {
    return ram.read_u32(test::neighbours::graphics_base() + test::neighbours::graphics_cells::begin_frame_list);
}

// Runs the graphics manager's begin-frame callbacks through CBCK's own export slot, as a guest
// caller would. CBCK must be loaded by then, since its block address is what the slot is read
// from.
void MatrixWorld::start_frame() {
    call_slot(get(four_cc("CBCK")), game::engine::callback_lists::slot::run, {frame_opening_list(), 0});
}

} // namespace matrix_test
