#include "trelic/mods/mod_hooks.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "pallix/errors.h"
#include "platform/log.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"

namespace trelic::mods {
namespace {

struct HookCallback {
    size_t owner_mod_index;
    FunctionRef callback;
};

struct HookSlot {
    std::vector<HookCallback> callbacks;
    bool at_return = false;
};

std::vector<HookSlot>& hook_slots() {
    static std::vector<HookSlot> slots;
    return slots;
}

} // namespace

void resize_hook_slots(size_t slot_count) {
    hook_slots().resize(slot_count);
}

void set_hook_slot_at_return(size_t slot, bool at_return) {
    hook_slots()[slot].at_return = at_return;
}

void add_hook_callback(size_t slot, size_t owner_mod_index, FunctionRef callback) {
    hook_slots()[slot].callbacks.push_back(HookCallback{owner_mod_index, callback});
}

void sort_hook_callbacks(const ModContext& context) {
    for (HookSlot& slot : hook_slots()) {
        const bool reversed = slot.at_return;
        std::sort(slot.callbacks.begin(), slot.callbacks.end(), [&](const HookCallback& a, const HookCallback& b) {
            const size_t first = context.get_mod_order(a.owner_mod_index);
            const size_t second = context.get_mod_order(b.owner_mod_index);
            return reversed ? first > second : first < second;
        });
    }
}

void clear_hook_slots() {
    hook_slots().clear();
}

size_t hook_slot_count() {
    return hook_slots().size();
}

} // namespace trelic::mods

namespace trelic {
namespace {

// The register sets saved by the hooks running on this thread, innermost last, above one
// all-zero set; the vector keeps its largest capacity, so nesting allocates only deeper.
std::vector<trelic_context>& hook_context_stack() {
    thread_local std::vector<trelic_context> stack(1, trelic_context{});
    return stack;
}

const trelic_context& hooked_registers() {
    return hook_context_stack().back();
}

gpr sign_extended_low(gpr value) {
    return sign_extend_word(static_cast<uint32_t>(value));
}

void get_return_word(uint8_t*, trelic_context* ctx) {
    ctx->r2 = sign_extended_low(hooked_registers().r2);
}
void get_return_s16(uint8_t*, trelic_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int16_t>(hooked_registers().r2)));
}
void get_return_u16(uint8_t*, trelic_context* ctx) {
    ctx->r2 = static_cast<uint16_t>(hooked_registers().r2);
}
void get_return_s8(uint8_t*, trelic_context* ctx) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int8_t>(hooked_registers().r2)));
}
void get_return_u8(uint8_t*, trelic_context* ctx) {
    ctx->r2 = static_cast<uint8_t>(hooked_registers().r2);
}
void get_return_pair(uint8_t*, trelic_context* ctx) {
    const trelic_context& hooked = hooked_registers();
    ctx->r2 = sign_extended_low(hooked.r2);
    ctx->r3 = sign_extended_low(hooked.r3);
}
void get_return_float(uint8_t*, trelic_context* ctx) {
    ctx->f0.fl = hooked_registers().f0.fl;
}
// With 32-bit FPU registers the odd register f1 is f0's upper word (where f_odd points), so
// the double's two words are f0 whole in both register modes.
void get_return_double(uint8_t*, trelic_context* ctx) {
    ctx->f0.u64 = hooked_registers().f0.u64;
}

} // namespace

void register_hook_return_exports() {
    overlays::register_base_export("trelichook_get_return_s32", &get_return_word);
    overlays::register_base_export("trelichook_get_return_u32", &get_return_word);
    overlays::register_base_export("trelichook_get_return_ptr", &get_return_word);
    overlays::register_base_export("trelichook_get_return_s16", &get_return_s16);
    overlays::register_base_export("trelichook_get_return_u16", &get_return_u16);
    overlays::register_base_export("trelichook_get_return_s8", &get_return_s8);
    overlays::register_base_export("trelichook_get_return_u8", &get_return_u8);
    overlays::register_base_export("trelichook_get_return_s64", &get_return_pair);
    overlays::register_base_export("trelichook_get_return_u64", &get_return_pair);
    overlays::register_base_export("trelichook_get_return_float", &get_return_float);
    overlays::register_base_export("trelichook_get_return_double", &get_return_double);
}

const trelic_context& innermost_hook_context() {
    return hooked_registers();
}

size_t hook_context_depth() {
    return hook_context_stack().size() - 1;
}

} // namespace trelic

void run_hook(uint8_t* rdram, trelic_context* ctx, uint64_t slot) {
    const std::vector<trelic::mods::HookSlot>& slots = trelic::mods::hook_slots();
    if (slot >= slots.size()) {
        platform::log_line(platform::LogChannel::runtime_stdout,
                           "Hook slot %zu triggered, but only %zu hook slots have been registered!",
                           static_cast<size_t>(slot), slots.size());
        pallix::show_error("Encountered an error with loaded mods: hook slot out of bounds");
        pallix::fatal_exit("lib/Ulmar/libtrelic/src/mod_hooks", 34, "run_hook", 1);
    }
    std::vector<trelic_context>& stack = trelic::hook_context_stack();
    stack.push_back(*ctx);
    for (const trelic::mods::HookCallback& callback : slots[slot].callbacks) {
        std::get<trelic_func_t*>(callback.callback)(rdram, ctx);
        // Nested hooks may have grown the stack meanwhile: the top is found again.
        *ctx = stack.back();
    }
    stack.pop_back();
}
