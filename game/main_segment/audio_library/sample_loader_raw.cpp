// The loader's pull for raw 16-bit waves: loads the samples into DMEM in 8-byte units,
// wraps at the loop end while the loop count allows, and clears past the wave's end.
#include <algorithm>

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace sample_loader_raw_cpp {

using namespace game::audio_library;
using game::kit::GuestRecord;

// Copies raw 16-bit samples from the wave into DMEM and reports through the output offset where
// they begin. One path handles requests that cross the loop end, joining the tail of the wave to
// repeated passes of the loop; the other reads straight on and fills the part beyond the wave with
// zeros. Both fetch through loader_dma, whose result may be misaligned, and both leave the
// loader's byte and sample positions ready for the next pull.
TRELIC_FUNC void alRaw16Pull(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t loader_address = args.word(0);
    const GuestRecord loader(rdram, loader_address);
    const uint32_t outp_address = args.word(1);
    int32_t out_count = args.signed_word(2);
    uint32_t cmd = args.word(4);
    if (out_count == 0) {
        game::kit::return_unsigned(ctx, cmd);
        return;
    }
    auto outp = [&] { return static_cast<int32_t>(game::kit::guest_s16(rdram, outp_address)); };
    auto set_outp = [&](int32_t value) {
        game::kit::guest_put_u16(rdram, outp_address, static_cast<uint16_t>(value));
    };
    const GuestRecord table(rdram, loader.u32(load_filter::table));
    const uint32_t loop_start = loader.u32(load_filter::loop_start);
    const uint32_t loop_end = loader.u32(load_filter::loop_end);
    const uint32_t sample = loader.u32(load_filter::sample);

    if (loop_end < sample + static_cast<uint32_t>(out_count) && loader.s32(load_filter::loop_count) != 0) {
        // Only the samples before the loop end belong to the first run: at sample 950 with the
        // loop end at 1000, that is 50 samples or 100 bytes.
        int32_t n_sam = static_cast<int32_t>(loop_end - sample);
        int32_t nbytes = n_sam * 2;
        uint32_t dram_align = 0;
        if (n_sam > 0) {
            const uint32_t dram = loader_dma(rdram, ctx, loader_address, loader.u32(load_filter::memin), nbytes);
            dram_align = dram & 7;
            cmd = write_setbuff(rdram, cmd, 0, outp(), 0, load_units(nbytes + static_cast<int32_t>(dram_align)));
            cmd = write_loadbuff(rdram, cmd, dram - dram_align);
        }
        // The load started dram_align bytes early, so the offset moves past them and the caller
        // reads from the first wanted sample.
        set_outp(outp() + static_cast<int32_t>(dram_align));
        // The loop restart is set before the passes, and each of them fetches from this same
        // address.
        loader.set_u32(load_filter::memin, table.u32(al_wave_table::base) + loop_start * 2);
        loader.set_u32(load_filter::sample, loop_start);
        int32_t op = outp();
        while (n_sam < out_count) {
            // Moves to the end of the previous run, so it has to happen before nbytes takes the
            // new pass's size.
            op += nbytes;
            out_count -= n_sam;
            n_sam = next_loop_pass(rdram, loader_address, out_count, loop_end - loop_start);
            if (n_sam == 0) {
                // MENDED: an empty loop never advances: stop instead of spinning forever.
                break;
            }
            nbytes = n_sam * 2;
            const uint32_t dram = loader_dma(rdram, ctx, loader_address, loader.u32(load_filter::memin), nbytes);
            dram_align = dram & 7;
            // A DMEM load must also start on an 8-byte boundary. If op is 2 past one, the load
            // goes 6 bytes further on; with a dram_align of 4 the samples then begin 10 bytes
            // after op and are moved back to close the gap.
            const int32_t dmem_align = (op & 7) != 0 ? 8 - (op & 7) : 0;
            cmd = write_setbuff(rdram, cmd, 0, op + dmem_align, 0,
                                load_units(nbytes + static_cast<int32_t>(dram_align)));
            cmd = write_loadbuff(rdram, cmd, dram - dram_align);
            if (dram_align != 0 || dmem_align != 0) {
                cmd = write_dmemmove(rdram, cmd, op + static_cast<int32_t>(dram_align) + dmem_align, op, nbytes);
            }
        }
        // By now out_count is the size of the last pass, so both positions count on from the loop
        // start.
        loader.set_s32(load_filter::sample, loader.s32(load_filter::sample) + out_count);
        loader.set_s32(load_filter::memin, loader.s32(load_filter::memin) + out_count * 2);
        game::kit::return_unsigned(ctx, cmd);
        return;
    }

    const int32_t nbytes = out_count * 2;
    const int32_t memin = loader.s32(load_filter::memin);
    const int32_t wave_end = table.s32(al_wave_table::base) + table.s32(al_wave_table::len);
    // Bytes of the request that lie beyond the wave, limited to the request itself. Asking for 368
    // bytes with 100 left gives 268, so 100 are fetched and 268 cleared.
    const int32_t over_flow = std::clamp(memin + nbytes - wave_end, 0, std::max(nbytes, 0));
    // When nothing is left of the wave there is no fetch, the output offset stays put and the
    // whole request is cleared.
    if (over_flow < nbytes) {
        uint32_t dram_align = 0;
        if (out_count > 0) {
            const int32_t fetch = nbytes - over_flow;
            const uint32_t dram = loader_dma(rdram, ctx, loader_address, static_cast<uint32_t>(memin), fetch);
            dram_align = dram & 7;
            cmd = write_setbuff(rdram, cmd, 0, outp(), 0, load_units(fetch + static_cast<int32_t>(dram_align)));
            cmd = write_loadbuff(rdram, cmd, dram - dram_align);
        }
        set_outp(outp() + static_cast<int32_t>(dram_align));
        loader.set_s32(load_filter::sample, loader.s32(load_filter::sample) + out_count);
    }
    // Advances by the full request even when less was fetched, so later pulls stay past the end
    // and remain silent.
    loader.set_s32(load_filter::memin, memin + nbytes);
    if (over_flow != 0) {
        // The zeros follow directly after the fetched bytes, counted from the aligned output
        // offset.
        const int32_t start_zero = std::max(nbytes - over_flow, 0);
        cmd = write_clearbuff(rdram, cmd, start_zero + outp(), over_flow);
    }
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace sample_loader_raw_cpp
