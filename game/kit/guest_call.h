#pragma once
// Calls from host code into another guest routine with o32 arguments: words 0-3 in
// a0-a3, further words in an outgoing area at sp + 16 of a stack frame made for the
// call, leading floats in f12/f14. The caller's sp and ra are put back afterwards;
// every other register the convention lets a callee clobber is left as the callee left it.
#include <cstdint>
#include <vector>

#include "trelic/abi.h"

namespace game::kit {

struct CallResult {
    uint32_t v0;
    uint32_t v1;
    float f0;
    double f0_double;
};

class GuestCall {
public:
    GuestCall(uint8_t* rdram, trelic_context* ctx) : rdram_(rdram), ctx_(ctx) {}

    GuestCall& word(uint32_t value);
    GuestCall& signed_word(int32_t value) { return word(static_cast<uint32_t>(value)); }
    /// A 64-bit argument: two words starting at an even word index, high word first.
    GuestCall& doubleword(uint64_t value);
    /// Only the first two arguments may be floats, and only when all before them are.
    GuestCall& single(float value);

    /// Calls the function that stands at a guest address (through get_function).
    CallResult call(uint32_t guest_address);
    /// Calls a main-segment routine directly.
    CallResult call(trelic_func_t* function);

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    std::vector<uint32_t> words_;
    int floats_ = 0;
};

} // namespace game::kit
