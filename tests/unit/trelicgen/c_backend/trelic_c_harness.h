/* The translated-code interface for C text from the translator, as the end-to-end test
   compiles it: the register file, a window of guest memory at WINDOW_BASE (WINDOW_SIZE
   bytes, words in host order and sub-word accesses flipped as in emulated RAM), the access
   and conversion macros, and runtime entry points that report and exit. FR_MODE is the FPU
   register mode the function starts in. Every access outside the window ends the program. */
#include <fenv.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Registers are 64 bits wide. 32-bit results are kept sign-extended in them, as ADD32, SUB32,
   do_lwl and do_lwr return them. */
typedef uint64_t gpr;

/* The views share the same storage. On a little-endian host fl and u32l are the low half of u64,
   and fl_upper and u32h the high half. */
typedef union {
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
} fpr;

typedef struct {
    gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17, r18, r19, r20, r21, r22, r23,
        r24, r25, r26, r27, r28, r29, r30, r31;
    fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23,
        f24, f25, f26, f27, f28, f29, f30, f31;
    uint64_t hi, lo;
    uint32_t* f_odd;
    uint32_t cop0_status;
    /* Zero means the 32-bit register mode, in which CHECK_FR ends the program on an odd register
       number. */
    uint8_t fr_mode;
} trelic_context;

typedef void trelic_func_t(uint8_t* rdram, trelic_context* ctx);
trelic_func_t* harness_lookup(uint32_t vram);

#define TRELIC_FUNC

/* Turns a guest address into a host pointer. Only the low 32 bits count, so sign-extended and
   zero-extended forms of an address reach the same byte. */
static inline uint8_t* harness_ptr(uint8_t* rdram, uint64_t address, unsigned size) {
    const uint32_t offset = (uint32_t)address - (uint32_t)WINDOW_BASE;
    /* The sum is taken in 64 bits because an address below the window wraps to a huge offset.
       WINDOW_BASE - 4 gives 0xFFFFFFFC, and adding 4 in 32 bits would wrap to 0 and pass the test. */
    if ((uint64_t)offset + size > WINDOW_SIZE) {
        fprintf(stderr, "access of %u bytes outside the window at 0x%08X\n", size, (uint32_t)address);
        exit(4);
    }
    return rdram + offset;
}

/* Both operands are sign-extended before the addition, so a negative int offset moves the address
   down. The access macros built on this need a variable named rdram in scope. */
#define GUEST_ADDRESS(a, b) ((uint64_t)(int64_t)(a) + (uint64_t)(int64_t)(b))
#define MEM_W(a, b) (*(int32_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b), 4))
#define MEM_WU(a, b) (*(uint32_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b), 4))
/* The guest's first halfword is the upper half of its word, which a little-endian host keeps at
   byte 2. The flip is applied to the guest address before WINDOW_BASE is subtracted, so
   WINDOW_BASE must be a multiple of 4. */
#define MEM_H(a, b) (*(int16_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b) ^ 2, 2))
#define MEM_HU(a, b) (*(uint16_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b) ^ 2, 2))
/* With the word 0x11223344 at a guest address, the byte at that address is 0x11, which the host
   holds at byte 3. */
#define MEM_B(a, b) (*(int8_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b) ^ 3, 1))
#define MEM_BU(a, b) (*(uint8_t*)harness_ptr(rdram, GUEST_ADDRESS(a, b) ^ 3, 1))

/* The word at the lower address is the high half, as in big-endian memory. Each half is checked
   against the window separately. */
static inline uint64_t harness_ld(uint8_t* rdram, uint64_t address) {
    return ((uint64_t)MEM_WU(address, 0) << 32) | MEM_WU(address + 4, 0);
}
static inline void harness_sd(uint8_t* rdram, uint64_t address, uint64_t value) {
    MEM_WU(address, 0) = (uint32_t)(value >> 32);
    MEM_WU(address + 4, 0) = (uint32_t)value;
}
#define LD(a, b) harness_ld(rdram, GUEST_ADDRESS(a, b))
#define SD(value, a, b) harness_sd(rdram, GUEST_ADDRESS(a, b), (uint64_t)(value))

#define S32(x) ((int32_t)(x))
#define U32(x) ((uint32_t)(x))
#define S64(x) ((int64_t)(x))
#define U64(x) ((uint64_t)(x))
#define SIGNED(x) ((int64_t)(x))
/* The addition is unsigned so that overflow wraps instead of being undefined, then the result is
   sign-extended: 0x7FFFFFFF + 1 gives 0xFFFFFFFF80000000. */
#define ADD32(a, b) ((gpr)(int32_t)((uint32_t)(a) + (uint32_t)(b)))
#define SUB32(a, b) ((gpr)(int32_t)((uint32_t)(a) - (uint32_t)(b)))
#define MUL_S(a, b) ((float)(a) * (float)(b))
#define MUL_D(a, b) ((double)(a) * (double)(b))
#define DIV_S(a, b) ((float)(a) / (float)(b))
#define DIV_D(a, b) ((double)(a) / (double)(b))

/* Conversions to an integer format round under the current mode, as cvt.w and cvt.l do. */
#define CVT_S_W(x) ((float)(int32_t)(x))
/* The mode is the one set_cop1_cs installed: 2.5 becomes 2 under field value 0 and 3 under field
   value 2. */
#define CVT_W_S(x) ((int32_t)lrintf(x))
#define CVT_D_W(x) ((double)(int32_t)(x))
#define CVT_W_D(x) ((int32_t)lrint(x))
#define CVT_D_S(x) ((double)(x))
#define CVT_S_D(x) ((float)(x))
#define CVT_D_L(x) ((double)(int64_t)(x))
#define CVT_L_D(x) ((int64_t)llrint(x))
#define CVT_S_L(x) ((float)(int64_t)(x))
#define CVT_L_S(x) ((int64_t)llrintf(x))
/* A C cast drops the fraction whatever the rounding mode, so -1.7 becomes -1. The truncated value
   must fit the target type. */
#define TRUNC_W_S(x) ((int32_t)(x))
#define TRUNC_W_D(x) ((int32_t)(x))
#define TRUNC_L_S(x) ((int64_t)(x))
#define TRUNC_L_D(x) ((int64_t)(x))

static inline void DMULT(int64_t a, int64_t b, uint64_t* lo, uint64_t* hi) {
    /* Widening one operand first makes the whole product 128 bits, so hi carries the sign: -1
       times 1 leaves all ones in both halves. */
    const __int128 product = (__int128)a * b;
    *lo = (uint64_t)product;
    *hi = (uint64_t)((unsigned __int128)product >> 64);
}
static inline void DMULTU(uint64_t a, uint64_t b, uint64_t* lo, uint64_t* hi) {
    const unsigned __int128 product = (unsigned __int128)a * b;
    *lo = (uint64_t)product;
    *hi = (uint64_t)(product >> 64);
}
/* The quotient truncates toward zero and the remainder takes the dividend's sign: -7 by 2 gives lo
   = -3 and hi = -1. The divisor must not be 0. */
static inline void DDIV(int64_t a, int64_t b, uint64_t* lo, uint64_t* hi) {
    *lo = (uint64_t)(a / b);
    *hi = (uint64_t)(a % b);
}
static inline void DDIVU(uint64_t a, uint64_t b, uint64_t* lo, uint64_t* hi) {
    *lo = a / b;
    *hi = a % b;
}

/* The unaligned loads and stores of the big-endian guest: k is the byte of the address
   within its word (doubleword). */
static inline gpr do_lwl(uint8_t* rdram, gpr old, gpr base, int64_t offset) {
    /* Loads from the addressed byte to the end of its word into the top of the register and keeps
       the low k bytes of old. With k = 1, word 0x11223344 and old 0xAABBCCDD, the result is
       0x223344DD. do_lwr at the address plus 3 fills in the rest. */
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 3);
    const uint32_t word = MEM_WU(address & ~(uint64_t)3, 0);
    const uint32_t kept = k == 0 ? 0 : ((uint32_t)old & ((1u << (8 * k)) - 1));
    return (gpr)(int32_t)((word << (8 * k)) | kept);
}
static inline gpr do_lwr(uint8_t* rdram, gpr old, gpr base, int64_t offset) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 3);
    const uint32_t word = MEM_WU(address & ~(uint64_t)3, 0);
    /* The bytes from the start of the word up to the addressed one land at the bottom of the
       register. With k = 1 and the values used for do_lwl, loaded is 0x1122, kept is 0xAABB0000
       and the low 32 bits become 0xAABB1122. */
    const uint32_t loaded = word >> (8 * (3 - k));
    const uint32_t kept = k == 3 ? 0 : ((uint32_t)old & ~(0xFFFFFFFFu >> (8 * (3 - k))));
    return (gpr)(int32_t)(loaded | kept);
}
static inline void do_swl(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 3);
    /* The window check covers the whole aligned word, even when fewer bytes change. */
    uint32_t* word = &MEM_WU(address & ~(uint64_t)3, 0);
    /* The mask selects the bytes to replace. With k = 1, storing 0xAABBCCDD over 0x11223344 leaves
       0x11AABBCC. */
    const uint32_t mask = 0xFFFFFFFFu >> (8 * k);
    *word = (*word & ~mask) | ((uint32_t)value >> (8 * k));
}
static inline void do_swr(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 3);
    uint32_t* word = &MEM_WU(address & ~(uint64_t)3, 0);
    /* The mirror of do_swl: with k = 1 the low two bytes of value go to the front of the word,
       turning 0x11223344 into 0xCCDD3344. */
    const uint32_t mask = 0xFFFFFFFFu << (8 * (3 - k));
    *word = (*word & ~mask) | ((uint32_t)value << (8 * (3 - k)));
}
static inline gpr do_ldl(uint8_t* rdram, gpr old, gpr base, int64_t offset) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 7);
    const uint64_t dword = harness_ld(rdram, address & ~(uint64_t)7);
    /* The doubleword form of do_lwl. With k = 3 the low three bytes of old survive below five
       loaded bytes, and no sign extension is needed. */
    const uint64_t kept = k == 0 ? 0 : (old & ((1ull << (8 * k)) - 1));
    return (dword << (8 * k)) | kept;
}
static inline gpr do_ldr(uint8_t* rdram, gpr old, gpr base, int64_t offset) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 7);
    const uint64_t dword = harness_ld(rdram, address & ~(uint64_t)7);
    const uint64_t loaded = dword >> (8 * (7 - k));
    /* With k = 7 the whole doubleword is loaded and nothing of old remains. */
    const uint64_t kept = k == 7 ? 0 : (old & ~(~0ull >> (8 * (7 - k))));
    return loaded | kept;
}
static inline void do_sdl(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 7);
    const uint64_t aligned = address & ~(uint64_t)7;
    /* With k = 5 the mask covers the last three bytes, which receive the top three bytes of value.
       The rest is read and written back unchanged. */
    const uint64_t mask = ~0ull >> (8 * k);
    harness_sd(rdram, aligned, (harness_ld(rdram, aligned) & ~mask) | (value >> (8 * k)));
}
static inline void do_sdr(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const uint64_t address = base + (uint64_t)offset;
    const unsigned k = (unsigned)(address & 7);
    const uint64_t aligned = address & ~(uint64_t)7;
    /* With k = 5 the low six bytes of value fill bytes 0 to 5 and the last two bytes stay. */
    const uint64_t mask = ~0ull << (8 * (7 - k));
    harness_sd(rdram, aligned, (harness_ld(rdram, aligned) & ~mask) | (value << (8 * (7 - k))));
}

/* The FPU control register's rounding field, held in the host's rounding mode. */
static inline uint32_t get_cop1_cs(void) {
    switch (fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
    }
}
static inline void set_cop1_cs(uint32_t value) {
    /* Indexed by the field value, in the order that get_cop1_cs reports, so a written value reads
       back the same. Bits above the low two are ignored. The mode stays in force for later host
       arithmetic, including MUL_S and DIV_S. */
    static const int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    fesetround(modes[value & 3]);
}

/* An odd register as a single or double, or the raw 64 bits of one, exists only in the
   64-bit register mode. */
#define CHECK_FR(ctx, n)                                                                     \
    do {                                                                                     \
        if (!(ctx)->fr_mode && ((n)&1)) {                                                    \
            fprintf(stderr, "odd float register %d in the 32-bit FPU register mode\n", (n)); \
            exit(3);                                                                         \
        }                                                                                    \
    } while (0)
/* The value is evaluated and discarded, so a NaN does not stop the program. */
#define NAN_CHECK(value) ((void)(value))

/* The cast drops the sign extension of a register value: 0xFFFFFFFF80001000 is looked up as
   0x80001000. */
#define LOOKUP_FUNC(vram) harness_lookup((uint32_t)(vram))

/* Each kind of fatal stop has its own exit status, so a caller can tell them apart: 3 for an odd
   float register, 4 for an access outside the window, 5 here and 6 for a break. */
static inline void switch_error(const char* function, uint32_t vram, uint32_t table) {
    fprintf(stderr, "Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", function, vram, table);
    exit(5);
}
static inline void do_break(uint32_t vram) {
    fprintf(stderr, "Encountered break at original vram 0x%08X\n", vram);
    exit(6);
}

/* Entry points that the end-to-end functions never reach; declared so that the text of every
   instruction compiles. */
uint32_t cop0_status_read(trelic_context* ctx);
void cop0_status_write(trelic_context* ctx, uint32_t value);
void trelic_syscall_handler(uint8_t* rdram, trelic_context* ctx, uint32_t vram);
void pause_self(uint8_t* rdram);
void trelic_trigger_event(uint8_t* rdram, trelic_context* ctx, uint32_t index);
extern uint32_t base_event_index;
