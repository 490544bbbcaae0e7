// File names and host answers of any contents through the two file access modules, in
// the engine with the synthetic image. The input's first byte gives a name's length and
// the name follows: the file reader opens it and reads it in pieces of the input's
// sizes. The rest is a script of the host file link's operations with the host's
// answers put in its reply area before each. Every read and write stays inside its
// destination or source, every buffer's counts stay inside the buffer, and closing
// every descriptor gives the heap back.
#include <cstdint>
#include <span>

#include "game/front_end/file_reader.h"
#include "game/front_end/host_file_link.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "terrain_asset_stage.h"

namespace {

namespace filr = game::front_end::file_reader;
namespace filu = game::front_end::host_file_link;
using fuzz::terrain::four_cc;

constexpr uint32_t guard_bytes = 16;
constexpr uint8_t guard = 0xA5;
constexpr uint32_t largest_transfer = 0x3000;

struct World {
    fuzz::terrain::Stage stage{four_cc("QZRW")};
    uint32_t reader = 0;
    uint32_t link = 0;
    uint32_t name = 0;
    uint32_t area = 0; // a transfer's bytes with a guard band on each side

    World() {
        const uint32_t strings = stage.call(qzModuleAcquire, {four_cc("STRG")});
        FUZZ_CHECK(strings != 0);
        game::kit::guest_word(stage.rdram(), filr::strings_module) = strings;
        const uint32_t graphics = stage.call(qzModuleAcquire, {four_cc("GMGR")});
        game::kit::guest_word(stage.rdram(), filu::graphics_module) = graphics;
        reader = stage.call(qzModuleAcquire, {filr::module.tag()});
        link = stage.call(qzModuleAcquire, {filu::module.tag()});
        FUZZ_CHECK(reader != 0 && link != 0);
        name = stage.call(qzMemAlloc, {0x200});
        area = stage.call(qzMemAlloc, {largest_transfer + 2 * guard_bytes});
    }

    int32_t slot(uint32_t table, uint32_t number, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call(stage.rdram(), &ctx);
        for (const uint32_t w : words) {
            call.word(w);
        }
        return static_cast<int32_t>(call.call_export(table, number).v0);
    }

    /// The transfer's first byte, with both guard bands laid.
    uint32_t transfer(uint32_t count) {
        for (uint32_t k = 0; k < guard_bytes; ++k) {
            game::kit::guest_put_u8(stage.rdram(), area + k, guard);
            game::kit::guest_put_u8(stage.rdram(), area + guard_bytes + count + k, guard);
        }
        return area + guard_bytes;
    }
    void check_guards(uint32_t count) {
        for (uint32_t k = 0; k < guard_bytes; ++k) {
            FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), area + k) == guard);
            FUZZ_CHECK(game::kit::guest_u8(stage.rdram(), area + guard_bytes + count + k) == guard);
        }
    }

    trelic_context ctx = test::make_context();
};

World& world() {
    static World* const w = new World();
    return *w;
}

/// Reads the input's bytes in order; zeros once it runs out.
struct Script {
    std::span<const uint8_t> input;
    size_t at = 0;
    bool done() const { return at >= input.size(); }
    uint8_t byte() { return at < input.size() ? input[at++] : 0; }
    uint32_t half() { return uint32_t{byte()} << 8 | byte(); }
    uint32_t word() { return half() << 16 | half(); }
};

void run_reader(World& w, Script& script) {
    uint8_t* rdram = w.stage.rdram();
    const uint32_t length = script.byte() % 64;
    for (uint32_t k = 0; k < length; ++k) {
        game::kit::guest_put_u8(rdram, w.name + k, script.byte());
    }
    game::kit::guest_put_u8(rdram, w.name + length, 0);
    const int32_t opened = w.slot(w.reader, filr::slot::open, {w.name, 0, 0});
    FUZZ_CHECK(opened == 0 || opened == -1);
    const game::kit::GuestRecord cells(rdram, filr::module.address_of(0));
    for (int reads = script.byte() % 6; reads > 0; --reads) {
        const uint32_t count = script.half() % largest_transfer;
        const uint32_t destination = w.transfer(count);
        const int32_t result = w.slot(w.reader, filr::slot::read, {0, destination, count});
        FUZZ_CHECK(result == 0 || result == 1);
        w.check_guards(count);
        const int32_t held = cells.s32(filr::state::buffer_held);
        const int32_t handed_out = cells.s32(filr::state::buffer_handed_out);
        FUZZ_CHECK(held == 0 || held == static_cast<int32_t>(filr::state::buffer_bytes));
        FUZZ_CHECK(handed_out >= 0 && handed_out <= held);
    }
    const int32_t closed = w.slot(w.reader, filr::slot::close, {0});
    FUZZ_CHECK(closed == (opened == 0 ? 0 : -1));
}

void check_link_buffers(World& w, uint32_t image) {
    const game::kit::GuestRecord cells(w.stage.rdram(), image);
    for (uint32_t d = 0; d < filu::state::buffered_descriptors; ++d) {
        const uint32_t address = cells.u32(filu::state::buffers + 4 * d);
        if (address == 0) {
            continue;
        }
        const game::kit::GuestRecord buffer(w.stage.rdram(), address);
        const int32_t held = buffer.s32(filu::host_buffer::held);
        const int32_t position = buffer.s32(filu::host_buffer::position);
        FUZZ_CHECK(held >= 0 && held <= static_cast<int32_t>(filu::host_buffer::data_bytes));
        FUZZ_CHECK(position >= 0 && position <= static_cast<int32_t>(filu::host_buffer::data_bytes));
    }
}

void run_link(World& w, Script& script) {
    uint8_t* rdram = w.stage.rdram();
    const uint32_t image = filu::module.address_of(0);
    const uint32_t free_before = w.stage.call(qzMemFreeTotal, {});
    game::kit::guest_put_u8(rdram, w.name, 'f');
    game::kit::guest_put_u8(rdram, w.name + 1, 0);
    for (int steps = 0; steps < 24 && !script.done(); ++steps) {
        const uint8_t operation = script.byte();
        // The host's answer to everything the operation asks.
        game::kit::guest_word(rdram, image + filu::state::reply) = script.word();
        const auto descriptor = static_cast<uint32_t>(static_cast<int32_t>(script.byte() % 26) - 3);
        const uint32_t count = script.half() % 0x400;
        switch (operation % 4) {
        case 0: w.slot(w.link, filu::slot::open, {w.name, script.byte() * 0x80u, 0x1B6}); break;
        case 1: {
            const uint32_t source = w.transfer(count);
            const int32_t result = w.slot(w.link, filu::slot::write, {descriptor, source, count});
            FUZZ_CHECK(result == 0 || result == 1);
            w.check_guards(count);
            break;
        }
        case 2: {
            const uint32_t destination = w.transfer(count);
            const int32_t result = w.slot(w.link, filu::slot::read, {descriptor, destination, count});
            FUZZ_CHECK(result == 0 || result == 1);
            w.check_guards(count);
            break;
        }
        default: FUZZ_CHECK(w.slot(w.link, filu::slot::close, {descriptor}) <= 0); break;
        }
        check_link_buffers(w, image);
    }
    for (uint32_t d = 0; d < filu::state::buffered_descriptors; ++d) {
        w.slot(w.link, filu::slot::close, {d});
    }
    FUZZ_CHECK(w.stage.call(qzMemFreeTotal, {}) == free_before);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    Script script{{data, size}};
    run_reader(w, script);
    run_link(w, script);
    return 0;
}
