// Moving operands between the context's registers, the host registers and relocated addresses.
#include "live_generator_state.h"

namespace TrelicGen {

// Emits the moves that bring operands into host registers and put results back. The operand's kind
// decides the width and the place, and a kind that does not fit calls fail and returns false so
// the caller can stop. General register 0 reads as zero and swallows writes. Some operands need a
// scratch register for an address, which the caller passes as temp and must not be using.
void LiveGenerator::State::relocated_address(const x86::Gp& dst, const InstructionFields& fields) {
    const std::int32_t* table =
        fields.reloc_is_reference ? inputs.reference_section_addresses : inputs.local_section_addresses;
    if (table == nullptr) {
        fail();
        return;
    }
    // The code holds the address of the table entry and reads it when it runs, so it follows the
    // section's current address.
    a().mov(dst, reinterpret_cast<std::uint64_t>(table + fields.reloc_section));
    a().mov(dst.r32(), x86::dword_ptr(dst));
    if (fields.reloc_offset != 0) {
        a().add(dst.r32(), static_cast<std::int32_t>(fields.reloc_offset));
    }
    // The sum wraps in 32 bits and is then sign-extended: 0x80100000 plus 0x20 gives
    // 0xFFFFFFFF80100020.
    a().movsxd(dst, dst.r32());
}

// An odd register is reached through a pointer kept in the context, so where it lives is decided
// at run time. Register 5 is 32 bytes past that pointer. The operand returned uses temp, which
// must keep its value until the access is emitted.
x86::Mem LiveGenerator::State::word_view(std::uint32_t n, const x86::Gp& temp) {
    if (n % 2 == 0) {
        return fpr_mem(n, 4);
    }
    a().mov(temp, x86::qword_ptr(ctx_reg, f_odd_offset));
    return x86::dword_ptr(temp, static_cast<std::int32_t>(8 * (n - 1)));
}

bool LiveGenerator::State::load_int(const x86::Gp& dst, OperandKind kind, const InstructionFields& fields,
                                    const x86::Gp& temp) {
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
    // A 32-bit move clears the upper half, so 0xFFFF stays 65535, while the signed form below
    // gives -1.
    case OperandKind::ImmU16: a().mov(dst.r32(), static_cast<std::uint32_t>(fields.immediate)); return true;
    case OperandKind::ImmS16:
        a().mov(dst, static_cast<std::int64_t>(static_cast<std::int16_t>(fields.immediate)));
        return true;
    case OperandKind::Sa: a().mov(dst.r32(), fields.sa); return true;
    // For shifts by 32 to 63: a field of 4 means 36.
    case OperandKind::Sa32: a().mov(dst.r32(), fields.sa + 32); return true;
    case OperandKind::C1cs: a().mov(dst, condition); return true;
    case OperandKind::Hi: a().mov(dst, hi); return true;
    case OperandKind::Lo: a().mov(dst, lo); return true;
    case OperandKind::Zero: a().xor_(dst.r32(), dst.r32()); return true;
    default: break;
    }
    const std::uint32_t n = register_of(kind, fields);
    if (is_word_view(kind)) {
        // The upper half becomes zero; a caller that needs a signed word extends it itself.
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

bool LiveGenerator::State::store_int(OperandKind kind, const InstructionFields& fields, const x86::Gp& src,
                                     const x86::Gp& temp) {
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
    // Constants have no place to store to, so they are refused before a register number is taken
    // from them.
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

// Accepts only single and double views; raw word and doubleword views go through load_int.
bool LiveGenerator::State::load_float(const x86::Xmm& dst, OperandKind kind, const InstructionFields& fields) {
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

bool LiveGenerator::State::store_float(OperandKind kind, const InstructionFields& fields, const x86::Xmm& src) {
    const std::uint32_t n = register_of(kind, fields);
    if (is_single_view(kind)) {
        // Writes four bytes and leaves the rest of the register as it was.
        a().movss(fpr_mem(n, 4), src);
    } else if (is_double_view(kind)) {
        a().movsd(fpr_mem(n, 8), src);
    } else {
        fail();
        return false;
    }
    return true;
}

} // namespace TrelicGen
