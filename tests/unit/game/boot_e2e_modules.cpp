/*
 * Builds, from the synthetic test modules of an image, the tables by which host functions stand in
 * for five overlay modules, and gives those functions the helpers they share.
 * prepare_stand_in_modules has to run first: it fills one process-wide record with the scenario,
 * then the layouts, then the placed functions, then the code list, and the later steps look up
 * what the earlier ones stored. The lookups by module read that record afterwards. run_entry and
 * wait_for_retrace then work on guest memory for a module's entry and for a retrace client.
 */
#include "boot_e2e_modules.h"

#include <algorithm>
#include <stdexcept>

#include "boot_e2e_stand_in.h"
#include "boot_e2e_trace.h"
#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "kit/module_exports.h"
#include "main_segment/asset_directory.h"
#include "main_segment/guest_bytes.h"
#include "main_segment/scheduler.h"
#include "main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "qev/module_tags.h"

namespace boot_e2e {

namespace {

using stand_in::Module;
using stand_in::ModuleLayout;

namespace ms = game::main_segment;

// Slot n's stub starts 8 * n bytes after the first one, so slot 3 lies 24 bytes in.
constexpr uint32_t stub_bytes = 8;

// code[i] is built from functions[i], so these two stay index for index. The layouts are found by
// their module instead, and their order does not matter.
struct Prepared {
    Scenario scenario;
    std::vector<ModuleLayout> layouts;
    std::vector<std::vector<trelic::overlays::SectionFunction>> functions;
    std::vector<game::sections::ModuleCode> code;
};

Prepared& prepared() {
    static Prepared* tables = new Prepared(); // read by guest threads until the process ends
    return *tables;
}

uint32_t symbol(const synthetic_rom::TestModule& module, const std::string& name) {
    return module.module.symbol_offsets.at(name);
}

// Throws when the program's own module table has no id for the tag, since without an overlay id
// the image could not be found later.
ModuleLayout layout_from_file(Module kind, const std::string& name, const synthetic_rom::TestModule& module) {
    const std::optional<uint32_t> overlay_id = qev::find_module_id(module.tag);
    if (!overlay_id) {
        throw std::runtime_error("no overlay id for the test module " + name);
    }
    const synthetic_rom::ModuleHeaderFields& header = module.module.header;
    // The values fill ModuleLayout by position, so this list must change together with the order
    // of its members.
    return {kind,
            name,
            module.tag,
            *overlay_id,
            module.export_slots,
            header.export_size,
            header.entry_offset,
            synthetic_rom::export_function_offset(module, 0),
            symbol(module, "export_pointers"),
            module.module.section_offsets[3],
            header.bss_size,
            header.section_sizes[0]};
}

// The entry function is given the whole stretch from its offset to the first export stub, so the
// stubs must lie after the entry or the unsigned length wraps. With the entry at 0 and the stubs
// at 0x40, the entry gets 0x40 bytes and slot 2 is placed at 0x50.
std::vector<trelic::overlays::SectionFunction> section_functions(const ModuleLayout& layout,
                                                                 const stand_in::ModuleFunctions& functions) {
    std::vector<trelic::overlays::SectionFunction> placed = {
        {functions.entry, layout.entry, layout.export_stubs - layout.entry}};
    for (const stand_in::SlotFunction& slot : functions.slots) {
        // Slots count from 0, so a slot equal to slot_count is already out of range.
        if (slot.slot >= layout.slot_count) {
            throw std::runtime_error(layout.name + " has no export slot " + std::to_string(slot.slot));
        }
        placed.push_back({slot.function, layout.export_stubs + stub_bytes * slot.slot, stub_bytes});
    }
    // The slots may be listed in any order; the result ascends by offset.
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    return placed;
}

} // namespace

// Call it once, before any guest thread reads the tables: it appends to them and does not clear
// them. Modules in the image other than the five named here are ignored, but each of the five must
// be present.
void prepare_stand_in_modules(const std::vector<synthetic_rom::TestModule>& modules, const Scenario& scenario) {
    const std::pair<Module, std::string> kinds[] = {{Module::game, "game"},
                                                    {Module::CONT, "CONT"},
                                                    {Module::FONT, "FONT"},
                                                    {Module::GMGR, "GMGR"},
                                                    {Module::QZFT, "QZFT"}};
    const stand_in::ModuleFunctions functions[] = {
        stand_in::game_module_functions(), stand_in::controller_module_functions(), stand_in::font_module_functions(),
        stand_in::graphics_manager_functions(), stand_in::font_loader_functions()};

    Prepared& tables = prepared();
    tables.scenario = scenario;
    for (const auto& [kind, name] : kinds) {
        const uint32_t tag = synthetic_rom::four_cc_of(name);
        const auto file = std::find_if(modules.begin(), modules.end(),
                                       [tag](const synthetic_rom::TestModule& m) { return m.tag == tag; });
        if (file == modules.end()) {
            throw std::runtime_error("the image has no module " + name);
        }
        tables.layouts.push_back(layout_from_file(kind, name, *file));
    }
    // Needs the loop above to be finished, because the layout is looked up by module and the
    // lookup throws if it is not there yet.
    for (const stand_in::ModuleFunctions& module : functions) {
        const ModuleLayout& layout = stand_in::layout(module.module);
        tables.functions.push_back(section_functions(layout, module));
    }
    for (size_t i = 0; i < tables.functions.size(); ++i) {
        const ModuleLayout& layout = stand_in::layout(functions[i].module);
        tables.code.push_back({layout.overlay_id, tables.functions[i], layout.code_size});
    }
}

// The span views the process-wide vector, so it is empty before the preparation and holds only
// while nothing more is appended.
std::span<const game::sections::ModuleCode> stand_in_module_code() {
    return prepared().code;
}

namespace stand_in {

// The reference points into the layouts vector and stays good once the preparation has added the
// last layout.
const ModuleLayout& layout(Module module) {
    for (const ModuleLayout& layout : prepared().layouts) {
        if (layout.module == module) {
            return layout;
        }
    }
    throw std::logic_error("stand-in modules used before they were prepared");
}

// Unlike layout, this does not notice a missing preparation: it then returns a default Scenario.
const Scenario& scenario() {
    return prepared().scenario;
}

uint32_t image(Module module) {
    return game::kit::module_base(qev::module_section_index(layout(module).overlay_id));
}

game::kit::GuestRecord state(uint8_t* rdram, Module module) {
    return game::kit::GuestRecord(rdram, image(module) + layout(module).state);
}

// The order matters: the export table is written and the entry traced before set_up runs, so
// events that set_up adds come after module_entry, and the module registers itself last. set_up
// may be null.
void run_entry(uint8_t* rdram, trelic_context* ctx, Module module, void (*set_up)(uint8_t*, trelic_context*)) {
    const ModuleLayout& shape = layout(module);
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t base = image(module);
    const game::kit::GuestRecord pointers(rdram, base + shape.export_pointers);
    std::vector<uint32_t> exports(shape.slot_count);
    for (uint32_t slot = 0; slot < shape.slot_count; ++slot) {
        // Export pointers are 4 bytes each, so slot 3 is read at offset 12.
        exports[slot] = pointers.u32(4 * slot);
    }
    game::kit::write_export_table(rdram, block, exports);
    trace().add("module_entry", {{"module", shape.name}, {"block", block}, {"image", base}, {"exports", exports}});
    if (set_up != nullptr) {
        set_up(rdram, ctx);
    }
    game::kit::GuestCall(rdram, ctx).word(block).call(ms::qzModuleRegister_address);
}

// The client's area holds an 8-byte client record, a 24-byte message queue and then the message
// buffer. For an area at 0x1000 the queue is at 0x1008 and the messages start at 0x1020.
void wait_for_retrace(uint8_t* rdram, trelic_context* ctx, const RetraceClient& client) {
    const uint32_t client_record = client.area;
    const uint32_t queue = client.area + 8;
    const uint32_t messages = client.area + 8 + 24;
    // A reference into guest memory, so setting it below is still seen on the next call.
    uint32_t& registered = ms::guest_word(rdram, client.registered_flag);
    if (registered == 0) {
        // The client list is emptied at every state change, so each load registers anew.
        game::kit::GuestCall(rdram, ctx)
            .word(queue)
            .word(messages)
            .word(client.message_count)
            .call(osCreateMesgQueue_trelic);
        // The queue has to exist before this registration, as the scheduler may post to it once
        // the client is on its list.
        const uint32_t scheduler = ms::guest_word(rdram, ms::scheduler::record_pointer);
        game::kit::GuestCall(rdram, ctx)
            .word(scheduler)
            .word(client_record)
            .word(queue)
            .call(ms::osScAddClient_address);
        registered = 1;
    }
    // A null message pointer drops the message itself; only its arrival counts. If one is already
    // queued, the call returns without waiting.
    game::kit::GuestCall(rdram, ctx).word(queue).word(0).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

} // namespace stand_in

} // namespace boot_e2e
