#include "render_core_world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "float_matrix_spies.h"
#include "game/binding/port_replacements.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/engine_parameters.h"
#include "game/sections/program_modules.h"
#include "trelic/function_lookup.h"

namespace render_core_test {

namespace render_core_world {

using game::kit::Arguments;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace rc = game::engine;

constexpr uint32_t stand_in_count = std::size(stand_in_tags);
constexpr uint32_t stand_in_slots = 40;
constexpr uint32_t stand_in_code = 0x200;
constexpr uint32_t stand_in_bss = 0x20;
constexpr uint32_t stand_in_export_size = 0xA0;
constexpr uint32_t first_slot_offset = 0x10;
constexpr uint32_t display_list_bytes = 0x8000;

const game::kit::GuestModule& stand_in(uint32_t index);

uint32_t stand_in_base(uint32_t index) {
    return stand_in(index).base();
}

// ---- The neighbours' behaviour --------------------------------------------------------

float f32_at(uint8_t* rdram, uint32_t address) {
    return game::kit::guest_f32(rdram, address);
}
void put_f32(uint8_t* rdram, uint32_t address, float value) {
    game::kit::guest_put_f32(rdram, address, value);
}

void identity(uint8_t* rdram, uint32_t m) {
    for (uint32_t i = 0; i < 16; ++i) {
        put_f32(rdram, m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    }
}

void graphics_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const GuestRecord cells(rdram, stand_in_base(0));
    switch (slot) {
    case rc::gmgr_slot::get_list_cursor:
        game::kit::return_unsigned(ctx, cells.field_address(graphics_stand_in::list_cursor));
        break;
    case rc::gmgr_slot::call_list: {
        const uint32_t at = cells.u32(graphics_stand_in::list_cursor);
        game::kit::guest_word(rdram, at) = 0xDE000000u;
        game::kit::guest_word(rdram, at + 4) = args.word(0);
        cells.set_u32(graphics_stand_in::list_cursor, at + 8);
        break;
    }
    case rc::gmgr_slot::get_callback_list:
        game::kit::return_unsigned(ctx, args.word(0) == 1 ? cells.u32(graphics_stand_in::begin_frame_list) : 0);
        break;
    case rc::gmgr_slot::get_screen_height: game::kit::return_unsigned(ctx, cells.u16(graphics_stand_in::screen_height)); break;
    case rc::gmgr_slot::get_screen_width: game::kit::return_unsigned(ctx, cells.u16(graphics_stand_in::screen_width)); break;
    default: break;
    }
}

// The callback lists: 4 + 8 x capacity bytes; entries {function, order}.
void callbacks_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const uint32_t list = args.word(0);
    const auto function_at = [&](uint32_t i) -> uint32_t& { return game::kit::guest_word(rdram, list + 4 + 8 * i); };
    const auto order_at = [&](uint32_t i) -> uint32_t& { return game::kit::guest_word(rdram, list + 8 + 8 * i); };
    const auto capacity = [&] { return game::kit::guest_word(rdram, list); };
    switch (slot) {
    case rc::cbck_slot::create: {
        const uint32_t n = args.word(0);
        const uint32_t block = GuestCall(rdram, ctx).word(8 * n + 4).call(game::main_segment::qzMemAlloc_address).v0;
        game::kit::fill_guest_bytes(rdram, block, 8 * n + 4, 0);
        game::kit::guest_word(rdram, block) = n;
        game::kit::return_unsigned(ctx, block);
        break;
    }
    case rc::cbck_slot::destroy:
        GuestCall(rdram, ctx).word(list).call(game::main_segment::qzMemFree_address);
        break;
    case rc::cbck_slot::run: {
        const uint32_t argument = args.word(1);
        for (uint32_t i = 0; list != 0 && i < capacity(); ++i) {
            if (function_at(i) != 0) {
                GuestCall(rdram, ctx).word(argument).call(function_at(i));
            }
        }
        break;
    }
    case rc::cbck_slot::add: {
        const uint32_t function = args.word(1);
        const uint32_t before = args.word(2);
        const int32_t order = args.signed_word(3);
        const uint32_t n = list == 0 ? 0 : capacity();
        if (list == 0 || function_at(n - 1) != 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        uint32_t at = 0;
        if (before != 0) {
            while (at < n && function_at(at) != before) {
                ++at;
            }
        } else if (order != 0) {
            while (at < n && function_at(at) != 0 && static_cast<int32_t>(order_at(at)) <= order) {
                ++at;
            }
        } else {
            while (at < n && function_at(at) != 0) {
                ++at;
            }
        }
        if (at < n) {
            for (uint32_t i = n - 1; i > at; --i) {
                function_at(i) = function_at(i - 1);
                order_at(i) = order_at(i - 1);
            }
            function_at(at) = function;
            order_at(at) = before != 0 ? 0 : static_cast<uint32_t>(order);
        }
        game::kit::return_signed(ctx, 0);
        break;
    }
    case rc::cbck_slot::remove: {
        if (list == 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        const uint32_t n = capacity();
        for (uint32_t i = 0; i < n; ++i) {
            if (function_at(i) == args.word(1)) {
                for (uint32_t k = i; k + 1 < n; ++k) {
                    function_at(k) = function_at(k + 1);
                    order_at(k) = order_at(k + 1);
                }
                function_at(n - 1) = 0;
            }
        }
        game::kit::return_signed(ctx, 0);
        break;
    }
    case rc::cbck_slot::contains: {
        if (list == 0) {
            game::kit::return_signed(ctx, -1);
            break;
        }
        int32_t found = 0;
        for (uint32_t i = 0; i < capacity(); ++i) {
            if (function_at(i) == args.word(1) && order_at(i) == (args.word(2) & 0xFF)) {
                found = 1;
                break;
            }
        }
        game::kit::return_signed(ctx, found);
        break;
    }
    default: break;
    }
}

void matrices_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    game::kit::ArgumentList list(rdram, ctx);
    const uint32_t a0 = list.word();
    const auto m = [&](uint32_t base, uint32_t row, uint32_t column) { return f32_at(rdram, base + 4 * (4 * row + column)); };
    switch (slot) {
    case rc::fmtx_slot::copy: {
        const uint32_t source = list.word();
        for (uint32_t i = 0; i < 16; ++i) {
            game::kit::guest_word(rdram, a0 + 4 * i) = game::kit::guest_word(rdram, source + 4 * i);
        }
        break;
    }
    case rc::fmtx_slot::identity: identity(rdram, a0); break;
    case rc::fmtx_slot::invert_rigid: test::float_matrix_spies::invert_rigid(rdram, a0, list.word()); break;
    case rc::fmtx_slot::transform_point: {
        const uint32_t destination = list.word();
        const uint32_t source = list.word();
        const float p[3] = {f32_at(rdram, source), f32_at(rdram, source + 4), f32_at(rdram, source + 8)};
        float out[3];
        for (uint32_t j = 0; j < 3; ++j) {
            out[j] = p[0] * m(a0, 0, j) + p[1] * m(a0, 1, j) + p[2] * m(a0, 2, j) + m(a0, 3, j);
        }
        for (uint32_t j = 0; j < 3; ++j) {
            put_f32(rdram, destination + 4 * j, out[j]);
        }
        break;
    }
    case rc::fmtx_slot::frustum: {
        const float l = list.single(), r = list.single(), b = list.single(), t = list.single();
        const float n = list.single(), f = list.single();
        for (uint32_t i = 0; i < 16; ++i) {
            put_f32(rdram, a0 + 4 * i, 0.0f);
        }
        put_f32(rdram, a0 + 4 * 0, 2 * n / (r - l));
        put_f32(rdram, a0 + 4 * 5, 2 * n / (t - b));
        put_f32(rdram, a0 + 4 * 8, (r + l) / (r - l));
        put_f32(rdram, a0 + 4 * 9, (t + b) / (t - b));
        put_f32(rdram, a0 + 4 * 10, -(f + n) / (f - n));
        put_f32(rdram, a0 + 4 * 11, -1.0f);
        put_f32(rdram, a0 + 4 * 14, -2 * f * n / (f - n));
        break;
    }
    default: break;
    }
}

void vectors_slot(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    const Arguments args(rdram, ctx);
    const uint32_t destination = args.word(0);
    const auto v = [&](uint32_t base, uint32_t i) { return f32_at(rdram, base + 4 * i); };
    switch (slot) {
    case rc::fvec_slot::normalize: {
        const uint32_t s = args.word(1);
        const float length = std::sqrt(v(s, 0) * v(s, 0) + v(s, 1) * v(s, 1) + v(s, 2) * v(s, 2));
        if (length == 0.0f) {
            game::kit::return_signed(ctx, 0);
            break;
        }
        const float out[3] = {v(s, 0) / length, v(s, 1) / length, v(s, 2) / length};
        for (uint32_t i = 0; i < 3; ++i) {
            put_f32(rdram, destination + 4 * i, out[i]);
        }
        game::kit::return_signed(ctx, 1);
        break;
    }
    case rc::fvec_slot::cross: {
        const uint32_t a = args.word(1), b = args.word(2);
        const float out[3] = {v(a, 1) * v(b, 2) - v(a, 2) * v(b, 1), v(a, 2) * v(b, 0) - v(a, 0) * v(b, 2),
                              v(a, 0) * v(b, 1) - v(a, 1) * v(b, 0)};
        for (uint32_t i = 0; i < 3; ++i) {
            put_f32(rdram, destination + 4 * i, out[i]);
        }
        break;
    }
    default: break;
    }
}

void record(uint8_t* rdram, trelic_context* ctx, uint32_t index, uint32_t slot) {
    SpyCall call{stand_in_tags[index], slot, {}, ctx->f12.fl, ctx->f14.fl, {}};
    const Arguments args(rdram, ctx);
    for (int n = 0; n < 10; ++n) {
        call.words[static_cast<size_t>(n)] = args.word(n);
    }
    const bool takes_matrix = slot == rc::fmtx_slot::load || slot == rc::fmtx_slot::set_projection ||
                              slot == rc::fmtx_slot::set_view;
    if (stand_in_tags[index] == four_cc("FMTX") && takes_matrix) {
        for (uint32_t i = 0; i < 16; ++i) {
            call.matrix[i] = f32_at(rdram, args.word(0) + 4 * i);
        }
    }
    spy_log().push_back(call);
}

template <uint32_t Index, uint32_t Slot>
void stand_in_slot(uint8_t* rdram, trelic_context* ctx) {
    record(rdram, ctx, Index, Slot);
    switch (stand_in_tags[Index]) {
    case four_cc("GMGR"): graphics_slot(rdram, ctx, Slot); break;
    case four_cc("CBCK"): callbacks_slot(rdram, ctx, Slot); break;
    case four_cc("FMTX"): matrices_slot(rdram, ctx, Slot); break;
    case four_cc("FVEC"): vectors_slot(rdram, ctx, Slot); break;
    default: break;
    }
}

template <uint32_t Index>
void stand_in_entry(uint8_t* rdram, trelic_context* ctx) {
    stand_in(Index).register_exports(rdram, ctx, Arguments(rdram, ctx).word(0));
    if (stand_in_tags[Index] == four_cc("GMGR")) {
        const GuestRecord cells(rdram, stand_in_base(Index));
        const uint32_t list = GuestCall(rdram, ctx).word(display_list_bytes).call(game::main_segment::qzMemAlloc_address).v0;
        cells.set_u32(graphics_stand_in::list_start, list);
        cells.set_u32(graphics_stand_in::list_cursor, list);
        cells.set_u16(graphics_stand_in::screen_height, 240);
        cells.set_u16(graphics_stand_in::screen_width, 320);
        const uint32_t callbacks =
            GuestCall(rdram, ctx).word(four_cc("CBCK")).call(game::main_segment::qzModuleAcquire_address).v0;
        cells.set_u32(graphics_stand_in::begin_frame_list,
                      GuestCall(rdram, ctx).word(10).call_export(callbacks, rc::cbck_slot::create).v0);
    }
}

template <uint32_t Index, size_t... Slots>
constexpr std::array<game::kit::Routine, stand_in_slots + 1> stand_in_routines(std::index_sequence<Slots...>) {
    return {game::kit::Routine{0, stand_in_entry<Index>},
            game::kit::Routine{first_slot_offset + 8 * static_cast<uint32_t>(Slots), stand_in_slot<Index, Slots>}...};
}

template <size_t... Slots>
constexpr std::array<uint32_t, stand_in_slots> stand_in_exports(std::index_sequence<Slots...>) {
    return {(first_slot_offset + 8 * static_cast<uint32_t>(Slots))...};
}

constexpr auto exports = stand_in_exports(std::make_index_sequence<stand_in_slots>());
template <uint32_t Index>
constexpr auto routines = stand_in_routines<Index>(std::make_index_sequence<stand_in_slots>());

template <uint32_t Index>
const game::kit::GuestModule module{stand_in_tags[Index], routines<Index>, stand_in_code, exports};

const game::kit::GuestModule* const stand_in_modules[] = {&module<0>, &module<1>, &module<2>,
                                                   &module<3>, &module<4>, &module<5>};

const game::kit::GuestModule& stand_in(uint32_t index) {
    return *stand_in_modules[index];
}

std::vector<uint8_t> stand_in_file(uint32_t tag) {
    const module_test::HeaderContents header = {stand_in_export_size, 0, {stand_in_code, 0, 0}, stand_in_bss, 0, tag};
    return module_test::chunk_file(module_test::four_cc("QZMO"),
                                   {header.chunk(), {module_test::four_cc("CODE"), module_test::patterned_code(stand_in_code, 0x33)}});
}

const std::vector<synthetic_rom::TestModule>& image_modules() {
    static const std::vector<synthetic_rom::TestModule> modules = synthetic_rom::build_test_modules();
    return modules;
}

} // namespace render_core_world

float SpyCall::single_word(size_t n) const {
    return std::bit_cast<float>(words.at(n));
}

std::vector<SpyCall>& spy_log() {
    static std::vector<SpyCall> log;
    return log;
}

std::vector<SpyCall> calls_to(uint32_t tag, uint32_t slot) {
    std::vector<SpyCall> found;
    for (const SpyCall& call : spy_log()) {
        if (call.tag == tag && (slot == ~0u || call.slot == slot)) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<std::pair<uint32_t, uint32_t>> commands_at(const test::EmulatedRam& ram, uint32_t address, uint32_t count) {
    std::vector<std::pair<uint32_t, uint32_t>> commands;
    for (uint32_t i = 0; i < count; ++i) {
        commands.emplace_back(ram.read_u32(address + 8 * i), ram.read_u32(address + 8 * i + 4));
    }
    return commands;
}

void RenderCoreWorld::SetUp() {
    spy_log().clear();
    ModuleWorld::SetUp();
    std::vector<module_test::ModuleSlot> files;
    for (const synthetic_rom::TestModule& file : render_core_world::image_modules()) {
        if (file.translated) {
            files.emplace_back(file.module.bytes);
        }
    }
    for (const uint32_t tag : stand_in_tags) {
        files.emplace_back(render_core_world::stand_in_file(tag));
    }
    install_world(files);
}

void RenderCoreWorld::TearDown() {
    spy_log().clear();
    ModuleWorld::TearDown();
}

void RenderCoreWorld::register_sections() {
    static const std::vector<const game::kit::GuestModule*> modules = [] {
        // The stand-ins take the place of the program's modules of their tags.
        std::vector<const game::kit::GuestModule*> list;
        for (const game::kit::GuestModule* module : game::sections::program_modules()) {
            const bool stood_in =
                std::find(std::begin(stand_in_tags), std::end(stand_in_tags), module->tag()) != std::end(stand_in_tags);
            if (!stood_in) {
                list.push_back(module);
            }
        }
        list.insert(list.end(), std::begin(render_core_world::stand_in_modules),
                    std::end(render_core_world::stand_in_modules));
        return list;
    }();
    sections_ = std::make_unique<game::sections::GameSections>(modules, game::binding::bind_port_replacements());
    trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
    trelic::overlays::register_overlays(sections_->sections(), sections_->overlays());
    trelic::overlays::init_overlays();
    trelic::overlays::load_overlays(module_test::main_segment_rom, module_test::main_segment_link,
                                    module_test::main_segment_size);
}

const synthetic_rom::TestModule& RenderCoreWorld::module_file(uint32_t tag) const {
    for (const synthetic_rom::TestModule& file : render_core_world::image_modules()) {
        if (file.tag == tag) {
            return file;
        }
    }
    throw std::runtime_error("no such module in the synthetic image");
}

void RenderCoreWorld::set_parameter(int32_t key, std::initializer_list<uint32_t> words) {
    const uint32_t block = alloc(4 * static_cast<uint32_t>(words.size()));
    uint32_t at = block;
    for (const uint32_t word : words) {
        ram.write_u32(at, word);
        at += 4;
    }
    ram.write_u32(game::main_segment::engine_parameter_word(key), block);
}

uint32_t RenderCoreWorld::graphics_base() const {
    return render_core_world::stand_in(0).base();
}

std::vector<std::pair<uint32_t, uint32_t>> RenderCoreWorld::display_list() {
    const uint32_t base = graphics_base();
    const uint32_t start = ram.read_u32(base + graphics_stand_in::list_start);
    const uint32_t end = ram.read_u32(base + graphics_stand_in::list_cursor);
    return commands_at(ram, start, (end - start) / 8);
}

void RenderCoreWorld::clear_display_list() {
    const uint32_t base = graphics_base();
    ram.write_u32(base + graphics_stand_in::list_cursor, ram.read_u32(base + graphics_stand_in::list_start));
    spy_log().clear();
}

} // namespace render_core_test
