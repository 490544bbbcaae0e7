#pragma once
// Spies: modules of a test world whose export slots log every call that reaches them
// (the tag, the slot, the argument words a0-a3 and the caller's stack words after them,
// the float argument registers) and then answer as a test or the world says. One log
// serves every world; calls are keyed by the module's tag and the slot.
// A spy module is an entry at image offset 0 that registers its export table, then one
// routine per slot; a world that needs a module file's own offsets builds its module
// from `slot_spies<Tag>()` and `spy_entered` instead.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_module.h"

namespace test::spies {

/// `calls_to`'s slot for every slot of a module.
constexpr uint32_t any_slot = ~0u;
/// The most export slots a spy module has (FMTX has 51; the trigger module calls udyn's 94).
constexpr uint32_t max_slots = 96;
/// Argument words a call's record keeps: a0-a3 and sixteen stack words.
constexpr size_t logged_words = 20;

/// One call that reached a spy.
struct SpyCall {
    uint32_t tag;
    uint32_t slot;
    std::array<uint32_t, logged_words> words; // a0-a3, then the caller's stack words from sp + 16
    float f12;
    float f14;
    // The same registers read as doubles, for callees that take f64 arguments.
    double f12_double;
    double f14_double;
    /// For a slot of `matrix_argument_slots()`: the 16 floats a0 pointed at when called.
    std::array<float, 16> matrix;

    uint32_t word(size_t n) const { return words.at(n); }
    float single_word(size_t n) const { return std::bit_cast<float>(words.at(n)); }
    /// The words the call passed in a0-a3.
    std::array<uint32_t, 4> registers() const { return {words[0], words[1], words[2], words[3]}; }
};

/// Every spy call so far, in call order.
std::vector<SpyCall>& spy_calls();
/// The calls to one module (and slot, unless `slot` is `any_slot`).
std::vector<SpyCall> calls_to(uint32_t tag, uint32_t slot = any_slot);
/// The tags of the spies whose entries ran, in the order the modules were loaded.
std::vector<uint32_t>& spy_loads();

/// What a slot does after the call is logged (v0 and f0 are 0 before it runs).
using SpyBehaviour = std::function<void(uint8_t*, trelic_context*)>;
/// A test's behaviour of one slot (by tag and slot); it takes the place of the world's.
std::map<std::pair<uint32_t, uint32_t>, SpyBehaviour>& spy_behaviours();
/// A world's behaviour of a module's slots (by tag, called with the slot): the neighbour
/// the spy stands in for, where the modules under test need its answers.
using NeighbourBehaviour = std::function<void(uint8_t*, trelic_context*, uint32_t slot)>;
std::map<uint32_t, NeighbourBehaviour>& neighbour_behaviours();
/// What a spy's entry does after registering its exports (by tag), with the spy's module.
using EntryBehaviour = std::function<void(uint8_t*, trelic_context*, const game::kit::GuestModule&)>;
std::map<uint32_t, EntryBehaviour>& entry_behaviours();
/// The slots whose calls take a matrix in a0 that the log keeps a copy of.
std::set<std::pair<uint32_t, uint32_t>>& matrix_argument_slots();

/// Empties the log and forgets every behaviour (a world's set-up and tear-down).
void reset_spies();

/// Logs a call to `tag`'s `slot` and answers it.
void spy_called(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot);
/// A spy entry's work once `module` registered its exports.
void spy_entered(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestModule& module);

template <uint32_t Tag, uint32_t Slot>
void slot_spy(uint8_t* rdram, trelic_context* ctx) {
    spy_called(rdram, ctx, Tag, Slot);
}

/// The spy of each of `Tag`'s slots, for a module a world builds itself.
template <uint32_t Tag>
const std::array<trelic_func_t*, max_slots>& slot_spies() {
    static constexpr std::array<trelic_func_t*, max_slots> spies =
        []<size_t... Slot>(std::index_sequence<Slot...>) {
            return std::array<trelic_func_t*, max_slots>{slot_spy<Tag, static_cast<uint32_t>(Slot)>...};
        }(std::make_index_sequence<max_slots>());
    return spies;
}

/// A module of the test worlds' own: an entry at image offset 0 that registers the
/// export table and then runs `Answer::entered`, and slot k's routine
/// `Answer::template slot<Tag, k>` at `FirstStub + 8 k`; the image is `CodeBytes` long.
template <uint32_t Tag, uint32_t Slots, uint32_t FirstStub, uint32_t CodeBytes, class Answer>
struct StubModule {
    static_assert(FirstStub + 8 * Slots <= CodeBytes, "the stubs lie inside the image");

    static void entry(uint8_t* rdram, trelic_context* ctx) {
        module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
        Answer::entered(rdram, ctx, module);
    }
    template <size_t... Slot>
    static constexpr std::array<game::kit::Routine, Slots + 1> routine_list(std::index_sequence<Slot...>) {
        return {game::kit::Routine{0, entry},
                game::kit::Routine{FirstStub + 8 * static_cast<uint32_t>(Slot),
                                   Answer::template slot<Tag, static_cast<uint32_t>(Slot)>}...};
    }
    template <size_t... Slot>
    static constexpr std::array<uint32_t, Slots> export_list(std::index_sequence<Slot...>) {
        return {(FirstStub + 8 * static_cast<uint32_t>(Slot))...};
    }
    static constexpr auto routines = routine_list(std::make_index_sequence<Slots>());
    static constexpr auto exports = export_list(std::make_index_sequence<Slots>());
    static inline const game::kit::GuestModule module{Tag, routines, CodeBytes, exports};
};

/// The answer of a spy module: every call logged.
struct Spying {
    static void entered(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestModule& module) {
        spy_entered(rdram, ctx, module);
    }
    template <uint32_t Tag, uint32_t Slot>
    static void slot(uint8_t* rdram, trelic_context* ctx) {
        spy_called(rdram, ctx, Tag, Slot);
    }
};

/// The first spy stub of a spy module: after the entry and two padding words.
constexpr uint32_t spy_first_stub = 0x10;

/// A spy module of `Slots` slots and an image of `CodeBytes`; its file is `spy_file`'s.
template <uint32_t Tag, uint32_t Slots, uint32_t CodeBytes>
using SpyModule = StubModule<Tag, Slots, spy_first_stub, CodeBytes, Spying>;

/// The module file of a spy module: an export table of `slots` words, `code_bytes` of
/// patterned code and 0x20 bytes of bss, for the world's directory.
std::vector<uint8_t> spy_file(uint32_t tag, uint32_t slots, uint32_t code_bytes);

} // namespace test::spies
