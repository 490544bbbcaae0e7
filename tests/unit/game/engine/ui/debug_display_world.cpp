#include "debug_display_world.h"

#include <cstdio>

#include "game/kit/guest_arguments.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/c_library.h"
#include "game/main_segment/event_log.h"
#include "game/main_segment/formatted_output.h"
#include "neighbour_stand_ins.h"
#include "print_tables.h"

namespace engine_test {

namespace debug_display_world {

namespace udbg = game::engine::debug_display;
namespace ring = game::main_segment::event_log;
namespace ms = game::main_segment;

// Any timer other than the module's own reads as zero, so a test's clock affects that one timer
// alone.
void timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    const bool ours = game::kit::Arguments(rdram, ctx).signed_word(0) == udbg::mark_timer;
    game::kit::return_double(ctx, ours ? debug_clock().now : 0.0);
}

// Counts the restart as well as clearing the time, because a clock already at zero would not show
// that a reset took place.
void timer_reset(uint8_t* rdram, trelic_context* ctx) {
    if (game::kit::Arguments(rdram, ctx).signed_word(0) == udbg::mark_timer) {
        debug_clock().now = 0.0;
        ++debug_clock().restarts;
    }
}

} // namespace debug_display_world

DebugClock& debug_clock() {
    static DebugClock clock;
    return clock;
}

// Static because the constructor calls it for the base class's argument, before this object's own
// members exist.
std::set<uint32_t> DebugDisplayWorld::spied_neighbours(bool real_geometry) {
    std::set<uint32_t> spied = {four_cc("FONT"), four_cc("STRG"), four_cc("AMGR"), four_cc("STAT"),
                                four_cc("GMGR"), four_cc("CONT"), four_cc("CHAN")};
    if (!real_geometry) {
        spied.insert(four_cc("GEOM"));
    }
    return spied;
}

DebugDisplayWorld::DebugDisplayWorld(bool real_geometry) : EngineWorld(spied_neighbours(real_geometry)) {
    main_segment_stand_ins_ = {{debug_display_world::ms::qzTimerElapsed_address, debug_display_world::timer_elapsed, true},
                               {debug_display_world::ms::qzTimerReset_address, debug_display_world::timer_reset, true}};
}

// Reads up to the terminating zero, so the address must hold a terminated string.
std::string DebugDisplayWorld::text_at(uint32_t address) {
    std::string text;
    for (uint8_t c = ram.read_u8(address); c != 0; c = ram.read_u8(++address)) {
        text += static_cast<char>(c);
    }
    return text;
}

void DebugDisplayWorld::SetUp() {
    debug_clock() = {};
    EngineWorld::SetUp();
    module_test::write_print_tables(ram);
    test::neighbours::stand_in_graphics_manager(8);
    namespace font = game::engine::font::slot;
    auto& behave = spy_behaviours();
    behave[{four_cc("FONT"), font::set}] = [this](uint8_t* rdram, trelic_context* ctx) {
        font_ = game::kit::Arguments(rdram, ctx).word(0);
    };
    behave[{four_cc("FONT"), font::set_colour}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        colour_ = {args.word(0), args.word(1), args.word(2), args.word(3)};
    };
    behave[{four_cc("FONT"), font::get_line_height}] = [this](uint8_t*, trelic_context* ctx) {
        game::kit::return_signed(ctx, line_height_);
    };
    behave[{four_cc("FONT"), font::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        printed_.push_back({args.signed_word(0), args.signed_word(1), text_at(args.word(2)), colour_, font_});
    };
    // The formatter of %d and %s, enough for the module's texts.
    behave[{four_cc("STRG"), game::engine::strings::slot::print}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        Formatted call{text_at(args.word(1)), {}};
        std::string out;
        // Word 0 is the buffer and word 1 the format, so the values begin at word 2.
        int next = 2;
        for (size_t k = 0; k < call.format.size(); ++k) {
            // A percent sign at the very end is copied as it stands. Otherwise the next character
            // picks the conversion and uses up one value: "h%d!" with 5 gives "h5!".
            if (call.format[k] != '%' || k + 1 == call.format.size()) {
                out += call.format[k];
                continue;
            }
            const char kind = call.format[++k];
            const uint32_t value = args.word(next++);
            call.values.push_back(value);
            out += kind == 's' ? text_at(value) : std::to_string(static_cast<int32_t>(value));
        }
        // The whole text is built before the first byte is written, so an argument that lies in
        // the buffer itself is still read intact.
        const uint32_t buffer = args.word(0);
        for (size_t k = 0; k < out.size(); ++k) {
            ram.write_u8(buffer + static_cast<uint32_t>(k), static_cast<uint8_t>(out[k]));
        }
        ram.write_u8(buffer + static_cast<uint32_t>(out.size()), 0);
        formatted_.push_back(call);
    };
    // Comes last, so that neighbour calls made while the module loads already meet the behaviours
    // above.
    udbg_ = acquire(debug_display_world::udbg::module.tag());
    ASSERT_NE(udbg_, 0u);
}

void DebugDisplayWorld::set_ring(uint32_t current, const std::array<RingFrame, 5>& frames) {
    namespace ring = debug_display_world::ring;
    ram.write_u32(ring::frame, current);
    for (uint32_t f = 0; f < ring::frame_count; ++f) {
        ram.write_f64(ring::frame_starts + 8 * f, frames[f].start);
        const auto write_list = [&](uint32_t list, uint32_t counts, const std::vector<RingEventAt>& events) {
            // The count is the full size of the vector, but only events_per_frame entries are
            // written, so a test must not give a list more than that.
            ram.write_u32(counts + 4 * f, static_cast<uint32_t>(events.size()));
            for (uint32_t n = 0; n < ring::events_per_frame; ++n) {
                // Entries lie by frame, then by event. An unused entry 3 gets time -10 and code
                // 44, and the codes cycle through 41 to 48.
                const uint32_t at = list + f * ring::frame_list_size + n * ring::event_size;
                // Past the count: strays of every code the searches look for.
                const RingEventAt event =
                    n < events.size() ? events[n] : RingEventAt{-7.0 - n, static_cast<int32_t>(41 + n % 8)};
                ram.write_f64(at + ring::event_time, event.time);
                ram.write_u32(at + ring::event_value, static_cast<uint32_t>(event.code));
                ram.write_u32(at + ring::event_state, 0xA5A5A5A5u);
            }
        };
        write_list(ring::list_a, ring::counts_a, frames[f].a);
        write_list(ring::list_b, ring::counts_b, frames[f].b);
    }
}

} // namespace engine_test
