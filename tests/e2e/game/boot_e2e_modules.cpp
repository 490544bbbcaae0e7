#include "boot_e2e_modules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "boot_e2e_stand_in.h"
#include "boot_e2e_trace.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/scheduler.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

namespace boot_e2e {

namespace boot_e2e_modules {
namespace {

namespace ms = game::main_segment;

const game::kit::GuestModule* const modules[] = {&stand_in::game_module, &stand_in::controller_module,
                                                 &stand_in::font_module, &stand_in::graphics_manager_module,
                                                 &stand_in::font_loader_module, &stand_in::car_stand_in_module,
                                                 &stand_in::motion_stand_in_module};

// Built on first use and assigned later without a lock, so the assignment has to come before other
// threads read it.
Scenario& prepared_scenario() {
    static Scenario scenario;
    return scenario;
}

void check(bool agrees, const std::string& module, const std::string& what) {
    if (!agrees) {
        throw std::runtime_error("the stand-in " + module + " disagrees with its module file: " + what);
    }
}

/// The places a stand-in was written with are those of the image's module file.
void check_against_file(const game::kit::GuestModule& module, const synthetic_rom::TestModule& file) {
    const std::string name = stand_in::module_name(module);
    const synthetic_rom::ModuleHeaderFields& header = file.module.header;
    check(module.code_bytes() == header.section_sizes[0], name, "code size");
    const game::kit::RoutineTable routines = module.routines();
    // Asks only that some routine starts at the entry offset, wherever it stands in the table.
    check(std::any_of(routines.begin(), routines.end(),
                      [&](const game::kit::Routine& r) { return r.position == header.entry_offset; }),
          name, "no routine at the entry offset");
    // Must precede the loop, which indexes the module's exports by the file's count; the throw
    // keeps a shorter list from being read past its end.
    check(module.exports().size() == file.export_slots, name, "export slot count");
    for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
        check(module.exports()[slot] == synthetic_rom::export_function_offset(file, slot), name,
              "export slot " + std::to_string(slot));
    }
}

} // namespace
} // namespace boot_e2e_modules

void prepare_stand_in_modules(const std::vector<synthetic_rom::TestModule>& files, const Scenario& scenario) {
    boot_e2e_modules::prepared_scenario() = scenario;
    for (const game::kit::GuestModule* module : boot_e2e_modules::modules) {
        const auto file = std::find_if(files.begin(), files.end(),
                                       [module](const synthetic_rom::TestModule& m) { return m.tag == module->tag(); });
        if (file == files.end()) {
            throw std::runtime_error("the image has no module " + stand_in::module_name(*module));
        }
        boot_e2e_modules::check_against_file(*module, *file);
    }
}

std::span<const game::kit::GuestModule* const> stand_in_modules() {
    return boot_e2e_modules::modules;
}

namespace stand_in {

const Scenario& scenario() {
    return boot_e2e_modules::prepared_scenario();
}

std::string module_name(const game::kit::GuestModule& module) {
    std::string name;
    // Takes the tag's highest byte first: 0x434F4E54 gives 43, 4F, 4E, 54, which is "CONT".
    for (int shift = 24; shift >= 0; shift -= 8) {
        name.push_back(static_cast<char>((module.tag() >> shift) & 0xFF));
    }
    return name;
}

void run_entry(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestModule& module,
               void (*set_up)(uint8_t*, trelic_context*)) {
    const uint32_t block = game::kit::Arguments(rdram, ctx).word(0);
    module.register_exports(rdram, ctx, block);
    const game::kit::GuestRecord table(rdram, block);
    std::vector<uint32_t> exports(module.exports().size());
    for (uint32_t slot = 0; slot < exports.size(); ++slot) {
        // Read back from guest memory, four bytes a slot (slot 3 at byte 12), so the trace shows
        // what registration really left there.
        exports[slot] = table.u32(4 * slot);
    }
    trace().add("module_entry",
                {{"module", module_name(module)}, {"block", block}, {"image", module.base()}, {"exports", exports}});
    // Runs after the trace entry, so anything set_up records follows its module's entry; null
    // means no set-up.
    if (set_up != nullptr) {
        set_up(rdram, ctx);
    }
}

void wait_for_retrace(uint8_t* rdram, trelic_context* ctx, const RetraceClient& client) {
    const uint32_t client_record = client.area;
    // The area holds 8 bytes of client record, 24 of queue, then the messages from byte 32, so it
    // needs 32 + 4 * message_count bytes.
    const uint32_t queue = client.area + 8;
    const uint32_t messages = client.area + 8 + 24;
    uint32_t& registered = game::kit::guest_word(rdram, client.registered_flag);
    if (registered == 0) {
        // The client list is emptied at every state change, so each load registers anew.
        game::kit::GuestCall(rdram, ctx)
            .word(queue)
            .word(messages)
            .word(client.message_count)
            .call(osCreateMesgQueue_trelic);
        // The queue is created before this point because the scheduler may post to it once the
        // client is added.
        const uint32_t scheduler = game::kit::guest_word(rdram, game::main_segment::scheduler::record_pointer);
        game::kit::GuestCall(rdram, ctx)
            .word(scheduler)
            .word(client_record)
            .word(queue)
            .call(game::main_segment::osScAddClient_address);
        registered = 1;
    }
    // The null destination discards the message. One already queued ends the wait at once.
    game::kit::GuestCall(rdram, ctx).word(queue).word(0).signed_word(pallix::OS_MESG_BLOCK).call(osRecvMesg_trelic);
}

} // namespace stand_in

} // namespace boot_e2e
