#include "trelicgen/live_generator.h"

#include "trelicgen/translate.h"

#include <asmjit/x86.h>
#include <fmt/format.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>

namespace TrelicGen {

namespace {

using namespace asmjit;

// One allocator for all translated code: the executable view of its blocks is never
// writable; the code is written through a second, writable view of the same memory.
JitAllocator& code_allocator() {
    static JitAllocator allocator = [] {
        JitAllocator::CreateParams params{};
        params.options = JitAllocatorOptions::kUseDualMapping;
        return JitAllocator(&params);
    }();
    return allocator;
}

// Makes the code of a finished assembly; null when there is no memory for it.
void* place_code(CodeHolder& code, std::size_t& size) {
    if (code.flatten() != kErrorOk || code.resolveUnresolvedLinks() != kErrorOk) {
        return nullptr;
    }
    size = code.codeSize();
    void* executable = nullptr;
    void* writable = nullptr;
    if (code_allocator().alloc(&executable, &writable, size) != kErrorOk) {
        return nullptr;
    }
    if (code.relocateToBase(reinterpret_cast<std::uint64_t>(executable)) != kErrorOk ||
        code.copyFlattenedData(writable, size, CopySectionFlags::kPadSectionBuffer) != kErrorOk) {
        code_allocator().release(executable);
        return nullptr;
    }
    return executable;
}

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

bool is_gpr(OperandKind kind) {
    return kind == OperandKind::Rd || kind == OperandKind::Rs || kind == OperandKind::Rt;
}
bool is_word_view(OperandKind kind) {
    return kind == OperandKind::FdWord || kind == OperandKind::FsWord || kind == OperandKind::FtWord;
}
bool is_single_view(OperandKind kind) {
    return kind == OperandKind::Fd || kind == OperandKind::Fs || kind == OperandKind::Ft;
}
bool is_double_view(OperandKind kind) {
    return kind == OperandKind::FdDouble || kind == OperandKind::FsDouble || kind == OperandKind::FtDouble;
}
bool is_dword_view(OperandKind kind) {
    return kind == OperandKind::FdDword || kind == OperandKind::FsDword || kind == OperandKind::FtDword;
}
bool is_reserved(OperandKind kind) {
    return kind == OperandKind::FdReserved || kind == OperandKind::FsReserved || kind == OperandKind::FtReserved;
}
bool is_immediate(OperandKind kind) {
    return kind == OperandKind::ImmU16 || kind == OperandKind::ImmS16;
}
bool is_load(BinaryOpKind kind) {
    return kind >= BinaryOpKind::LoadD && kind <= BinaryOpKind::LoadWR;
}

std::uint32_t register_of(OperandKind kind, const InstructionFields& fields) {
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

x86::Mem gpr_mem(std::uint32_t n) {
    return x86::qword_ptr(ctx_reg, static_cast<std::int32_t>(8 * n));
}
x86::Mem gpr_low_mem(std::uint32_t n) {
    return x86::dword_ptr(ctx_reg, static_cast<std::int32_t>(8 * n));
}
x86::Mem fpr_mem(std::uint32_t n, std::uint32_t size) {
    return x86::ptr(ctx_reg, fpr_base + static_cast<std::int32_t>(8 * n), size);
}

} // namespace

CodeBlock& CodeBlock::operator=(CodeBlock&& other) noexcept {
    if (this != &other) {
        if (executable_ != nullptr) {
            code_allocator().release(executable_);
        }
        executable_ = std::exchange(other.executable_, nullptr);
    }
    return *this;
}

CodeBlock::~CodeBlock() {
    if (executable_ != nullptr) {
        code_allocator().release(executable_);
    }
}

void LiveGeneratorOutput::set_reference_call_target(std::size_t n, TranslatedFunction function) {
    *reference_calls[n].second = reinterpret_cast<std::uintptr_t>(function);
}

void LiveGeneratorOutput::set_import_target(std::uint64_t import_index, TranslatedFunction function) {
    const auto [first, last] = import_calls.equal_range(import_index);
    for (auto site = first; site != last; ++site) {
        *site->second = reinterpret_cast<std::uintptr_t>(function);
    }
}

namespace {

struct NamedLabel {
    Label label;
    bool bound = false;
};

struct FinishedJumpTable {
    std::vector<Label> labels;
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
    Label site;
};

constexpr std::size_t slots_per_chunk = 256;

} // namespace

struct LiveGenerator::State {
    explicit State(std::size_t function_count, LiveGeneratorInputs in) : inputs(std::move(in)) {
        code.init(Environment::host());
        code.attach(&assembler);
        function_labels.reserve(function_count);
        for (std::size_t i = 0; i < function_count; ++i) {
            function_labels.push_back(assembler.newLabel());
        }
        function_begun.assign(function_count, false);
    }

    LiveGeneratorInputs inputs;
    CodeHolder code;
    x86::Assembler assembler;
    bool compiler_alive = true;
    bool error = false;

    std::string function_name;
    std::unordered_map<std::string, NamedLabel> labels;
    std::vector<Label> function_labels;
    std::vector<bool> function_begun;
    std::vector<std::pair<std::size_t, Label>> function_calls;
    std::vector<PendingJumpTable> jump_tables;
    std::vector<FinishedJumpTable> finished_jump_tables;
    std::vector<std::pair<std::uint64_t, std::uintptr_t*>> reference_calls;
    std::unordered_multimap<std::uint64_t, std::uintptr_t*> import_calls;
    std::vector<std::unique_ptr<std::uintptr_t[]>> slot_chunks;
    std::size_t slots_used_in_chunk = slots_per_chunk;
    std::vector<SwitchErrorSite> switch_error_sites;
    std::optional<Label> open_branch;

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
    void relocated_address(const x86::Gp& dst, const InstructionFields& fields) {
        const std::int32_t* table =
            fields.reloc_is_reference ? inputs.reference_section_addresses : inputs.local_section_addresses;
        if (table == nullptr) {
            fail();
            return;
        }
        a().mov(dst, reinterpret_cast<std::uint64_t>(table + fields.reloc_section));
        a().mov(dst.r32(), x86::dword_ptr(dst));
        if (fields.reloc_offset != 0) {
            a().add(dst.r32(), static_cast<std::int32_t>(fields.reloc_offset));
        }
        a().movsxd(dst, dst.r32());
    }

    // The 32-bit view of an odd or even float register, the odd one through f_odd loaded into temp.
    x86::Mem word_view(std::uint32_t n, const x86::Gp& temp) {
        if (n % 2 == 0) {
            return fpr_mem(n, 4);
        }
        a().mov(temp, x86::qword_ptr(ctx_reg, f_odd_offset));
        return x86::dword_ptr(temp, static_cast<std::int32_t>(8 * (n - 1)));
    }

    // An integer operand's value into dst (64 bits; word and single views zero-extended).
    bool load_int(const x86::Gp& dst, OperandKind kind, const InstructionFields& fields, const x86::Gp& temp) {
        switch (kind) {
        case OperandKind::Rd:
        case OperandKind::Rs:
        case OperandKind::Rt: {
            const std::uint32_t n = register_of(kind, fields);
            if (n == 0) {
                a().xor_(dst.r32(), dst.r32());
            } else {
                a().mov(dst, gpr_mem(n));
            }
            return true;
        }
        case OperandKind::ImmU16: a().mov(dst.r32(), static_cast<std::uint32_t>(fields.immediate)); return true;
        case OperandKind::ImmS16:
            a().mov(dst, static_cast<std::int64_t>(static_cast<std::int16_t>(fields.immediate)));
            return true;
        case OperandKind::Sa: a().mov(dst.r32(), fields.sa); return true;
        case OperandKind::Sa32: a().mov(dst.r32(), fields.sa + 32); return true;
        case OperandKind::C1cs: a().mov(dst, condition); return true;
        case OperandKind::Hi: a().mov(dst, hi); return true;
        case OperandKind::Lo: a().mov(dst, lo); return true;
        case OperandKind::Zero: a().xor_(dst.r32(), dst.r32()); return true;
        default: break;
        }
        const std::uint32_t n = register_of(kind, fields);
        if (is_word_view(kind)) {
            a().mov(dst.r32(), word_view(n, temp));
        } else if (is_single_view(kind)) {
            a().mov(dst.r32(), fpr_mem(n, 4));
        } else if (is_double_view(kind) || is_dword_view(kind)) {
            a().mov(dst, fpr_mem(n, 8));
        } else {
            fail();
            return false;
        }
        return true;
    }

    // Writes src to an output operand: 32 bits into word and single views, else 64 bits.
    bool store_int(OperandKind kind, const InstructionFields& fields, const x86::Gp& src, const x86::Gp& temp) {
        switch (kind) {
        case OperandKind::Rd:
        case OperandKind::Rs:
        case OperandKind::Rt: {
            const std::uint32_t n = register_of(kind, fields);
            if (n != 0) {
                a().mov(gpr_mem(n), src);
            }
            return true;
        }
        case OperandKind::C1cs: a().mov(condition, src); return true;
        case OperandKind::Hi: a().mov(hi, src); return true;
        case OperandKind::Lo: a().mov(lo, src); return true;
        default: break;
        }
        if (is_immediate(kind) || kind == OperandKind::Sa || kind == OperandKind::Sa32 || kind == OperandKind::Zero ||
            is_reserved(kind)) {
            fail();
            return false;
        }
        const std::uint32_t n = register_of(kind, fields);
        if (is_word_view(kind)) {
            a().mov(word_view(n, temp), src.r32());
        } else if (is_single_view(kind)) {
            a().mov(fpr_mem(n, 4), src.r32());
        } else {
            a().mov(fpr_mem(n, 8), src);
        }
        return true;
    }

    bool load_float(const x86::Xmm& dst, OperandKind kind, const InstructionFields& fields) {
        const std::uint32_t n = register_of(kind, fields);
        if (is_single_view(kind)) {
            a().movss(dst, fpr_mem(n, 4));
        } else if (is_double_view(kind)) {
            a().movsd(dst, fpr_mem(n, 8));
        } else {
            fail();
            return false;
        }
        return true;
    }

    bool store_float(OperandKind kind, const InstructionFields& fields, const x86::Xmm& src) {
        const std::uint32_t n = register_of(kind, fields);
        if (is_single_view(kind)) {
            a().movss(fpr_mem(n, 4), src);
        } else if (is_double_view(kind)) {
            a().movsd(fpr_mem(n, 8), src);
        } else {
            fail();
            return false;
        }
        return true;
    }

    // The guest memory operand at the address in rax.
    static x86::Mem guest(std::uint32_t size) { return x86::ptr(ram, x86::rax, 0, 0, size); }

    void unaligned_load(BinaryOpKind kind, OperandKind output, const InstructionFields& fields) {
        const bool doubleword = kind == BinaryOpKind::LoadDL || kind == BinaryOpKind::LoadDR;
        const bool left = kind == BinaryOpKind::LoadDL || kind == BinaryOpKind::LoadWL;
        const std::int32_t s = doubleword ? 7 : 3;
        // rax holds the address.
        a().mov(x86::rcx, x86::rax);
        a().and_(x86::ecx, s);
        a().and_(x86::rax, ~static_cast<std::int64_t>(s));
        if (doubleword) {
            a().mov(x86::rax, guest(8));
            a().rol(x86::rax, 32);
        } else {
            a().movsxd(x86::rax, guest(4));
        }
        if (!left) {
            a().neg(x86::ecx);
            a().add(x86::ecx, s);
        }
        a().shl(x86::ecx, 3);
        if (doubleword) {
            a().mov(x86::rdx, -1);
            left ? a().shl(x86::rdx, x86::cl) : a().shr(x86::rdx, x86::cl);
        } else {
            a().mov(x86::edx, 0xFFFFFFFFU);
            left ? a().shl(x86::edx, x86::cl) : a().shr(x86::edx, x86::cl);
            a().movsxd(x86::rdx, x86::edx);
        }
        left ? a().shl(x86::rax, x86::cl) : a().shr(x86::rax, x86::cl);
        if (kind == BinaryOpKind::LoadWL) {
            a().movsxd(x86::rax, x86::eax);
        }
        if (!load_int(x86::r8, output, fields, x86::r9)) {
            return;
        }
        a().and_(x86::rax, x86::rdx);
        a().not_(x86::rdx);
        a().and_(x86::r8, x86::rdx);
        a().or_(x86::rax, x86::r8);
        store_int(output, fields, x86::rax, x86::r9);
    }

    void unaligned_store(StoreOpKind kind) {
        const bool doubleword = kind == StoreOpKind::SDL || kind == StoreOpKind::SDR;
        const bool left = kind == StoreOpKind::SDL || kind == StoreOpKind::SWL;
        const std::int32_t s = doubleword ? 7 : 3;
        // rax holds the address, r9 the value.
        a().mov(x86::rcx, x86::rax);
        a().and_(x86::ecx, s);
        a().and_(x86::rax, ~static_cast<std::int64_t>(s));
        if (doubleword) {
            a().mov(x86::rdx, guest(8));
            a().rol(x86::rdx, 32);
        } else {
            a().movsxd(x86::rdx, guest(4));
        }
        if (!left) {
            a().neg(x86::ecx);
            a().add(x86::ecx, s);
        }
        a().shl(x86::ecx, 3);
        a().mov(x86::r10, x86::r9);
        left ? a().shr(x86::r10, x86::cl) : a().shl(x86::r10, x86::cl);
        if (doubleword) {
            a().mov(x86::r11, -1);
            left ? a().shr(x86::r11, x86::cl) : a().shl(x86::r11, x86::cl);
        } else {
            a().mov(x86::r11d, 0xFFFFFFFFU);
            left ? a().shr(x86::r11d, x86::cl) : a().shl(x86::r11d, x86::cl);
        }
        a().and_(x86::r10, x86::r11);
        a().not_(x86::r11);
        a().and_(x86::rdx, x86::r11);
        a().or_(x86::r10, x86::rdx);
        if (doubleword) {
            a().rol(x86::r10, 32);
            a().mov(guest(8), x86::r10);
        } else {
            a().mov(guest(4), x86::r10d);
        }
    }
};

LiveGenerator::LiveGenerator(std::size_t function_count, LiveGeneratorInputs inputs)
    : state_(std::make_unique<State>(function_count, std::move(inputs))) {}

LiveGenerator::~LiveGenerator() = default;

bool LiveGenerator::failed() const {
    return state_->error;
}

void LiveGenerator::write_binary_op(const BinaryOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    if (is_gpr(op.output) && register_of(op.output, fields) == 0) {
        return;
    }
    const OperandKind first = op.operands.operands[0];
    const OperandKind second = op.operands.operands[1];
    if (is_word_view(first) || is_word_view(second) || (is_word_view(op.output) && op.kind != BinaryOpKind::LoadW)) {
        s.fail();
        return;
    }
    const UnaryOpKind first_mod = op.operands.transforms[0];
    const UnaryOpKind second_mod = op.operands.transforms[1];
    const bool first_ok = first_mod == UnaryOpKind::Plain || first_mod == UnaryOpKind::U32 ||
                          first_mod == UnaryOpKind::Signed64 || first_mod == UnaryOpKind::Unsigned64;
    const bool second_ok = second_mod == UnaryOpKind::Plain || second_mod == UnaryOpKind::Signed64 ||
                           second_mod == UnaryOpKind::Unsigned64 || second_mod == UnaryOpKind::ShiftMask5 ||
                           second_mod == UnaryOpKind::ShiftMask6;
    if (!first_ok || !second_ok || is_reserved(op.output) || is_reserved(first) || is_reserved(second)) {
        s.fail();
        return;
    }
    const bool relocated = fields.reloc_kind != 0;
    if (relocated) {
        const bool allowed = fields.reloc_kind == 6 && is_immediate(second) &&
                             (op.kind == BinaryOpKind::Add32 || op.kind == BinaryOpKind::Add64 || is_load(op.kind));
        if (!allowed) {
            s.fail();
            return;
        }
    }

    const BinaryOpKind kind = op.kind;
    if (kind >= BinaryOpKind::AddS && kind <= BinaryOpKind::DivD) {
        if (!s.load_float(x86::xmm0, first, fields) || !s.load_float(x86::xmm1, second, fields)) {
            return;
        }
        switch (kind) {
        case BinaryOpKind::AddS: a.addss(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::AddD: a.addsd(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::SubS: a.subss(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::SubD: a.subsd(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::MulS: a.mulss(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::MulD: a.mulsd(x86::xmm0, x86::xmm1); break;
        case BinaryOpKind::DivS: a.divss(x86::xmm0, x86::xmm1); break;
        default: a.divsd(x86::xmm0, x86::xmm1); break;
        }
        // MENDED: a NaN result is the FPU's default NaN, as on the console, not the host's.
        const bool single = kind == BinaryOpKind::AddS || kind == BinaryOpKind::SubS || kind == BinaryOpKind::MulS ||
                            kind == BinaryOpKind::DivS;
        const Label ordered = a.newLabel();
        single ? a.ucomiss(x86::xmm0, x86::xmm0) : a.ucomisd(x86::xmm0, x86::xmm0);
        a.jnp(ordered);
        if (single) {
            a.mov(x86::eax, trelic::default_nan_single);
            a.movd(x86::xmm0, x86::eax);
        } else {
            a.mov(x86::rax, trelic::default_nan_double);
            a.movq(x86::xmm0, x86::rax);
        }
        a.bind(ordered);
        s.store_float(op.output, fields, x86::xmm0);
        return;
    }
    if (kind >= BinaryOpKind::EqS && kind <= BinaryOpKind::LeD) {
        if (!s.load_float(x86::xmm0, first, fields) || !s.load_float(x86::xmm1, second, fields)) {
            return;
        }
        const bool single = kind == BinaryOpKind::EqS || kind == BinaryOpKind::LtS || kind == BinaryOpKind::LeS;
        const auto compare = [&](const x86::Xmm& x, const x86::Xmm& y) { single ? a.ucomiss(x, y) : a.ucomisd(x, y); };
        if (kind == BinaryOpKind::EqS || kind == BinaryOpKind::EqD) {
            // Equal and ordered.
            compare(x86::xmm0, x86::xmm1);
            a.sete(x86::al);
            a.setnp(x86::cl);
            a.and_(x86::al, x86::cl);
        } else {
            // b above a, or above-or-equal, is false when unordered.
            compare(x86::xmm1, x86::xmm0);
            (kind == BinaryOpKind::LtS || kind == BinaryOpKind::LtD) ? a.seta(x86::al) : a.setae(x86::al);
        }
        a.movzx(x86::eax, x86::al);
        s.store_int(op.output, fields, x86::rax, x86::r9);
        return;
    }
    if (kind == BinaryOpKind::False) {
        a.xor_(x86::eax, x86::eax);
        s.store_int(op.output, fields, x86::rax, x86::r9);
        return;
    }
    if (kind == BinaryOpKind::True) {
        s.fail();
        return;
    }

    if (!s.load_int(x86::rax, first, fields, x86::r9)) {
        return;
    }
    if (relocated) {
        s.relocated_address(x86::rcx, fields);
        a.movsx(x86::rcx, x86::cx);
    } else if (!s.load_int(x86::rcx, second, fields, x86::r9)) {
        return;
    }
    const bool is_signed = first_mod == UnaryOpKind::Signed64;
    switch (kind) {
    case BinaryOpKind::Add32:
        a.add(x86::eax, x86::ecx);
        a.movsxd(x86::rax, x86::eax);
        break;
    case BinaryOpKind::Sub32:
        a.sub(x86::eax, x86::ecx);
        a.movsxd(x86::rax, x86::eax);
        break;
    case BinaryOpKind::Add64: a.add(x86::rax, x86::rcx); break;
    case BinaryOpKind::Sub64: a.sub(x86::rax, x86::rcx); break;
    case BinaryOpKind::And: a.and_(x86::rax, x86::rcx); break;
    case BinaryOpKind::Or: a.or_(x86::rax, x86::rcx); break;
    case BinaryOpKind::Xor: a.xor_(x86::rax, x86::rcx); break;
    case BinaryOpKind::Nor:
        a.or_(x86::rax, x86::rcx);
        a.not_(x86::rax);
        break;
    case BinaryOpKind::Sll32:
        a.shl(x86::eax, x86::cl);
        a.movsxd(x86::rax, x86::eax);
        break;
    case BinaryOpKind::Srl32:
        a.shr(x86::eax, x86::cl);
        a.movsxd(x86::rax, x86::eax);
        break;
    case BinaryOpKind::Sra32:
        a.and_(x86::ecx, 31);
        a.sar(x86::rax, x86::cl);
        a.movsxd(x86::rax, x86::eax);
        break;
    case BinaryOpKind::Sll64: a.shl(x86::rax, x86::cl); break;
    case BinaryOpKind::Srl64: a.shr(x86::rax, x86::cl); break;
    case BinaryOpKind::Sra64: a.sar(x86::rax, x86::cl); break;
    case BinaryOpKind::Eq:
    case BinaryOpKind::Ne:
    case BinaryOpKind::Lt:
    case BinaryOpKind::Le:
    case BinaryOpKind::Gt:
    case BinaryOpKind::Ge: {
        a.cmp(x86::rax, x86::rcx);
        x86::CondCode cc = x86::CondCode::kEqual;
        switch (kind) {
        case BinaryOpKind::Eq: cc = x86::CondCode::kEqual; break;
        case BinaryOpKind::Ne: cc = x86::CondCode::kNotEqual; break;
        case BinaryOpKind::Lt: cc = is_signed ? x86::CondCode::kSignedLT : x86::CondCode::kUnsignedLT; break;
        case BinaryOpKind::Le: cc = is_signed ? x86::CondCode::kSignedLE : x86::CondCode::kUnsignedLE; break;
        case BinaryOpKind::Gt: cc = is_signed ? x86::CondCode::kSignedGT : x86::CondCode::kUnsignedGT; break;
        default: cc = is_signed ? x86::CondCode::kSignedGE : x86::CondCode::kUnsignedGE; break;
        }
        a.set(cc, x86::al);
        a.movzx(x86::eax, x86::al);
        break;
    }
    case BinaryOpKind::LoadD:
        a.add(x86::rax, x86::rcx);
        a.mov(x86::rax, State::guest(8));
        a.rol(x86::rax, 32);
        break;
    case BinaryOpKind::LoadW:
        a.add(x86::rax, x86::rcx);
        a.movsxd(x86::rax, State::guest(4));
        break;
    case BinaryOpKind::LoadWU:
        a.add(x86::rax, x86::rcx);
        a.mov(x86::eax, State::guest(4));
        break;
    case BinaryOpKind::LoadH:
    case BinaryOpKind::LoadHU:
        a.add(x86::rax, x86::rcx);
        a.xor_(x86::rax, 2);
        kind == BinaryOpKind::LoadH ? a.movsx(x86::rax, State::guest(2)) : a.movzx(x86::eax, State::guest(2));
        break;
    case BinaryOpKind::LoadB:
    case BinaryOpKind::LoadBU:
        a.add(x86::rax, x86::rcx);
        a.xor_(x86::rax, 3);
        kind == BinaryOpKind::LoadB ? a.movsx(x86::rax, State::guest(1)) : a.movzx(x86::eax, State::guest(1));
        break;
    case BinaryOpKind::LoadDL:
    case BinaryOpKind::LoadDR:
    case BinaryOpKind::LoadWL:
    case BinaryOpKind::LoadWR:
        a.add(x86::rax, x86::rcx);
        s.unaligned_load(kind, op.output, fields);
        return;
    default: s.fail(); return;
    }
    s.store_int(op.output, fields, x86::rax, x86::r9);
}

void LiveGenerator::write_unary_op(const UnaryOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    if (is_gpr(op.output) && register_of(op.output, fields) == 0) {
        return;
    }
    if ((is_word_view(op.output) && is_word_view(op.input)) || is_reserved(op.output) || is_reserved(op.input)) {
        s.fail();
        return;
    }
    const bool hi16 = op.operation == UnaryOpKind::UpperHalf && op.input == OperandKind::ImmU16;
    if (fields.reloc_kind != 0 && !(hi16 && fields.reloc_kind == 5)) {
        s.fail();
        return;
    }
    switch (op.operation) {
    case UnaryOpKind::Plain:
        if (!s.load_int(x86::rax, op.input, fields, x86::r9)) {
            return;
        }
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::S32:
    case UnaryOpKind::WordToInt32:
        if (!s.load_int(x86::rax, op.input, fields, x86::r9)) {
            return;
        }
        a.movsxd(x86::rax, x86::eax);
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::UpperHalf:
        if (!is_immediate(op.input)) {
            s.fail();
            return;
        }
        if (fields.reloc_kind == 5) {
            // The high half that the sign-extended low half adds back up to the address.
            s.relocated_address(x86::rax, fields);
            a.movsx(x86::ecx, x86::ax);
            a.sub(x86::eax, x86::ecx);
            a.movsxd(x86::rax, x86::eax);
        } else {
            a.mov(x86::rax, static_cast<std::int64_t>(
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(fields.immediate) << 16)));
        }
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::NegS:
    case UnaryOpKind::AbsS:
        if (!is_single_view(op.input) || !s.load_int(x86::rax, op.input, fields, x86::r9)) {
            s.fail();
            return;
        }
        op.operation == UnaryOpKind::NegS ? a.xor_(x86::eax, 0x80000000U) : a.and_(x86::eax, 0x7FFFFFFF);
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::NegD:
    case UnaryOpKind::AbsD:
        if (!is_double_view(op.input) || !s.load_int(x86::rax, op.input, fields, x86::r9)) {
            s.fail();
            return;
        }
        if (op.operation == UnaryOpKind::NegD) {
            a.btc(x86::rax, 63);
        } else {
            a.btr(x86::rax, 63);
        }
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::SqrtS:
    case UnaryOpKind::SqrtD:
        if (!s.load_float(x86::xmm0, op.input, fields)) {
            return;
        }
        // The correctly rounded square root, as sqrtf and sqrt give it.
        op.operation == UnaryOpKind::SqrtS ? a.sqrtss(x86::xmm0, x86::xmm0) : a.sqrtsd(x86::xmm0, x86::xmm0);
        s.store_float(op.output, fields, x86::xmm0);
        return;
    case UnaryOpKind::CvtSW:
    case UnaryOpKind::CvtDW:
        if (!s.load_int(x86::rax, op.input, fields, x86::r9)) {
            return;
        }
        a.xorps(x86::xmm0, x86::xmm0);
        op.operation == UnaryOpKind::CvtSW ? a.cvtsi2ss(x86::xmm0, x86::eax) : a.cvtsi2sd(x86::xmm0, x86::eax);
        s.store_float(op.output, fields, x86::xmm0);
        return;
    case UnaryOpKind::CvtSL:
    case UnaryOpKind::CvtDL:
        if (!s.load_int(x86::rax, op.input, fields, x86::r9)) {
            return;
        }
        a.xorps(x86::xmm0, x86::xmm0);
        op.operation == UnaryOpKind::CvtSL ? a.cvtsi2ss(x86::xmm0, x86::rax) : a.cvtsi2sd(x86::xmm0, x86::rax);
        s.store_float(op.output, fields, x86::xmm0);
        return;
    case UnaryOpKind::CvtDS:
    case UnaryOpKind::CvtSD:
        if (!s.load_float(x86::xmm0, op.input, fields)) {
            return;
        }
        op.operation == UnaryOpKind::CvtDS ? a.cvtss2sd(x86::xmm0, x86::xmm0) : a.cvtsd2ss(x86::xmm0, x86::xmm0);
        s.store_float(op.output, fields, x86::xmm0);
        return;
    default: break;
    }

    using namespace live_support;
    void* support = nullptr;
    bool word = true;
    switch (op.operation) {
    case UnaryOpKind::CvtWS: support = reinterpret_cast<void*>(&fpu_cvt_w_s); break;
    case UnaryOpKind::CvtWD: support = reinterpret_cast<void*>(&fpu_cvt_w_d); break;
    case UnaryOpKind::CvtLS: support = reinterpret_cast<void*>(&fpu_cvt_l_s), word = false; break;
    case UnaryOpKind::CvtLD: support = reinterpret_cast<void*>(&fpu_cvt_l_d), word = false; break;
    // trunc.w goes through the runtime's rule, as the C text does: the host's cvttss2si
    // gives 0x80000000 where the FPU gives 0x7FFFFFFF.
    case UnaryOpKind::TruncWS: support = reinterpret_cast<void*>(&fpu_trunc_w_s); break;
    case UnaryOpKind::TruncWD: support = reinterpret_cast<void*>(&fpu_trunc_w_d); break;
    case UnaryOpKind::TruncLS: support = reinterpret_cast<void*>(&fpu_trunc_l_s), word = false; break;
    case UnaryOpKind::TruncLD: support = reinterpret_cast<void*>(&fpu_trunc_l_d), word = false; break;
    case UnaryOpKind::RoundWS: support = reinterpret_cast<void*>(&fpu_round_w_s); break;
    case UnaryOpKind::RoundWD: support = reinterpret_cast<void*>(&fpu_round_w_d); break;
    case UnaryOpKind::RoundLS: support = reinterpret_cast<void*>(&fpu_round_l_s), word = false; break;
    case UnaryOpKind::RoundLD: support = reinterpret_cast<void*>(&fpu_round_l_d), word = false; break;
    case UnaryOpKind::CeilWS: support = reinterpret_cast<void*>(&fpu_ceil_w_s); break;
    case UnaryOpKind::CeilWD: support = reinterpret_cast<void*>(&fpu_ceil_w_d); break;
    case UnaryOpKind::CeilLS: support = reinterpret_cast<void*>(&fpu_ceil_l_s), word = false; break;
    case UnaryOpKind::CeilLD: support = reinterpret_cast<void*>(&fpu_ceil_l_d), word = false; break;
    case UnaryOpKind::FloorWS: support = reinterpret_cast<void*>(&fpu_floor_w_s); break;
    case UnaryOpKind::FloorWD: support = reinterpret_cast<void*>(&fpu_floor_w_d); break;
    case UnaryOpKind::FloorLS: support = reinterpret_cast<void*>(&fpu_floor_l_s), word = false; break;
    case UnaryOpKind::FloorLD: support = reinterpret_cast<void*>(&fpu_floor_l_d), word = false; break;
    default: s.fail(); return;
    }
    if (!s.load_float(x86::xmm0, op.input, fields)) {
        return;
    }
    a.mov(x86::r11, reinterpret_cast<std::uint64_t>(support));
    a.call(x86::r11);
    if (word) {
        a.movsxd(x86::rax, x86::eax);
    }
    s.store_int(op.output, fields, x86::rax, x86::r8);
}

void LiveGenerator::write_store_op(const StoreOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    if (is_reserved(op.value) || !s.load_int(x86::r9, op.value, fields, x86::r10)) {
        s.fail();
        return;
    }
    if (fields.reloc_kind == 6) {
        s.relocated_address(x86::rax, fields);
        a.movsx(x86::rax, x86::ax);
        if (fields.rs != 0) {
            a.add(x86::rax, gpr_mem(fields.rs));
        }
    } else if (fields.reloc_kind != 0) {
        s.fail();
        return;
    } else {
        s.load_int(x86::rax, OperandKind::Rs, fields, x86::r10);
        a.add(x86::rax, static_cast<std::int32_t>(static_cast<std::int16_t>(fields.immediate)));
    }
    switch (op.kind) {
    case StoreOpKind::SW:
    case StoreOpKind::SWC1: a.mov(State::guest(4), x86::r9d); break;
    case StoreOpKind::SH:
        a.xor_(x86::rax, 2);
        a.mov(State::guest(2), x86::r9w);
        break;
    case StoreOpKind::SB:
        a.xor_(x86::rax, 3);
        a.mov(State::guest(1), x86::r9b);
        break;
    case StoreOpKind::SD:
    case StoreOpKind::SDC1:
        a.rol(x86::r9, 32);
        a.mov(State::guest(8), x86::r9);
        break;
    case StoreOpKind::SWL:
    case StoreOpKind::SWR:
    case StoreOpKind::SDL:
    case StoreOpKind::SDR: s.unaligned_store(op.kind); break;
    }
}

void LiveGenerator::begin_function(const std::string& name, std::size_t function_index) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    s.function_name = name;
    if (function_index >= s.function_labels.size() || s.function_begun[function_index]) {
        s.fail();
        return;
    }
    s.function_begun[function_index] = true;
    a.align(AlignMode::kCode, 16);
    a.bind(s.function_labels[function_index]);
    // Five pushes leave the stack 16-byte aligned for the calls the body makes.
    a.push(x86::rbx);
    a.push(x86::r12);
    a.push(x86::r13);
    a.push(x86::r14);
    a.push(x86::r15);
    a.mov(ram, x86::rdi);
    a.mov(ctx_reg, x86::rsi);
    a.mov(x86::eax, 0x80000000U);
    a.add(ram, x86::rax);
    if (const auto hook = s.inputs.hooks_at_entry.find(function_index); hook != s.inputs.hooks_at_entry.end()) {
        s.hook_call(hook->second);
    }
}

void LiveGenerator::write_return(const Context& /*context*/, std::size_t function_index) {
    State& s = *state_;
    if (const auto hook = s.inputs.hooks_at_return.find(function_index); hook != s.inputs.hooks_at_return.end()) {
        s.hook_call(hook->second);
    }
    s.epilogue();
}

void LiveGenerator::end_function() {
    State& s = *state_;
    for (const auto& [name, label] : s.labels) {
        if (!label.bound) {
            // A goto to a label the function never wrote.
            s.fail();
        }
    }
    for (PendingJumpTable& table : s.jump_tables) {
        FinishedJumpTable finished;
        for (const std::string& name : table.names) {
            const auto found = s.labels.find(name);
            if (found == s.labels.end() || !found->second.bound) {
                s.fail();
                finished.labels.clear();
                break;
            }
            finished.labels.push_back(found->second.label);
        }
        if (finished.labels.size() == table.names.size()) {
            finished.table = std::move(table.table);
            s.finished_jump_tables.push_back(std::move(finished));
        }
    }
    s.jump_tables.clear();
    s.labels.clear();
    s.epilogue();
}

void LiveGenerator::call_by_lookup(std::uint32_t vram) {
    State& s = *state_;
    s.a().mov(x86::edi, vram);
    if (!s.call_host(s.inputs.get_function)) {
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(x86::rax);
}

void LiveGenerator::call_by_register(std::uint32_t reg) {
    State& s = *state_;
    if (reg == 0) {
        s.a().xor_(x86::edi, x86::edi);
    } else {
        s.a().mov(x86::edi, gpr_low_mem(reg));
    }
    if (!s.call_host(s.inputs.get_function)) {
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(x86::rax);
}

void LiveGenerator::call_reference_symbol(const Context& /*context*/, std::uint16_t section_index,
                                          std::size_t symbol_index, std::uint32_t target_section_offset) {
    State& s = *state_;
    const bool import = section_index == section_index_import;
    std::uintptr_t* slot = s.new_slot(import ? unresolved_import_target : unresolved_reference_target);
    if (import) {
        s.import_calls.emplace(symbol_index, slot);
    } else {
        s.reference_calls.emplace_back((static_cast<std::uint64_t>(target_section_offset) << 32) | section_index, slot);
    }
    s.rdram_ctx_arguments();
    s.a().mov(x86::r11, reinterpret_cast<std::uint64_t>(slot));
    s.a().call(x86::qword_ptr(x86::r11));
}

void LiveGenerator::call_function(const Context& /*context*/, std::size_t function_index) {
    State& s = *state_;
    if (function_index >= s.function_labels.size()) {
        s.fail();
        return;
    }
    s.rdram_ctx_arguments();
    s.a().call(s.function_labels[function_index]);
    s.function_calls.emplace_back(function_index, s.function_labels[function_index]);
}

void LiveGenerator::call_named_function(const std::string& /*name*/) {
    state_->fail();
}

void LiveGenerator::write_goto(const std::string& label) {
    State& s = *state_;
    s.a().jmp(s.named(label).label);
}

void LiveGenerator::write_label(const std::string& label) {
    State& s = *state_;
    NamedLabel& named = s.named(label);
    // A second label of the same name changes nothing: gotos keep reaching the first.
    if (!named.bound) {
        s.a().bind(named.label);
        named.bound = true;
    }
}

void LiveGenerator::declare_jump_table_addend(const JumpTable& /*table*/, std::uint32_t /*reg*/) {}

void LiveGenerator::open_branch(const BranchOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    const UnaryOpKind first_mod = op.operands.transforms[0];
    const OperandKind first = op.operands.operands[0];
    const OperandKind second = op.operands.operands[1];
    if (s.open_branch || (first_mod != UnaryOpKind::Plain && first_mod != UnaryOpKind::Signed64) ||
        op.operands.transforms[1] != UnaryOpKind::Plain || is_word_view(first) || is_word_view(second) ||
        fields.reloc_kind != 0) {
        s.fail();
        return;
    }
    const bool is_signed = first_mod == UnaryOpKind::Signed64;
    x86::CondCode jump_when_false = x86::CondCode::kNotEqual;
    switch (op.comparison) {
    case BinaryOpKind::Eq: jump_when_false = x86::CondCode::kNotEqual; break;
    case BinaryOpKind::Ne: jump_when_false = x86::CondCode::kEqual; break;
    case BinaryOpKind::Lt: jump_when_false = is_signed ? x86::CondCode::kSignedGE : x86::CondCode::kUnsignedGE; break;
    case BinaryOpKind::Le: jump_when_false = is_signed ? x86::CondCode::kSignedGT : x86::CondCode::kUnsignedGT; break;
    case BinaryOpKind::Gt: jump_when_false = is_signed ? x86::CondCode::kSignedLE : x86::CondCode::kUnsignedLE; break;
    case BinaryOpKind::Ge: jump_when_false = is_signed ? x86::CondCode::kSignedLT : x86::CondCode::kUnsignedLT; break;
    default: s.fail(); return;
    }
    if (!s.load_int(x86::rax, first, fields, x86::r9) || !s.load_int(x86::rcx, second, fields, x86::r9)) {
        return;
    }
    a.cmp(x86::rax, x86::rcx);
    const Label skip = a.newLabel();
    a.j(jump_when_false, skip);
    s.open_branch = skip;
}

void LiveGenerator::close_branch() {
    State& s = *state_;
    if (!s.open_branch) {
        s.fail();
        return;
    }
    s.a().bind(*s.open_branch);
    s.open_branch.reset();
}

void LiveGenerator::open_switch(const Context& context, const JumpTable& table, std::uint32_t reg) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    PendingJumpTable pending;
    for (const std::uint32_t target : table.entries) {
        pending.names.push_back(fmt::format("L_{:08X}", target));
    }
    const std::size_t count = table.entries.size();
    pending.table = std::make_unique<std::uint64_t[]>(count == 0 ? 1 : count);
    const std::uint64_t table_memory = reinterpret_cast<std::uint64_t>(pending.table.get());

    if (reg == 0) {
        a.xor_(x86::eax, x86::eax);
    } else {
        a.mov(x86::rax, gpr_mem(reg));
    }
    if (table.section_index < context.sections.size() && context.sections[table.section_index].relocatable) {
        std::size_t index = table.section_index;
        if (!s.inputs.section_index_translation.empty()) {
            if (index >= s.inputs.section_index_translation.size()) {
                s.fail();
                return;
            }
            index = static_cast<std::size_t>(s.inputs.section_index_translation[index] & 0xFFFF);
        }
        if (s.inputs.local_section_addresses == nullptr) {
            s.fail();
            return;
        }
        a.mov(x86::rcx, reinterpret_cast<std::uint64_t>(s.inputs.local_section_addresses + index));
        a.movsxd(x86::rcx, x86::dword_ptr(x86::rcx));
        const std::uint32_t within = table.vram - context.sections[table.section_index].ram_addr;
        if (within != 0) {
            a.add(x86::rcx, static_cast<std::int32_t>(within));
        }
        a.sub(x86::rax, x86::rcx);
    } else {
        a.mov(x86::rcx, static_cast<std::int64_t>(static_cast<std::int32_t>(table.vram)));
        a.sub(x86::rax, x86::rcx);
    }
    const Label error_site = a.newLabel();
    // An offset between two entries would read across two dispatch slots.
    a.test(x86::al, 3);
    a.jnz(error_site);
    a.cmp(x86::rax, static_cast<std::int32_t>(4 * count));
    a.jae(error_site);
    s.switch_error_sites.push_back(SwitchErrorSite{s.function_name, table.jr_vram, table.vram, error_site});
    a.add(x86::rax, x86::rax);
    a.mov(x86::rcx, table_memory);
    a.jmp(x86::qword_ptr(x86::rcx, x86::rax));
    s.jump_tables.push_back(std::move(pending));
}

void LiveGenerator::write_switch_case(std::uint32_t /*case_index*/, const std::string& /*label*/) {}
void LiveGenerator::write_switch_error(std::uint32_t /*vram*/, std::uint32_t /*table_vram*/) {}
void LiveGenerator::close_switch() {}
void LiveGenerator::write_fr_check(std::uint32_t /*fpr*/) {}
void LiveGenerator::write_nan_check(std::uint32_t /*fpr*/, bool /*is_double*/) {}
void LiveGenerator::write_comment(const std::string& /*text*/) {}

void LiveGenerator::read_cop0_status(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        return;
    }
    s.a().mov(x86::rdi, ctx_reg);
    if (s.call_host(s.inputs.cop0_status_read)) {
        s.a().mov(x86::eax, x86::eax);
        s.a().mov(gpr_mem(rt), x86::rax);
    }
}

void LiveGenerator::write_cop0_status(std::uint32_t rt) {
    State& s = *state_;
    s.a().mov(x86::rdi, ctx_reg);
    if (rt == 0) {
        s.a().xor_(x86::esi, x86::esi);
    } else {
        s.a().mov(x86::esi, gpr_low_mem(rt));
    }
    s.call_host(s.inputs.cop0_status_write);
}

void LiveGenerator::read_fpu_control(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        return;
    }
    s.call_host(&live_support::fpu_get_rounding_mode);
    s.a().movsxd(x86::rax, x86::eax);
    s.a().mov(gpr_mem(rt), x86::rax);
}

void LiveGenerator::write_fpu_control(std::uint32_t rt) {
    State& s = *state_;
    if (rt == 0) {
        s.a().xor_(x86::edi, x86::edi);
    } else {
        s.a().mov(x86::edi, gpr_low_mem(rt));
    }
    s.call_host(&live_support::fpu_set_rounding_mode);
}

void LiveGenerator::write_mul_div(Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    using Id = Decoder::InstructionId;
    const auto low_signed = [&](const x86::Gp& dst, std::uint32_t n) {
        n == 0 ? a.xor_(dst.r32(), dst.r32()) : a.movsxd(dst, gpr_low_mem(n));
    };
    const auto low_unsigned = [&](const x86::Gp& dst, std::uint32_t n) {
        n == 0 ? a.xor_(dst.r32(), dst.r32()) : a.mov(dst.r32(), gpr_low_mem(n));
    };
    const auto whole = [&](const x86::Gp& dst, std::uint32_t n) {
        n == 0 ? a.xor_(dst.r32(), dst.r32()) : a.mov(dst, gpr_mem(n));
    };
    switch (id) {
    case Id::Mult:
    case Id::Multu:
        if (id == Id::Mult) {
            low_signed(x86::rax, rs);
            low_signed(x86::rcx, rt);
        } else {
            low_unsigned(x86::rax, rs);
            low_unsigned(x86::rcx, rt);
        }
        a.imul(x86::rax, x86::rcx);
        a.mov(hi, x86::rax);
        a.sar(hi, 32);
        a.movsxd(lo, x86::eax);
        return;
    case Id::Dmult:
    case Id::Dmultu:
        whole(x86::rax, rs);
        whole(x86::rcx, rt);
        id == Id::Dmult ? a.imul(x86::rdx, x86::rax, x86::rcx) : a.mul(x86::rdx, x86::rax, x86::rcx);
        a.mov(hi, x86::rdx);
        a.mov(lo, x86::rax);
        return;
    case Id::Div:
    case Id::Divu:
    case Id::Ddiv:
    case Id::Ddivu: break;
    default: s.fail(); return;
    }
    const Label by_zero = a.newLabel();
    const Label done = a.newLabel();
    switch (id) {
    case Id::Div:
        low_signed(x86::rax, rs);
        low_signed(x86::rcx, rt);
        break;
    case Id::Divu:
        low_unsigned(x86::rax, rs);
        low_unsigned(x86::rcx, rt);
        break;
    default:
        whole(x86::rax, rs);
        whole(x86::rcx, rt);
        break;
    }
    if (id == Id::Ddiv) {
        // The one quotient that does not fit: the most negative value by -1 is itself.
        const Label fits = a.newLabel();
        a.cmp(x86::rcx, -1);
        a.jne(fits);
        a.mov(x86::rdx, static_cast<std::int64_t>(INT64_MIN));
        a.cmp(x86::rax, x86::rdx);
        a.jne(fits);
        a.mov(x86::ecx, 1);
        a.bind(fits);
    }
    a.test(x86::rcx, x86::rcx);
    a.jz(by_zero);
    switch (id) {
    case Id::Div:
    case Id::Ddiv:
        a.cqo(x86::rdx, x86::rax);
        a.idiv(x86::rdx, x86::rax, x86::rcx);
        break;
    case Id::Divu:
        a.xor_(x86::edx, x86::edx);
        a.div(x86::edx, x86::eax, x86::ecx);
        break;
    default:
        a.xor_(x86::edx, x86::edx);
        a.div(x86::rdx, x86::rax, x86::rcx);
        break;
    }
    if (id == Id::Div || id == Id::Divu) {
        a.movsxd(lo, x86::eax);
        a.movsxd(hi, x86::edx);
    } else {
        a.mov(lo, x86::rax);
        a.mov(hi, x86::rdx);
    }
    a.jmp(done);
    a.bind(by_zero);
    if (id == Id::Div || id == Id::Divu) {
        a.movsxd(hi, x86::eax);
    } else {
        a.mov(hi, x86::rax);
    }
    a.mov(lo, -1);
    if (id == Id::Div || id == Id::Ddiv) {
        // A negative dividend gives 1.
        const Label positive = a.newLabel();
        a.test(hi, hi);
        a.jns(positive);
        a.mov(lo, 1);
        a.bind(positive);
    }
    a.bind(done);
}

void LiveGenerator::write_syscall(std::uint32_t vram) {
    State& s = *state_;
    if (s.inputs.syscall_handler == nullptr) {
        // Nothing would handle it: the function is refused rather than left to crash.
        s.fail();
        return;
    }
    s.rdram_ctx_arguments();
    s.a().mov(x86::edx, vram);
    s.call_host(s.inputs.syscall_handler);
}

void LiveGenerator::write_break(std::uint32_t vram) {
    State& s = *state_;
    s.a().mov(x86::edi, vram);
    s.call_host(s.inputs.do_break);
}

void LiveGenerator::write_pause_self() {
    State& s = *state_;
    s.a().lea(x86::rdi, x86::ptr(ram, rdram_unbias));
    s.call_host(s.inputs.pause_self);
}

void LiveGenerator::write_trigger_event(std::uint32_t event_index) {
    State& s = *state_;
    s.rdram_ctx_arguments();
    s.a().mov(x86::edx, s.inputs.base_event_index + event_index);
    s.call_host(s.inputs.trigger_event);
}

LiveGeneratorOutput LiveGenerator::finish() {
    State& s = *state_;
    LiveGeneratorOutput output;
    if (!s.compiler_alive || s.error) {
        return output;
    }
    x86::Assembler& a = s.a();
    for (const auto& [index, label] : s.function_calls) {
        if (!s.function_begun[index]) {
            return output;
        }
    }
    if (!s.switch_error_sites.empty()) {
        if (s.inputs.switch_error == nullptr) {
            return output;
        }
        const Label end = a.newLabel();
        for (const SwitchErrorSite& site : s.switch_error_sites) {
            a.bind(site.site);
            auto name = std::make_unique<char[]>(site.function_name.size() + 1);
            std::memcpy(name.get(), site.function_name.c_str(), site.function_name.size() + 1);
            a.mov(x86::rdi, reinterpret_cast<std::uint64_t>(name.get()));
            output.string_literals.push_back(std::move(name));
            a.mov(x86::esi, site.jr_address);
            a.mov(x86::edx, site.table_address);
            s.call_host(s.inputs.switch_error);
            a.jmp(end);
        }
        // Every function has the same frame, so one epilogue serves all sites.
        a.bind(end);
        s.epilogue();
        s.switch_error_sites.clear();
    }
    void* executable = place_code(s.code, output.code_size);
    s.compiler_alive = false;
    if (executable == nullptr) {
        output.string_literals.clear();
        return output;
    }
    output.code = CodeBlock(executable);
    const auto address_of = [&](const Label& label) {
        return reinterpret_cast<std::uint64_t>(executable) + s.code.labelOffsetFromBase(label);
    };
    output.functions.assign(s.function_labels.size(), nullptr);
    for (std::size_t i = 0; i < s.function_labels.size(); ++i) {
        if (s.function_begun[i]) {
            output.functions[i] = reinterpret_cast<TranslatedFunction>(address_of(s.function_labels[i]));
        }
    }
    s.function_labels.clear();
    output.reference_calls = std::move(s.reference_calls);
    output.import_calls = std::move(s.import_calls);
    output.call_slots = std::move(s.slot_chunks);
    for (FinishedJumpTable& table : s.finished_jump_tables) {
        for (std::size_t j = 0; j < table.labels.size(); ++j) {
            table.table[j] = address_of(table.labels[j]);
        }
        output.jump_tables.push_back(std::move(table.table));
    }
    s.finished_jump_tables.clear();
    s.error = false;
    output.good = true;
    return output;
}

bool translate_function_live(LiveGenerator& generator, const Context& context, std::size_t function_index,
                             std::ostream& output, std::span<std::vector<std::uint32_t>> static_functions,
                             bool mark_reference_relocs) {
    return translate_function(generator, context, function_index, output, static_functions, mark_reference_relocs);
}

HostThunk make_host_thunk(HostThunkHandler handler, std::uint64_t value) {
    CodeHolder code;
    code.init(Environment::host());
    x86::Assembler a(&code);
    // rdram and ctx stay in the first two argument registers; the bound value is the third.
    a.mov(x86::rdx, value);
    a.mov(x86::rax, reinterpret_cast<std::uint64_t>(handler));
    a.jmp(x86::rax);
    std::size_t size = 0;
    void* executable = place_code(code, size);
    HostThunk thunk;
    if (executable != nullptr) {
        thunk.code = CodeBlock(executable);
        thunk.entry = reinterpret_cast<TranslatedFunction>(executable);
    }
    return thunk;
}

namespace live_support {

// The runtime's rules, which the C text names as macros: an invalid conversion (NaN, or out
// of range) gives the FPU's largest positive value.
// MENDED: round.w rounds halfway cases to even, as the FPU does; lroundf gives 1 for 0.5.
std::int32_t fpu_cvt_w_s(float value) {
    return trelic::convert_to<std::int32_t>(value);
}
std::int32_t fpu_cvt_w_d(double value) {
    return trelic::convert_to<std::int32_t>(value);
}
std::int64_t fpu_cvt_l_s(float value) {
    return trelic::convert_to<std::int64_t>(value);
}
std::int64_t fpu_cvt_l_d(double value) {
    return trelic::convert_to<std::int64_t>(value);
}
std::int32_t fpu_trunc_w_s(float value) {
    return trelic::truncate_to<std::int32_t>(value);
}
std::int32_t fpu_trunc_w_d(double value) {
    return trelic::truncate_to<std::int32_t>(value);
}
std::int64_t fpu_trunc_l_s(float value) {
    return trelic::truncate_to<std::int64_t>(value);
}
std::int64_t fpu_trunc_l_d(double value) {
    return trelic::truncate_to<std::int64_t>(value);
}
std::int32_t fpu_round_w_s(float value) {
    return trelic::round_even_to<std::int32_t>(value);
}
std::int32_t fpu_round_w_d(double value) {
    return trelic::round_even_to<std::int32_t>(value);
}
std::int64_t fpu_round_l_s(float value) {
    return trelic::round_even_to<std::int64_t>(value);
}
std::int64_t fpu_round_l_d(double value) {
    return trelic::round_even_to<std::int64_t>(value);
}
std::int32_t fpu_ceil_w_s(float value) {
    return trelic::ceil_to<std::int32_t>(value);
}
std::int32_t fpu_ceil_w_d(double value) {
    return trelic::ceil_to<std::int32_t>(value);
}
std::int64_t fpu_ceil_l_s(float value) {
    return trelic::ceil_to<std::int64_t>(value);
}
std::int64_t fpu_ceil_l_d(double value) {
    return trelic::ceil_to<std::int64_t>(value);
}
std::int32_t fpu_floor_w_s(float value) {
    return trelic::floor_to<std::int32_t>(value);
}
std::int32_t fpu_floor_w_d(double value) {
    return trelic::floor_to<std::int32_t>(value);
}
std::int64_t fpu_floor_l_s(float value) {
    return trelic::floor_to<std::int64_t>(value);
}
std::int64_t fpu_floor_l_d(double value) {
    return trelic::floor_to<std::int64_t>(value);
}

std::uint32_t fpu_get_rounding_mode() {
    switch (fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
    }
}

void fpu_set_rounding_mode(std::uint32_t value) {
    static constexpr int modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};
    fesetround(modes[value & 3]);
}

} // namespace live_support

} // namespace TrelicGen
