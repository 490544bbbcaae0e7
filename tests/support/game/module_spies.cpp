/*
 * Keeps the spies' log and behaviours in function-local statics, which the accessors hand out by
 * reference for tests and worlds to fill. A call is logged by `spy_called` and then answered from
 * the behaviour maps, while `spy_entered` does the same for module entries. The state outlives a
 * single test, so `reset_spies` has to run between worlds.
 */
#include "module_spies.h"

#include "game/kit/guest_memory.h"
#include "module_world.h"

namespace test::spies {

std::vector<SpyCall>& spy_calls() {
    static std::vector<SpyCall> calls;
    return calls;
}

std::vector<SpyCall> calls_to(uint32_t tag, uint32_t slot) {
    // The matches are copies, so they stay valid when the log grows or is emptied.
    std::vector<SpyCall> found;
    for (const SpyCall& call : spy_calls()) {
        if (call.tag == tag && (slot == any_slot || call.slot == slot)) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<uint32_t>& spy_loads() {
    static std::vector<uint32_t> loads;
    return loads;
}

std::map<std::pair<uint32_t, uint32_t>, SpyBehaviour>& spy_behaviours() {
    static std::map<std::pair<uint32_t, uint32_t>, SpyBehaviour> behaviours;
    return behaviours;
}

std::map<uint32_t, NeighbourBehaviour>& neighbour_behaviours() {
    static std::map<uint32_t, NeighbourBehaviour> behaviours;
    return behaviours;
}

std::map<uint32_t, EntryBehaviour>& entry_behaviours() {
    static std::map<uint32_t, EntryBehaviour> behaviours;
    return behaviours;
}

std::set<std::pair<uint32_t, uint32_t>>& matrix_argument_slots() {
    static std::set<std::pair<uint32_t, uint32_t>> slots;
    return slots;
}

void reset_spies() {
    spy_calls().clear();
    spy_loads().clear();
    spy_behaviours().clear();
    neighbour_behaviours().clear();
    entry_behaviours().clear();
    matrix_argument_slots().clear();
}

void spy_called(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot) {
    SpyCall call{tag, slot, {}, ctx->f12.fl, ctx->f14.fl, ctx->f12.d, ctx->f14.d, {}};
    const game::kit::Arguments args(rdram, ctx);
    for (size_t n = 0; n < logged_words; ++n) {
        call.words[n] = args.word(static_cast<int>(n));
    }
    // The matrix is copied now because the caller may reuse that memory after the call. For other
    // slots a0 need not be an address, and the record's matrix stays zero.
    if (matrix_argument_slots().count({tag, slot}) != 0) {
        for (uint32_t i = 0; i < 16; ++i) {
            call.matrix[i] = game::kit::guest_f32(rdram, call.words[0] + 4 * i);
        }
    }
    // Logged before any behaviour runs, so the record holds the registers as the caller set them,
    // and calls made by the behaviour come after this one in the log.
    spy_calls().push_back(call);
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
    // A behaviour for this exact slot wins and ends the search; the module-wide one is only a
    // fallback. With neither, the caller gets the zeros set above.
    const auto own = spy_behaviours().find({tag, slot});
    if (own != spy_behaviours().end()) {
        own->second(rdram, ctx);
        return;
    }
    const auto neighbour = neighbour_behaviours().find(tag);
    if (neighbour != neighbour_behaviours().end()) {
        neighbour->second(rdram, ctx, slot);
    }
}

void spy_entered(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestModule& module) {
    spy_loads().push_back(module.tag());
    const auto found = entry_behaviours().find(module.tag());
    if (found != entry_behaviours().end()) {
        found->second(rdram, ctx, module);
    }
}

std::vector<uint8_t> spy_file(uint32_t tag, uint32_t slots, uint32_t code_bytes) {
    constexpr uint32_t bss_bytes = 0x20;
    // The export table takes one word a slot, so 51 slots need 204 bytes. The entry is at offset
    // 0, all the code is in the first section, and there are no relocations.
    const module_test::HeaderContents header = {4 * slots, 0, {code_bytes, 0, 0}, bss_bytes, 0, tag};
    return module_test::chunk_file(
        module_test::four_cc("QZMO"),
        {header.chunk(), {module_test::four_cc("CODE"), module_test::patterned_code(code_bytes, 0x4D)}});
}

} // namespace test::spies
