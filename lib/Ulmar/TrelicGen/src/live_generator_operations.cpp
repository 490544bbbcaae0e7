// The instructions' operations as machine code: integer and float arithmetic, comparisons,
// conversions, loads and stores (the unaligned ones too), and multiply and divide.
#include "trelicgen/live_generator.h"

#include "live_generator_state.h"

#include <asmjit/x86.h>

#include <cstdint>

namespace TrelicGen {

using namespace asmjit;

// Emits the work of one instruction at a time: operands are loaded into fixed scratch registers,
// combined there and stored back through the operand helpers, with nothing kept in scratch
// registers between instructions. Results of 32-bit integer arithmetic are sign-extended to 64
// bits. Guest memory holds big-endian data as host-order 32-bit words, which is why doublewords
// have their halves swapped, and halfword and byte addresses are xored with 2 and 3. Input that a
// method cannot handle marks the state as failed.
void LiveGenerator::State::unaligned_load(BinaryOpKind kind, OperandKind output, const InstructionFields& fields) {
    const bool doubleword = kind == BinaryOpKind::LoadDL || kind == BinaryOpKind::LoadDR;
    const bool left = kind == BinaryOpKind::LoadDL || kind == BinaryOpKind::LoadWL;
    const std::int32_t s = doubleword ? 7 : 3;
    // rax holds the address.
    a().mov(x86::rcx, x86::rax);
    // Splits the address: rcx keeps the position inside the aligned unit and rax becomes the start
    // of that unit.
    a().and_(x86::ecx, s);
    a().and_(x86::rax, ~static_cast<std::int64_t>(s));
    if (doubleword) {
        a().mov(x86::rax, guest(8));
        a().rol(x86::rax, 32);
    } else {
        a().movsxd(x86::rax, guest(4));
    }
    // The right-hand forms count from the other end, so position 1 in a word gives 3 - 1 = 2
    // bytes.
    if (!left) {
        a().neg(x86::ecx);
        a().add(x86::ecx, s);
    }
    a().shl(x86::ecx, 3);
    // rdx marks the bits that memory supplies. For a word the mask is sign-extended, so the left
    // form also replaces the register's upper half, and the right form does so only when the shift
    // is 0 and the full word is taken.
    if (doubleword) {
        a().mov(x86::rdx, -1);
        left ? a().shl(x86::rdx, x86::cl) : a().shr(x86::rdx, x86::cl);
    } else {
        a().mov(x86::edx, 0xFFFFFFFFU);
        left ? a().shl(x86::edx, x86::cl) : a().shr(x86::edx, x86::cl);
        a().movsxd(x86::rdx, x86::edx);
    }
    // With 0x11223344 in memory, 0xAABBCCDD in the register and position 1, the left form gives
    // 0x223344DD and the right form 0xAABB1122.
    left ? a().shl(x86::rax, x86::cl) : a().shr(x86::rax, x86::cl);
    if (kind == BinaryOpKind::LoadWL) {
        // Drops the bits that the 64-bit shift pushed past bit 31 and repeats the word's sign
        // above it.
        a().movsxd(x86::rax, x86::eax);
    }
    // The output is an input as well: the bytes that memory does not supply keep their old value.
    if (!load_int(x86::r8, output, fields, x86::r9)) {
        return;
    }
    a().and_(x86::rax, x86::rdx);
    a().not_(x86::rdx);
    a().and_(x86::r8, x86::rdx);
    a().or_(x86::rax, x86::r8);
    store_int(output, fields, x86::rax, x86::r9);
}

// Reads the aligned unit, replaces the bytes the instruction covers and writes the whole unit
// back. With 0xAABBCCDD to store over 0x11223344 at position 1, the left form leaves 0x11AABBCC
// and the right form 0xCCDD3344.
void LiveGenerator::State::unaligned_store(StoreOpKind kind) {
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
    // The shift is 64 bits wide even for a word, so bits from the upper half can move down; the
    // mask built next removes them.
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
        // Back to the order memory uses, with the halves swapped as they were before the load's
        // rotate.
        a().rol(x86::r10, 32);
        a().mov(guest(8), x86::r10);
    } else {
        a().mov(guest(4), x86::r10d);
    }
}

// Handles float arithmetic, float comparisons and integer work in that order, each with its own
// operand loading. Integer results left in rax meet at the single store at the end; the float
// paths and the unaligned loads store for themselves.
void LiveGenerator::write_binary_op(const BinaryOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    // Register 0 cannot change, so nothing at all is emitted, not even the memory access of a
    // load.
    if (is_gpr(op.output) && register_of(op.output, fields) == 0) {
        return;
    }
    const OperandKind first = op.operands.operands[0];
    const OperandKind second = op.operands.operands[1];
    // A raw float word is accepted in one place only, as the destination of a word load.
    if (is_word_view(first) || is_word_view(second) || (is_word_view(op.output) && op.kind != BinaryOpKind::LoadW)) {
        s.fail();
        return;
    }
    const UnaryOpKind first_mod = op.operands.transforms[0];
    const UnaryOpKind second_mod = op.operands.transforms[1];
    const bool first_ok = first_mod == UnaryOpKind::Plain || first_mod == UnaryOpKind::U32 ||
                          first_mod == UnaryOpKind::Signed64 || first_mod == UnaryOpKind::Unsigned64;
    // The two shift masks need no code of their own, since x86 takes the count modulo 32 for a
    // 32-bit shift and modulo 64 for a 64-bit one.
    const bool second_ok = second_mod == UnaryOpKind::Plain || second_mod == UnaryOpKind::Signed64 ||
                           second_mod == UnaryOpKind::Unsigned64 || second_mod == UnaryOpKind::ShiftMask5 ||
                           second_mod == UnaryOpKind::ShiftMask6;
    if (!first_ok || !second_ok || is_reserved(op.output) || is_reserved(first) || is_reserved(second)) {
        s.fail();
        return;
    }
    const bool relocated = fields.reloc_kind != 0;
    if (relocated) {
        // A relocated operand can only replace the immediate of an addition or a load; elsewhere
        // the relocation would be lost, so it fails.
        const bool allowed = fields.reloc_kind == 6 && is_immediate(second) &&
                             (op.kind == BinaryOpKind::Add32 || op.kind == BinaryOpKind::Add64 || is_load(op.kind));
        if (!allowed) {
            s.fail();
            return;
        }
    }

    const BinaryOpKind kind = op.kind;
    // Relies on the order of the enumeration: just the eight arithmetic kinds may lie between AddS
    // and DivD, or the default case would emit a division for a stranger.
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
        // A value compared with itself is unordered only if it is a NaN, which sets the parity
        // flag; other results jump over the replacement.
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
            // An unordered compare sets the zero flag too, so sete alone would call a NaN equal.
            a.setnp(x86::cl);
            a.and_(x86::al, x86::cl);
        } else {
            // b above a, or above-or-equal, is false when unordered.
            compare(x86::xmm1, x86::xmm0);
            (kind == BinaryOpKind::LtS || kind == BinaryOpKind::LtD) ? a.seta(x86::al) : a.setae(x86::al);
        }
        // The set instructions write one byte, so the rest of rax has to be cleared before it is
        // stored.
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
        // Only the low half of the address is used, and it is signed: 0x80108004 gives -0x7FFC.
        // The UpperHalf case of write_unary_op makes up for this in its half of the pair.
        a.movsx(x86::rcx, x86::cx);
    } else if (!s.load_int(x86::rcx, second, fields, x86::r9)) {
        return;
    }
    // Signedness comes from the first operand's transform alone and matters only to the ordered
    // comparisons.
    const bool is_signed = first_mod == UnaryOpKind::Signed64;
    switch (kind) {
    case BinaryOpKind::Add32:
        // Wraps in 32 bits and then extends the sign: 0x7FFFFFFF plus 1 becomes
        // 0xFFFFFFFF80000000.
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
        // This shift works on all 64 bits, so bits from the upper half move into the result:
        // 0x0000000180000000 by 4 gives 0x18000000. The processor would accept a count up to 63
        // here, so it is cut to five bits by hand.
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
        // Writes al only, hence the widening to a clean 0 or 1 that follows.
        a.set(cc, x86::al);
        a.movzx(x86::eax, x86::al);
        break;
    }
    case BinaryOpKind::LoadD:
        a.add(x86::rax, x86::rcx);
        a.mov(x86::rax, State::guest(8));
        // The word at the lower address is the high half for the guest but the low half for the
        // host, so the two are exchanged.
        a.rol(x86::rax, 32);
        break;
    case BinaryOpKind::LoadW:
        a.add(x86::rax, x86::rcx);
        a.movsxd(x86::rax, State::guest(4));
        break;
    case BinaryOpKind::LoadWU:
        a.add(x86::rax, x86::rcx);
        // The 32-bit move clears the upper half, which is the unsigned load; LoadW extends the
        // sign instead.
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
        // The word 0x11223344 lies in host memory as 44 33 22 11. The guest's byte 0 is 0x11,
        // found at host byte 0 ^ 3 = 3; for halfwords the same step is ^ 2.
        a.xor_(x86::rax, 3);
        kind == BinaryOpKind::LoadB ? a.movsx(x86::rax, State::guest(1)) : a.movzx(x86::eax, State::guest(1));
        break;
    case BinaryOpKind::LoadDL:
    case BinaryOpKind::LoadDR:
    case BinaryOpKind::LoadWL:
    case BinaryOpKind::LoadWR:
        a.add(x86::rax, x86::rcx);
        // Merges with the old register and stores the result itself, so the common store below
        // must not run.
        s.unaligned_load(kind, op.output, fields);
        return;
    default: s.fail(); return;
    }
    s.store_int(op.output, fields, x86::rax, x86::r9);
}

// Moves, sign changes and simple conversions are emitted inline and return from the first switch.
// The conversions that round to an integer fall through to the second, which picks a support
// function to call.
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
    // A relocation fits only the upper-half load; on another operation it would be silently
    // dropped, so it fails.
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
        // Only the low word counts, whatever the upper half held.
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
            // For the address 0x80108004 the low half is -0x7FFC, so the result is 0x80110000;
            // adding the low half gives 0x80108004 again.
            a.movsx(x86::ecx, x86::ax);
            a.sub(x86::eax, x86::ecx);
            a.movsxd(x86::rax, x86::eax);
        } else {
            // Shifted as unsigned and only then read as signed: 0x8010 becomes 0xFFFFFFFF80100000.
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
        // Works on the sign bit alone, with no float instruction, so a NaN keeps its other bits
        // and zero changes sign as well.
        op.operation == UnaryOpKind::NegS ? a.xor_(x86::eax, 0x80000000U) : a.and_(x86::eax, 0x7FFFFFFF);
        s.store_int(op.output, fields, x86::rax, x86::r8);
        return;
    case UnaryOpKind::NegD:
    case UnaryOpKind::AbsD:
        if (!is_double_view(op.input) || !s.load_int(x86::rax, op.input, fields, x86::r9)) {
            s.fail();
            return;
        }
        // An xor or and with a 64-bit register takes only a sign-extended 32-bit constant, which
        // cannot name bit 63 by itself, so single-bit instructions flip or clear it.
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
        // The conversion writes only the low part of xmm0; clearing it first removes the
        // dependency on its old content.
        a.xorps(x86::xmm0, x86::xmm0);
        // Reads the source as a signed 32-bit value, so the upper half of rax does not matter.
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
    // Each case sets the function to call and, for the 64-bit results, clears word so that the
    // sign extension after the call is left out.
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
    // The operand is already in xmm0, the first float argument, and the integer result returns in
    // rax.
    a.mov(x86::r11, reinterpret_cast<std::uint64_t>(support));
    a.call(x86::r11);
    if (word) {
        // A 32-bit result leaves the upper half of rax undefined, so it is extended before it is
        // stored.
        a.movsxd(x86::rax, x86::eax);
    }
    s.store_int(op.output, fields, x86::rax, x86::r8);
}

// Puts the value in r9 and the address in rax, the registers unaligned_store expects. The value is
// loaded first, with r10 as scratch, so the address work has rax to itself.
void LiveGenerator::write_store_op(const StoreOp& op, const InstructionFields& fields) {
    State& s = *state_;
    x86::Assembler& a = s.a();
    if (is_reserved(op.value) || !s.load_int(x86::r9, op.value, fields, x86::r10)) {
        s.fail();
        return;
    }
    if (fields.reloc_kind == 6) {
        s.relocated_address(x86::rax, fields);
        // The relocated low half takes the place of the immediate and is signed like it. A base of
        // register 0 adds nothing, so its addition is left out.
        a.movsx(x86::rax, x86::ax);
        if (fields.rs != 0) {
            a.add(x86::rax, gpr_mem(fields.rs));
        }
    } else if (fields.reloc_kind != 0) {
        s.fail();
        return;
    } else {
        s.load_int(x86::rax, OperandKind::Rs, fields, x86::r10);
        // The offset is signed: 0xFFFC moves the address back by 4.
        a.add(x86::rax, static_cast<std::int32_t>(static_cast<std::int16_t>(fields.immediate)));
    }
    switch (op.kind) {
    case StoreOpKind::SW:
    case StoreOpKind::SWC1: a.mov(State::guest(4), x86::r9d); break;
    case StoreOpKind::SH:
        // Same address change as in the halfword loads, so a stored value reads back from the same
        // place.
        a.xor_(x86::rax, 2);
        a.mov(State::guest(2), x86::r9w);
        break;
    case StoreOpKind::SB:
        a.xor_(x86::rax, 3);
        a.mov(State::guest(1), x86::r9b);
        break;
    case StoreOpKind::SD:
    case StoreOpKind::SDC1:
        // Swaps the halves as LoadD does, so the high word lands at the lower address. This
        // changes r9, which is not used again.
        a.rol(x86::r9, 32);
        a.mov(State::guest(8), x86::r9);
        break;
    case StoreOpKind::SWL:
    case StoreOpKind::SWR:
    case StoreOpKind::SDL:
    case StoreOpKind::SDR: s.unaligned_store(op.kind); break;
    }
}

// Leaves its results in hi and lo: the two halves of a product, or the remainder and the quotient.
// The three helpers below load a register sign-extended, zero-extended or whole, with register 0
// giving zero in each.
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
        // Two 32-bit values have a product that fits in 64 bits, so one signed multiply serves
        // both forms once the operands are extended the right way. Unsigned 0xFFFFFFFF squared is
        // 0xFFFFFFFE00000001, which leaves hi at 0xFFFFFFFFFFFFFFFE and lo at 1.
        a.imul(x86::rax, x86::rcx);
        a.mov(hi, x86::rax);
        a.sar(hi, 32);
        a.movsxd(lo, x86::eax);
        return;
    case Id::Dmult:
    case Id::Dmultu:
        whole(x86::rax, rs);
        whole(x86::rcx, rt);
        // The wide multiply puts the high half in rdx and the low half in rax; here signed and
        // unsigned differ in the high half.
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
    // Signed words are divided as 64-bit values, so -0x80000000 by -1 has room for its quotient,
    // where a 32-bit idiv would fault. Storing lo from eax then wraps it back to -0x80000000.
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
        // Dividing by 1 gives the same quotient and the same zero remainder without the fault that
        // idiv raises here. Writing ecx clears the upper half, so all of rcx is 1.
        a.mov(x86::ecx, 1);
        a.bind(fits);
    }
    // The host faults on a zero divisor, so that case must branch off before the division.
    a.test(x86::rcx, x86::rcx);
    a.jz(by_zero);
    switch (id) {
    case Id::Div:
    case Id::Ddiv:
        // idiv takes rdx:rax as its dividend, so rdx has to repeat the sign of rax; the unsigned
        // forms clear it instead.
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
        // The quotient goes to lo and the remainder to hi, which takes the dividend's sign: -7 by
        // 2 gives lo -3 and hi -1.
        a.movsxd(lo, x86::eax);
        a.movsxd(hi, x86::edx);
    } else {
        a.mov(lo, x86::rax);
        a.mov(hi, x86::rdx);
    }
    a.jmp(done);
    a.bind(by_zero);
    // rax still holds the dividend, which becomes the remainder.
    if (id == Id::Div || id == Id::Divu) {
        a.movsxd(hi, x86::eax);
    } else {
        a.mov(hi, x86::rax);
    }
    // The quotient for a zero divisor is all ones, kept as it is by the unsigned forms and by a
    // dividend that is not negative.
    a.mov(lo, -1);
    if (id == Id::Div || id == Id::Ddiv) {
        // A negative dividend gives 1.
        const Label positive = a.newLabel();
        // hi holds the extended dividend by now, so its sign can be tested there: 5 by 0 leaves lo
        // at -1, and -5 by 0 sets it to 1.
        a.test(hi, hi);
        a.jns(positive);
        a.mov(lo, 1);
        a.bind(positive);
    }
    a.bind(done);
}

} // namespace TrelicGen
