// The loader's pull for ADPCM waves and the chunk routine it writes each decode with:
// whole 9-byte frames are fetched and decoded, a frame already partly delivered is
// skipped in DMEM, loops restart from the loop-start state, and the part past the
// wave's end is cleared.
#include <algorithm>

#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/sample_loader.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/register_convention.h"
#include "qev/translated_function.h"

namespace sample_loader_adpcm_cpp {

using namespace game::audio_library;

} // namespace sample_loader_adpcm_cpp
using game::kit::GuestRecord;

namespace sample_loader_adpcm_cpp {
namespace {

// Decodes an ADPCM wave into DMEM by working out how many new frames a request needs and handing
// each run to _decodeChunk. Three fields keep the position between pulls: sample counts delivered
// samples, lastsam is the offset inside a partly used frame, and memin points at the next
// compressed frame. They have to move together, or the decoder state and the fetched bytes stop
// matching. A request that crosses the loop end is assembled from several decodes, and one that
// runs past the wave is filled up with zeros.
constexpr int16_t decoder_in = 0;           // DMEM offset the compressed bytes are loaded to
constexpr uint32_t k0_to_physical = 0x1FFFFFFFu;

// Rounds up to whole frames: 0 samples need none, 16 need one and 17 need two.
int32_t frames_for(int32_t samples) {
    return (samples + adpcm_frame_samples - 1) >> 4;
}

// Output advance after a decode: the decoded run starts inside the first frame when
// part of it was delivered before, otherwise one whole frame later.
int32_t decoded_advance(int32_t lastsam) {
    // The microcode first writes the 16 samples saved in its state, then the new ones. With 5
    // already delivered the wanted data starts 10 bytes in; with none pending, all 32 bytes of the
    // old frame are skipped.
    return lastsam != 0 ? lastsam * 2 : adpcm_frame_samples * 2;
}

} // namespace
} // namespace sample_loader_adpcm_cpp

namespace game::audio_library {

uint32_t decode_chunk(uint8_t* rdram, trelic_context* ctx, const DecodeChunk& chunk) {
    using kit::Gpr;
    return kit::RegisterCall(rdram, ctx)
        .word(Gpr::s0, chunk.cmd)
        .signed_word(Gpr::s1, chunk.nbytes)
        .word(Gpr::s2, chunk.loader)
        .signed_word(Gpr::s3, chunk.inp)
        .word(Gpr::s4, chunk.flags)
        .signed_word(Gpr::s5, chunk.outp)
        .signed_word(Gpr::s6, chunk.tsam)
        .call(_decodeChunk)
        .v0;
}

} // namespace game::audio_library

namespace sample_loader_adpcm_cpp {

// Writes the commands for one decode, with arguments and result in s registers. It reads memin but
// does not advance it, which is left to the caller. With no bytes to fetch the decode is still
// written, since it brings the rest of the previous frame out of the saved state.
TRELIC_FUNC void _decodeChunk(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using game::kit::Gpr;
    using game::kit::register_word;
    uint32_t cmd = register_word(ctx, Gpr::s0);
    int32_t nbytes = game::kit::register_signed(ctx, Gpr::s1);
    const uint32_t loader_address = register_word(ctx, Gpr::s2);
    const int32_t inp = static_cast<int16_t>(register_word(ctx, Gpr::s3));
    const uint32_t flags = register_word(ctx, Gpr::s4);
    const int32_t outp = static_cast<int16_t>(register_word(ctx, Gpr::s5));
    const int32_t tsam = game::kit::register_signed(ctx, Gpr::s6);
    const GuestRecord loader(rdram, loader_address);

    int32_t dram_align = 0;
    if (nbytes > 0) {
        const uint32_t dram = loader_dma(rdram, ctx, loader_address, loader.u32(load_filter::memin), nbytes);
        dram_align = static_cast<int32_t>(dram & 7);
        // DMA reads must start on an 8-byte boundary, so the load begins up to 7 bytes early. For
        // 18 bytes at an address ending in 5, 23 bytes are spanned, 24 are loaded, and the
        // decoder's input starts 5 bytes into the buffer.
        nbytes += dram_align;
        cmd = write_setbuff(rdram, cmd, 0, inp, 0, load_units(nbytes));
        cmd = write_loadbuff(rdram, cmd, dram - static_cast<uint32_t>(dram_align));
    }
    // The loop state's address has to be set before the decode command that carries the loop flag.
    if ((flags & command_flag::A_LOOP) != 0) {
        cmd = write_setloop(rdram, cmd, physical_address(rdram, ctx, loader.u32(load_filter::lstate)));
    }
    cmd = write_setbuff(rdram, cmd, 0, inp + dram_align, outp, tsam * 2);
    cmd = write_adpcm(rdram, cmd, flags, physical_address(rdram, ctx, loader.u32(load_filter::state)));
    // Later decodes continue from the saved state instead of initialising it.
    loader.set_s32(load_filter::first, 0);
    game::kit::set_register_word(ctx, Gpr::s0, cmd);
    game::kit::return_unsigned(ctx, cmd);
}

TRELIC_FUNC void alAdpcmPull(uint8_t* rdram, trelic_context* ctx) {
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
    auto advance_outp = [&](int32_t bytes) {
        game::kit::guest_put_u16(rdram, outp_address, static_cast<uint16_t>(outp() + bytes));
    };
    auto decode = [&](int32_t tsam, int32_t nbytes, int32_t dmem_out, uint32_t flags) {
        cmd = decode_chunk(rdram, ctx,
                           {cmd, nbytes, loader_address, decoder_in, flags, static_cast<int16_t>(dmem_out), tsam});
    };
    const GuestRecord table(rdram, loader.u32(load_filter::table));
    const GuestRecord book(rdram, table.u32(al_wave_table::book));
    // The codebook goes in ahead of the decodes that depend on it. The mask turns a segment
    // address such as 0x80012340 into physical 0x00012340.
    cmd = write_loadadpcm(rdram, cmd, static_cast<uint32_t>(loader.s32(load_filter::book_size)),
                          book.field_address(al_adpcm_book::book) & k0_to_physical);

    const uint32_t loop_start = loader.u32(load_filter::loop_start);
    const uint32_t loop_end = loader.u32(load_filter::loop_end);
    // A request ending exactly on the loop end is not looped; the wrap then happens on the next
    // pull.
    const bool looped = static_cast<uint32_t>(out_count) + loader.u32(load_filter::sample) > loop_end &&
                        loader.s32(load_filter::loop_count) != 0;
    int32_t n_sam = looped ? static_cast<int32_t>(loop_end - loader.u32(load_filter::sample)) : out_count;
    const int32_t lastsam = loader.s32(load_filter::lastsam);
    // Samples left over from the current frame are used before new ones are decoded. With lastsam
    // 5 there are 11, so a request for 100 decodes 89 more: 6 frames, 54 bytes.
    const int32_t n_left = lastsam != 0 ? adpcm_frame_samples - lastsam : 0;
    int32_t tsam = std::max(n_sam - n_left, 0);
    int32_t nframes = frames_for(tsam);
    int32_t nbytes = nframes * adpcm_frame_bytes;

    if (looped) {
        decode(tsam, nbytes, outp(), static_cast<uint32_t>(loader.s32(load_filter::first)));
        // This needs the old lastsam, so it must come before the field is set for the loop start.
        advance_outp(decoded_advance(loader.s32(load_filter::lastsam)));
        loader.set_s32(load_filter::lastsam, static_cast<int32_t>(loop_start & 15));
        // The loop state already holds the frame containing the loop start, so fetching resumes
        // one frame later. For a loop start of 100, lastsam is 4 and memin is 63 bytes into the
        // wave.
        loader.set_u32(load_filter::memin,
                       table.u32(al_wave_table::base) + adpcm_frame_bytes * ((loop_start >> 4) + 1));
        loader.set_u32(load_filter::sample, loop_start);
        int32_t end = outp();
        while (out_count > n_sam) {
            out_count -= n_sam;
            // Each pass is decoded at a 32-byte boundary beyond the previous run, then moved down
            // to where the delivered samples end. With end at 100 and 2 frames, that is 196
            // rounded down to 192.
            const int32_t chunk = (end + ((nframes + 1) << 5)) & ~0x1F;
            end += n_sam * 2;
            n_sam = next_loop_pass(rdram, loader_address, out_count, loop_end - loop_start);
            if (n_sam == 0) {
                // MENDED: an empty loop never advances: stop instead of spinning forever.
                break;
            }
            const int32_t frame_rest = loader.s32(load_filter::lastsam);
            // The loop state supplies 16 minus frame_rest samples. A pass of 50 with frame_rest 4
            // decodes 38 more, in 3 frames, and the move skips the first 8 bytes.
            tsam = std::max(n_sam - adpcm_frame_samples + frame_rest, 0);
            nframes = frames_for(tsam);
            nbytes = nframes * adpcm_frame_bytes;
            decode(tsam, nbytes, chunk, static_cast<uint32_t>(loader.s32(load_filter::first)) | command_flag::A_LOOP);
            cmd = write_dmemmove(rdram, cmd, chunk + frame_rest * 2, end, n_sam * 2);
        }
        // Here out_count is the size of the last pass, and the fields still describe the loop
        // start. After 50 samples from 100, lastsam is 54 & 15 = 6 and sample is 150.
        loader.set_s32(load_filter::lastsam, (out_count + loader.s32(load_filter::lastsam)) & 15);
        loader.set_s32(load_filter::sample, loader.s32(load_filter::sample) + out_count);
        loader.set_s32(load_filter::memin, loader.s32(load_filter::memin) + adpcm_frame_bytes * nframes);
        game::kit::return_unsigned(ctx, cmd);
        return;
    }

    n_sam = nframes * adpcm_frame_samples;
    const int32_t over_flow = std::max(
        loader.s32(load_filter::memin) + nbytes - (table.s32(al_wave_table::base) + table.s32(al_wave_table::len)), 0);
    // Frames beyond the wave's end become silence. If 12 frames are needed and 27 bytes remain, 81
    // bytes overrun, which makes 144 silent samples and 48 decoded ones.
    const int32_t n_over = std::min((over_flow / adpcm_frame_bytes) * adpcm_frame_samples, n_sam + n_left);
    nbytes -= over_flow;
    bool decoded = false;
    // Decoding is skipped once silence covers the whole request. It still runs at the exact end of
    // the data if a frame is partly delivered: with lastsam 5 and 184 requested, 176 samples are
    // silent and the last 11 real ones come from the saved state.
    if (n_over - (n_over & 15) < out_count) {
        decoded = true;
        decode(n_sam - n_over, nbytes, outp(), static_cast<uint32_t>(loader.s32(load_filter::first)));
        advance_outp(decoded_advance(loader.s32(load_filter::lastsam)));
        loader.set_s32(load_filter::lastsam, (out_count + loader.s32(load_filter::lastsam)) & 15);
        loader.set_s32(load_filter::sample, loader.s32(load_filter::sample) + out_count);
    } else {
        loader.set_s32(load_filter::lastsam, 0);
    }
    // Advances even past the end, so later pulls keep producing silence until a reset or a new
    // wave rewinds it.
    loader.set_s32(load_filter::memin, loader.s32(load_filter::memin) + adpcm_frame_bytes * nframes);
    if (n_over != 0) {
        loader.set_s32(load_filter::lastsam, 0);
        // The offset counts from the already advanced output position, so it covers the leftover
        // and decoded samples. Without a decode, clearing starts at the output itself.
        const int32_t start_zero = decoded ? (n_left + n_sam - n_over) * 2 : 0;
        cmd = write_clearbuff(rdram, cmd, start_zero + outp(), n_over * 2);
    }
    game::kit::return_unsigned(ctx, cmd);
}

} // namespace sample_loader_adpcm_cpp
