// Stand-ins for the translated game routines that the replacements run, handed
// to the port the way the program's binding hands over the game's own.
#include "qev/hooks/game_routines.h"
#include "hooks_test_support.h"

namespace hooks_test {

// One record in static storage is shared by the double and the tests. It survives from one test to
// the next, so a test that counts calls must first assign an empty value, as the relocation
// fixture does.
RelocsCall& relocs_calls() {
    static RelocsCall calls;
    return calls;
}

std::function<void(uint8_t* rdram, trelic_context* ctx)>& on_module_relocs() {
    static std::function<void(uint8_t*, trelic_context*)> callback;
    return callback;
}

namespace hooks_game_doubles {
namespace {

// r2 is left out because the screen-size doubles put their result there afterwards. A replacement
// that still needs an argument or its return address after such a call must have saved it
// beforehand.
void clobber_caller_saved(trelic_context* ctx) {
    for (gpr* reg : {&ctx->r4, &ctx->r5, &ctx->r6, &ctx->r7, &ctx->r8, &ctx->r9, &ctx->r10, &ctx->r11, &ctx->r12,
                     &ctx->r24, &ctx->r25, &ctx->r31}) {
        *reg = clobbered;
    }
}

void module_relocs_double(uint8_t* rdram, trelic_context* ctx) {
    RelocsCall& calls = relocs_calls();
    ++calls.count;
    calls.rdram = rdram;
    calls.load_address = U32(ctx->r4);
    calls.header = U32(ctx->r5);
    // The record is filled before the callback runs, so the callback can read it. An empty
    // std::function would throw when called, hence the test.
    if (on_module_relocs()) {
        on_module_relocs()(rdram, ctx);
    }
}

void frame_time_double(uint8_t* rdram, trelic_context* ctx) {
    // The cell's 32 bits go into f0 unchanged, with no numeric conversion.
    ctx->f0.u32l = trelic::mem_wu(rdram, frame_time_cell);
}

void screen_width_double(uint8_t* rdram, trelic_context* ctx) {
    clobber_caller_saved(ctx);
    ctx->r2 = trelic::mem_hu(rdram, screen_width_cell);
}

void screen_height_double(uint8_t* rdram, trelic_context* ctx) {
    clobber_caller_saved(ctx);
    ctx->r2 = trelic::mem_hu(rdram, screen_height_cell);
}

} // namespace
} // namespace hooks_game_doubles

void hand_over_game_doubles() {
    qev::hand_over_game_routine(qev::GameRoutine::module_relocs, hooks_game_doubles::module_relocs_double);
    qev::hand_over_game_routine(qev::GameRoutine::frame_time, hooks_game_doubles::frame_time_double);
    qev::hand_over_game_routine(qev::GameRoutine::screen_width, hooks_game_doubles::screen_width_double);
    qev::hand_over_game_routine(qev::GameRoutine::screen_height, hooks_game_doubles::screen_height_double);
}

} // namespace hooks_test
