#pragma once
// What the live back end's files share: the host registers the translated code keeps its
// state in, the views of the context's registers, and the generator's state with the
// routines that move operands between the context, guest memory and host registers.
#include "trelicgen/live_generator.h"

#include <asmjit/x86.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace TrelicGen {

namespace x86 = asmjit::x86;

// One allocator for all translated code: the executable view of its blocks is never
// writable; the code is written through a second, writable view of the same memory.
asmjit::JitAllocator& code_allocator();
// Makes the code of a finished assembly; null when there is no memory for it.
void* place_code(asmjit::CodeHolder& code, std::size_t& size);

// Saved across calls: the biased RAM base, ctx, the FPU condition, hi and lo.
const x86::Gp ram = x86::rbx;
const x86::Gp ctx_reg = x86::r12;
const x86::Gp condition = x86::r13;
const x86::Gp hi = x86::r14;
const x86::Gp lo = x86::r15;

constexpr std::int32_t fpr_base = 256;
constexpr std::int32_t f_odd_offset = 528;
// ram + this displacement is rdram itself.
constexpr std::int32_t rdram_unbias = INT32_MIN;

inline bool is_gpr(OperandKind kind) {
    return kind == OperandKind::Rd || kind == OperandKind::Rs || kind == OperandKind::Rt;
}
inline bool is_word_view(OperandKind kind) {
    return kind == OperandKind::FdWord || kind == OperandKind::FsWord || kind == OperandKind::FtWord;
}
inline bool is_single_view(OperandKind kind) {
    return kind == OperandKind::Fd || kind == OperandKind::Fs || kind == OperandKind::Ft;
}
inline bool is_double_view(OperandKind kind) {
    return kind == OperandKind::FdDouble || kind == OperandKind::FsDouble || kind == OperandKind::FtDouble;
}
inline bool is_dword_view(OperandKind kind) {
    return kind == OperandKind::FdDword || kind == OperandKind::FsDword || kind == OperandKind::FtDword;
}
inline bool is_reserved(OperandKind kind) {
    return kind == OperandKind::FdReserved || kind == OperandKind::FsReserved || kind == OperandKind::FtReserved;
}
inline bool is_immediate(OperandKind kind) {
    return kind == OperandKind::ImmU16 || kind == OperandKind::ImmS16;
}
inline bool is_load(BinaryOpKind kind) {
    return kind >= BinaryOpKind::LoadD && kind <= BinaryOpKind::LoadWR;
}

inline std::uint32_t register_of(OperandKind kind, const InstructionFields& fields) {
    switch (kind) {
    case OperandKind::Rd: return fields.rd;
    case OperandKind::Rs: return fields.rs;
    case OperandKind::Rt: return fields.rt;
    default: break;
    }
    // The float kinds cycle fd, fs, ft from Fd on.
    switch ((static_cast<std::uint32_t>(kind) - static_cast<std::uint32_t>(OperandKind::Fd)) % 3) {
    case 0: return fields.fd;
    case 1: return fields.fs;
    default: return fields.ft;
    }
}

inline x86::Mem gpr_mem(std::uint32_t n) {
    return x86::qword_ptr(ctx_reg, static_cast<std::int32_t>(8 * n));
}
inline x86::Mem gpr_low_mem(std::uint32_t n) {
    return x86::dword_ptr(ctx_reg, static_cast<std::int32_t>(8 * n));
}
inline x86::Mem fpr_mem(std::uint32_t n, std::uint32_t size) {
    return x86::ptr(ctx_reg, fpr_base + static_cast<std::int32_t>(8 * n), size);
}

struct NamedLabel {
    asmjit::Label label;
    bool bound = false;
};

struct FinishedJumpTable {
    std::vector<asmjit::Label> labels;
    std::unique_ptr<std::uint64_t[]> table;
};

struct PendingJumpTable {
    std::vector<std::string> names;
    std::unique_ptr<std::uint64_t[]> table;
};

struct SwitchErrorSite {
    std::string function_name;
    std::uint32_t jr_address = 0;
    std::uint32_t table_address = 0;
    asmjit::Label site;
};

constexpr std::size_t slots_per_chunk = 256;

struct LiveGenerator::State {
    explicit State(std::size_t function_count, LiveGeneratorInputs in) : inputs(std::move(in)) {
        code.init(asmjit::Environment::host());
        code.attach(&assembler);
        function_labels.reserve(function_count);
        for (std::size_t i = 0; i < function_count; ++i) {
            function_labels.push_back(assembler.newLabel());
        }
        function_begun.assign(function_count, false);
    }

    LiveGeneratorInputs inputs;
    asmjit::CodeHolder code;
    x86::Assembler assembler;
    bool compiler_alive = true;
    bool error = false;

    std::string function_name;
    std::unordered_map<std::string, NamedLabel> labels;
    std::vector<asmjit::Label> function_labels;
    std::vector<bool> function_begun;
    std::vector<std::pair<std::size_t, asmjit::Label>> function_calls;
    std::vector<PendingJumpTable> jump_tables;
    std::vector<FinishedJumpTable> finished_jump_tables;
    std::vector<std::pair<std::uint64_t, std::uintptr_t*>> reference_calls;
    std::unordered_multimap<std::uint64_t, std::uintptr_t*> import_calls;
    std::vector<std::unique_ptr<std::uintptr_t[]>> slot_chunks;
    std::size_t slots_used_in_chunk = slots_per_chunk;
    std::vector<SwitchErrorSite> switch_error_sites;
    std::optional<asmjit::Label> open_branch;

    x86::Assembler& a() { return assembler; }

    void fail() { error = true; }

    std::uintptr_t* new_slot(std::uintptr_t provisional) {
        if (slots_used_in_chunk == slots_per_chunk) {
            slot_chunks.push_back(std::make_unique<std::uintptr_t[]>(slots_per_chunk));
            slots_used_in_chunk = 0;
        }
        std::uintptr_t* slot = &slot_chunks.back()[slots_used_in_chunk++];
        *slot = provisional;
        return slot;
    }

    NamedLabel& named(const std::string& name) {
        auto [found, inserted] = labels.try_emplace(name);
        if (inserted) {
            found->second.label = a().newLabel();
        }
        return found->second;
    }

    // rdi = rdram, rsi = ctx.
    void rdram_ctx_arguments() {
        a().lea(x86::rdi, x86::ptr(ram, rdram_unbias));
        a().mov(x86::rsi, ctx_reg);
    }

    template <typename Function>
    bool call_host(Function* function) {
        if (function == nullptr) {
            fail();
            return false;
        }
        a().mov(x86::r11, reinterpret_cast<std::uint64_t>(function));
        a().call(x86::r11);
        return true;
    }

    void epilogue() {
        a().pop(x86::r15);
        a().pop(x86::r14);
        a().pop(x86::r13);
        a().pop(x86::r12);
        a().pop(x86::rbx);
        a().ret();
    }

    void hook_call(std::size_t slot) {
        rdram_ctx_arguments();
        a().mov(x86::rdx, static_cast<std::uint64_t>(slot));
        call_host(inputs.run_hook);
    }

    // The relocated address of the instruction into dst (32 bits, sign-extended).
    void relocated_address(const x86::Gp& dst, const InstructionFields& fields);
    // The 32-bit view of an odd or even float register, the odd one through f_odd loaded into temp.
    x86::Mem word_view(std::uint32_t n, const x86::Gp& temp);
    // An integer operand's value into dst (64 bits; word and single views zero-extended).
    bool load_int(const x86::Gp& dst, OperandKind kind, const InstructionFields& fields, const x86::Gp& temp);
    // Writes src to an output operand: 32 bits into word and single views, else 64 bits.
    bool store_int(OperandKind kind, const InstructionFields& fields, const x86::Gp& src, const x86::Gp& temp);
    bool load_float(const x86::Xmm& dst, OperandKind kind, const InstructionFields& fields);
    bool store_float(OperandKind kind, const InstructionFields& fields, const x86::Xmm& src);

    // The guest memory operand at the address in rax.
    static x86::Mem guest(std::uint32_t size) { return x86::ptr(ram, x86::rax, 0, 0, size); }

    void unaligned_load(BinaryOpKind kind, OperandKind output, const InstructionFields& fields);
    void unaligned_store(StoreOpKind kind);
};

} // namespace TrelicGen
