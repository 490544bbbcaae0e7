// Stand-ins for the translated game routines that the replacements call by
// name; the game's own translation takes their place in the program.
#include "hooks/game_routines.h"
#include "hooks_test_support.h"

namespace hooks_test {

RelocsCall& relocs_calls() {
    static RelocsCall calls;
    return calls;
}

std::function<void(uint8_t* rdram, trelic_context* ctx)>& on_module_relocs() {
    static std::function<void(uint8_t*, trelic_context*)> callback;
    return callback;
}

namespace {

void clobber_caller_saved(trelic_context* ctx) {
    for (gpr* reg : {&ctx->r4, &ctx->r5, &ctx->r6, &ctx->r7, &ctx->r8, &ctx->r9, &ctx->r10, &ctx->r11, &ctx->r12,
                     &ctx->r24, &ctx->r25, &ctx->r31}) {
        *reg = clobbered;
    }
}

} // namespace

} // namespace hooks_test

TRELIC_FUNC void qzDoModuleRelocs(uint8_t* rdram, trelic_context* ctx) {
    hooks_test::RelocsCall& calls = hooks_test::relocs_calls();
    ++calls.count;
    calls.rdram = rdram;
    calls.load_address = U32(ctx->r4);
    calls.header = U32(ctx->r5);
    if (hooks_test::on_module_relocs()) {
        hooks_test::on_module_relocs()(rdram, ctx);
    }
}

TRELIC_FUNC void qzGfxGetFrameTime(uint8_t* rdram, trelic_context* ctx) {
    ctx->f0.u32l = trelic::mem_wu(rdram, hooks_test::frame_time_cell);
}

TRELIC_FUNC void qzGfxGetScreenWidth(uint8_t* rdram, trelic_context* ctx) {
    hooks_test::clobber_caller_saved(ctx);
    ctx->r2 = trelic::mem_hu(rdram, hooks_test::screen_width_cell);
}

TRELIC_FUNC void qzGfxGetScreenHeight(uint8_t* rdram, trelic_context* ctx) {
    hooks_test::clobber_caller_saved(ctx);
    ctx->r2 = trelic::mem_hu(rdram, hooks_test::screen_height_cell);
}
