#pragma once
// The binary interface shared by every translated function, every runtime
// replacement of a console routine and every port replacement: the register
// file, the function shape, emulated-RAM addressing and the arithmetic helpers.
// Mod code is built against the same layout, so the register file is never reordered.
#include <cfenv>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using gpr = uint64_t;

union fpr {
    double d;
    struct {
        float fl;
        float fl_upper;
    };
    struct {
        uint32_t u32l;
        uint32_t u32h;
    };
    uint64_t u64;
};
static_assert(sizeof(fpr) == 8);

struct trelic_context {
    gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15,
        r16, r17, r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
    fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
        f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
    uint64_t hi, lo;
    uint32_t* f_odd;   // odd floating register n is f_odd[(n - 1) * 2]
    uint32_t cop0_status;
    uint8_t fr_mode;   // 1 while status bit 26 (FR) is set
};
static_assert(offsetof(trelic_context, f0) == 32 * 8);
static_assert(offsetof(trelic_context, hi) == 64 * 8);
static_assert(offsetof(trelic_context, f_odd) == 66 * 8);

using trelic_func_t = void(uint8_t* rdram, trelic_context* ctx);

// Translated functions stay distinct symbols: mods patch their entries, so the
// compiler must not inline, clone or fold them together.
#define TRELIC_FUNC extern "C" __attribute__((noipa, used))

// ---- Emulated RAM ---------------------------------------------------------
// Guest address v (sign-extended) lives at rdram + (v + 0x80000000) mod 2^64.
// Aligned words are kept in host order, so sub-word accesses flip the low bits.
namespace trelic {

constexpr uint32_t kseg0_base = 0x80000000u;

/// A 32-bit value as the console's 64-bit registers hold it.
inline gpr sign_extend_word(uint32_t value) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

/// Host address of guest address `vaddr` (a sign-extended 64-bit register value).
inline uint8_t* guest_ptr(uint8_t* rdram, gpr vaddr) {
    return rdram + static_cast<uint64_t>(vaddr + 0x80000000ull);
}
/// Host address of a 32-bit guest address (sign-extended first, as the console does).
inline uint8_t* guest_ptr32(uint8_t* rdram, uint32_t vaddr) {
    return guest_ptr(rdram, sign_extend_word(vaddr));
}
/// Guest address (32-bit) of a host address inside the emulated RAM.
inline uint32_t guest_address(const uint8_t* rdram, const void* host) {
    return kseg0_base + static_cast<uint32_t>(static_cast<const uint8_t*>(host) - rdram);
}

// Each accessor takes the address either as a register holds it (gpr, already
// sign-extended: what translated code computes) or as a 32-bit guest address
// (uint32_t: what records and tables store), which it sign-extends first.
inline int32_t& mem_w(uint8_t* rdram, gpr vaddr) { return *reinterpret_cast<int32_t*>(guest_ptr(rdram, vaddr)); }
inline uint32_t& mem_wu(uint8_t* rdram, gpr vaddr) { return *reinterpret_cast<uint32_t*>(guest_ptr(rdram, vaddr)); }
inline int16_t& mem_h(uint8_t* rdram, gpr vaddr) { return *reinterpret_cast<int16_t*>(guest_ptr(rdram, vaddr ^ 2)); }
inline uint16_t& mem_hu(uint8_t* rdram, gpr vaddr) { return *reinterpret_cast<uint16_t*>(guest_ptr(rdram, vaddr ^ 2)); }
inline int8_t& mem_b(uint8_t* rdram, gpr vaddr) { return *reinterpret_cast<int8_t*>(guest_ptr(rdram, vaddr ^ 3)); }
inline uint8_t& mem_bu(uint8_t* rdram, gpr vaddr) { return *guest_ptr(rdram, vaddr ^ 3); }

inline int32_t& mem_w(uint8_t* rdram, uint32_t address) { return mem_w(rdram, sign_extend_word(address)); }
inline uint32_t& mem_wu(uint8_t* rdram, uint32_t address) { return mem_wu(rdram, sign_extend_word(address)); }
inline int16_t& mem_h(uint8_t* rdram, uint32_t address) { return mem_h(rdram, sign_extend_word(address)); }
inline uint16_t& mem_hu(uint8_t* rdram, uint32_t address) { return mem_hu(rdram, sign_extend_word(address)); }
inline int8_t& mem_b(uint8_t* rdram, uint32_t address) { return mem_b(rdram, sign_extend_word(address)); }
inline uint8_t& mem_bu(uint8_t* rdram, uint32_t address) { return mem_bu(rdram, sign_extend_word(address)); }

/// Doublewords: high word at the address, low word four bytes above.
inline uint64_t load_doubleword(uint8_t* rdram, gpr vaddr) {
    return (static_cast<uint64_t>(mem_wu(rdram, vaddr)) << 32) | mem_wu(rdram, vaddr + 4);
}
inline void store_doubleword(uint8_t* rdram, gpr vaddr, uint64_t value) {
    mem_wu(rdram, vaddr) = static_cast<uint32_t>(value >> 32);
    mem_wu(rdram, vaddr + 4) = static_cast<uint32_t>(value);
}
inline uint64_t load_doubleword(uint8_t* rdram, uint32_t address) {
    return load_doubleword(rdram, sign_extend_word(address));
}
inline void store_doubleword(uint8_t* rdram, uint32_t address, uint64_t value) {
    store_doubleword(rdram, sign_extend_word(address), value);
}

} // namespace trelic

// Accessor names used by translated code: offset, then the base register value.
#define MEM_W(offset, reg) (::trelic::mem_w(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define MEM_WU(offset, reg) (::trelic::mem_wu(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define MEM_H(offset, reg) (::trelic::mem_h(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define MEM_HU(offset, reg) (::trelic::mem_hu(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define MEM_B(offset, reg) (::trelic::mem_b(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define MEM_BU(offset, reg) (::trelic::mem_bu(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define LD(offset, reg) (::trelic::load_doubleword(rdram, (gpr)(reg) + (gpr)(int64_t)(offset)))
#define SD(val, offset, reg) (::trelic::store_doubleword(rdram, (gpr)(reg) + (gpr)(int64_t)(offset), (uint64_t)(val)))

// ---- Width and sign casts, 32-bit arithmetic -------------------------------
#define S32(val) ((int32_t)(val))
#define U32(val) ((uint32_t)(val))
#define S64(val) ((int64_t)(val))
#define U64(val) ((uint64_t)(val))
#define SIGNED(val) ((int64_t)(val))
#define ADD32(a, b) ((gpr)(int32_t)((uint32_t)(a) + (uint32_t)(b)))
#define SUB32(a, b) ((gpr)(int32_t)((uint32_t)(a) - (uint32_t)(b)))

// ---- Runtime entry points called by translated code -------------------------
// Mod code receives the same ones, so their shapes stay as they are.

/// The coprocessor-0 status register image.
uint32_t cop0_status_read(trelic_context* ctx);
/// Stores a new status value; only the FR bit (26) may change: it switches how odd
/// floating registers are reached. Any other changed bit ends the process.
void cop0_status_write(trelic_context* ctx, uint32_t value);
/// A jump-table index out of range: reports it and ends the process.
[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);
/// A MIPS break instruction: reports it and ends the process.
[[noreturn]] void do_break(uint32_t vram);
/// A single, double or raw 64-bit view of an odd float register while the status
/// register's FR bit is clear, where the register has no such view: reports it and
/// ends the process.
[[noreturn]] void fr_mode_error(uint32_t fpr);

// The checks translated code makes before a float operation: the register mode of
// each float register operand, and (nothing yet) NaN inputs.
#define CHECK_FR(ctx, n) (((ctx)->fr_mode || ((n) & 1) == 0) ? (void)0 : fr_mode_error((uint32_t)(n)))
#define NAN_CHECK(value) ((void)(value))

// The console library's 64-bit helpers. Operands A = a0:a1 and B = a2:a3 (high
// word first); integer results in v0:v1, each word sign-extended.
TRELIC_FUNC void __ull_rem_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __ull_div_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __ll_div_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __ll_mul_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __ull_rshift_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __ll_lshift_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void u64_to_double_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void u64_to_float_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void s64_to_float_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void float_to_s64_trelic(uint8_t* rdram, trelic_context* ctx);
// The compiler's own 64-bit routines (libgcc's names), which take and return
// their operands in the same registers.
TRELIC_FUNC void __udivdi3_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __divdi3_trelic(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void __umoddi3_trelic(uint8_t* rdram, trelic_context* ctx);

#include "trelic/abi_convert.h"
#include "trelic/abi_float.h"
#include "trelic/abi_fpu.h"
#include "trelic/abi_muldiv.h"
#include "trelic/abi_reloc.h"
#include "trelic/abi_unaligned.h"
