#include "trelicgen/c_generator.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace TrelicGen {

namespace {

struct OpText {
    std::string_view function_name;
    std::string_view infix;
};

constexpr std::size_t binary_op_count = static_cast<std::size_t>(BinaryOpKind::False) + 1;

// By BinaryOpKind value.
constexpr std::array<OpText, binary_op_count> op_texts = {{
    {"ADD32", ""},  // Add32
    {"SUB32", ""},  // Sub32
    {"", "+"},      // Add64
    {"", "-"},      // Sub64
    {"ADD_S", ""},  // AddS
    {"ADD_D", ""},  // AddD
    {"SUB_S", ""},  // SubS
    {"SUB_D", ""},  // SubD
    {"MUL_S", ""},  // MulS
    {"MUL_D", ""},  // MulD
    {"DIV_S", ""},  // DivS
    {"DIV_D", ""},  // DivD
    {"", "&"},      // And
    {"", "|"},      // Or
    {"~", "|"},     // Nor
    {"", "^"},      // Xor
    {"S32", "<<"},  // Sll32
    {"", "<<"},     // Sll64
    {"S32", ">>"},  // Srl32
    {"", ">>"},     // Srl64
    {"S32", ">>"},  // Sra32
    {"", ">>"},     // Sra64
    {"", "=="},     // Eq
    {"", "!="},     // Ne
    {"", "<"},      // Lt
    {"", "<="},     // Le
    {"", ">"},      // Gt
    {"", ">="},     // Ge
    {"", "=="},     // EqS
    {"", "<"},      // LtS
    {"", "<="},     // LeS
    {"", "=="},     // EqD
    {"", "<"},      // LtD
    {"", "<="},     // LeD
    {"LD", ""},     // LoadD
    {"MEM_W", ""},  // LoadW
    {"MEM_WU", ""}, // LoadWU
    {"MEM_H", ""},  // LoadH
    {"MEM_HU", ""}, // LoadHU
    {"MEM_B", ""},  // LoadB
    {"MEM_BU", ""}, // LoadBU
    {"do_ldl", ""}, // LoadDL
    {"do_ldr", ""}, // LoadDR
    {"do_lwl", ""}, // LoadWL
    {"do_lwr", ""}, // LoadWR
    {"", ""},       // True
    {"", ""},       // False
}};

// Scratch text of the formatter, per thread and reused from call to call.
struct Scratch {
    std::string operand;
    std::string first;
    std::string second;
    std::string output;
    std::string expression;
    std::string reloc;
};

Scratch& scratch() {
    thread_local Scratch buffers;
    return buffers;
}

// Formats into the thread's line buffer and writes it to the stream in one piece.
template <typename... Args>
void emit(std::ostream& output, fmt::format_string<Args...> format, Args&&... args) {
    thread_local fmt::memory_buffer line;
    line.clear();
    fmt::format_to(std::back_inserter(line), format, std::forward<Args>(args)...);
    output.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void append_gpr(std::string& out, std::uint32_t reg) {
    if (reg == 0) {
        out += '0';
    } else {
        fmt::format_to(std::back_inserter(out), "ctx->r{}", reg);
    }
}

std::string gpr_text(std::uint32_t reg) {
    std::string text;
    append_gpr(text, reg);
    return text;
}

bool writes_zero_register(OperandKind kind, const InstructionFields& fields) {
    return (kind == OperandKind::Rd && fields.rd == 0) || (kind == OperandKind::Rs && fields.rs == 0) ||
           (kind == OperandKind::Rt && fields.rt == 0);
}

void append_word_view(std::string& out, std::uint32_t reg) {
    if (reg % 2 == 0) {
        fmt::format_to(std::back_inserter(out), "ctx->f{}.u32l", reg);
    } else {
        fmt::format_to(std::back_inserter(out), "ctx->f_odd[({} - 1) * 2]", reg);
    }
}

} // namespace

void get_op_text(BinaryOpKind kind, std::string& function_name, std::string& infix) {
    const OpText& text = op_texts[static_cast<std::size_t>(kind)];
    function_name.assign(text.function_name);
    infix.assign(text.infix);
}

void CGenerator::format_reloc(const InstructionFields& fields, std::string& out) {
    const std::string_view prefix = fields.reloc_is_reference ? "REF_" : "";
    out.clear();
    switch (fields.reloc_kind) {
    case 5:
        fmt::format_to(std::back_inserter(out), "{}RELOC_HI16({}, {:#X})", prefix, fields.reloc_section,
                       fields.reloc_offset);
        break;
    case 6:
        fmt::format_to(std::back_inserter(out), "{}RELOC_LO16({}, {:#X})", prefix, fields.reloc_section,
                       fields.reloc_offset);
        break;
    default: throw std::runtime_error(fmt::format("Unexpected reloc type {}\n", fields.reloc_kind));
    }
}

void CGenerator::format_operand(OperandKind kind, UnaryOpKind transform, const InstructionFields& fields,
                                std::string& out) {
    std::string& x = scratch().operand;
    x.clear();
    const auto put = [&x]<typename... Args>(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(x), format, std::forward<Args>(args)...);
    };
    switch (kind) {
    case OperandKind::Rd: append_gpr(x, fields.rd); break;
    case OperandKind::Rs: append_gpr(x, fields.rs); break;
    case OperandKind::Rt: append_gpr(x, fields.rt); break;
    case OperandKind::Fd: put("ctx->f{}.fl", fields.fd); break;
    case OperandKind::Fs: put("ctx->f{}.fl", fields.fs); break;
    case OperandKind::Ft: put("ctx->f{}.fl", fields.ft); break;
    case OperandKind::FdDouble: put("ctx->f{}.d", fields.fd); break;
    case OperandKind::FsDouble: put("ctx->f{}.d", fields.fs); break;
    case OperandKind::FtDouble: put("ctx->f{}.d", fields.ft); break;
    case OperandKind::FdWord: append_word_view(x, fields.fd); break;
    case OperandKind::FsWord: append_word_view(x, fields.fs); break;
    case OperandKind::FtWord: append_word_view(x, fields.ft); break;
    case OperandKind::FdReserved:
    case OperandKind::FsReserved:
    case OperandKind::FtReserved: break;
    case OperandKind::FdDword: put("ctx->f{}.u64", fields.fd); break;
    case OperandKind::FsDword: put("ctx->f{}.u64", fields.fs); break;
    case OperandKind::FtDword: put("ctx->f{}.u64", fields.ft); break;
    case OperandKind::ImmU16:
        if (fields.reloc_kind != 0) {
            format_reloc(fields, scratch().reloc);
            x += scratch().reloc;
        } else {
            put("{:#X}", fields.immediate);
        }
        break;
    case OperandKind::ImmS16:
        if (fields.reloc_kind != 0) {
            format_reloc(fields, scratch().reloc);
            x += "(int16_t)";
            x += scratch().reloc;
        } else {
            put("{:#X}", static_cast<std::int16_t>(fields.immediate));
        }
        break;
    case OperandKind::Sa: put("{}", fields.sa); break;
    case OperandKind::Sa32: put("({} + 32)", fields.sa); break;
    case OperandKind::C1cs: x += "c1cs"; break;
    case OperandKind::Hi: x += "hi"; break;
    case OperandKind::Lo: x += "lo"; break;
    case OperandKind::Zero: x += "0"; break;
    }

    out.clear();
    const auto wrap = [&](std::string_view before, std::string_view after) {
        out += before;
        out += x;
        out += after;
    };
    switch (transform) {
    case UnaryOpKind::Plain:
    case UnaryOpKind::Unsigned64: out += x; break;
    case UnaryOpKind::S32: wrap("S32(", ")"); break;
    case UnaryOpKind::U32: wrap("U32(", ")"); break;
    case UnaryOpKind::Signed64: wrap("SIGNED(", ")"); break;
    case UnaryOpKind::UpperHalf: wrap("S32(", " << 16)"); break;
    case UnaryOpKind::ShiftMask5: wrap("(", " & 31)"); break;
    case UnaryOpKind::ShiftMask6: wrap("(", " & 63)"); break;
    case UnaryOpKind::WordToInt32: wrap("(int32_t)", ""); break;
    case UnaryOpKind::NegS:
    case UnaryOpKind::NegD: wrap("-", ""); break;
    case UnaryOpKind::AbsS: wrap("fabsf(", ")"); break;
    case UnaryOpKind::AbsD: wrap("fabs(", ")"); break;
    case UnaryOpKind::SqrtS: wrap("sqrtf(", ")"); break;
    case UnaryOpKind::SqrtD: wrap("sqrt(", ")"); break;
    case UnaryOpKind::CvtSW: wrap("CVT_S_W(", ")"); break;
    case UnaryOpKind::CvtWS: wrap("CVT_W_S(", ")"); break;
    case UnaryOpKind::CvtDW: wrap("CVT_D_W(", ")"); break;
    case UnaryOpKind::CvtWD: wrap("CVT_W_D(", ")"); break;
    case UnaryOpKind::CvtDS: wrap("CVT_D_S(", ")"); break;
    case UnaryOpKind::CvtSD: wrap("CVT_S_D(", ")"); break;
    case UnaryOpKind::CvtDL: wrap("CVT_D_L(", ")"); break;
    case UnaryOpKind::CvtLD: wrap("CVT_L_D(", ")"); break;
    case UnaryOpKind::CvtSL: wrap("CVT_S_L(", ")"); break;
    case UnaryOpKind::CvtLS: wrap("CVT_L_S(", ")"); break;
    case UnaryOpKind::TruncWS: wrap("TRUNC_W_S(", ")"); break;
    case UnaryOpKind::TruncWD: wrap("TRUNC_W_D(", ")"); break;
    case UnaryOpKind::TruncLS: wrap("TRUNC_L_S(", ")"); break;
    case UnaryOpKind::TruncLD: wrap("TRUNC_L_D(", ")"); break;
    // MENDED: round.w rounds halfway cases to even, as the FPU does, where lroundf rounds
    // them away from zero and gives 1 for 0.5.
    case UnaryOpKind::RoundWS: wrap("ROUND_W_S(", ")"); break;
    case UnaryOpKind::RoundWD: wrap("ROUND_W_D(", ")"); break;
    case UnaryOpKind::RoundLS: wrap("ROUND_L_S(", ")"); break;
    case UnaryOpKind::RoundLD: wrap("ROUND_L_D(", ")"); break;
    case UnaryOpKind::CeilWS: wrap("CEIL_W_S(", ")"); break;
    case UnaryOpKind::CeilWD: wrap("CEIL_W_D(", ")"); break;
    case UnaryOpKind::CeilLS: wrap("CEIL_L_S(", ")"); break;
    case UnaryOpKind::CeilLD: wrap("CEIL_L_D(", ")"); break;
    case UnaryOpKind::FloorWS: wrap("FLOOR_W_S(", ")"); break;
    case UnaryOpKind::FloorWD: wrap("FLOOR_W_D(", ")"); break;
    case UnaryOpKind::FloorLS: wrap("FLOOR_L_S(", ")"); break;
    case UnaryOpKind::FloorLD: wrap("FLOOR_L_D(", ")"); break;
    }
}

void CGenerator::format_binary_expr(BinaryOpKind kind, const BinaryOperands& operands, const InstructionFields& fields,
                                    const std::string& output_text, std::string& out) {
    Scratch& buffers = scratch();
    format_operand(operands.operands[0], operands.transforms[0], fields, buffers.first);
    format_operand(operands.operands[1], operands.transforms[1], fields, buffers.second);
    const std::string& a = buffers.first;
    const std::string& b = buffers.second;
    const OpText& text = op_texts[static_cast<std::size_t>(kind)];
    const bool second_is_zero =
        operands.operands[1] == OperandKind::Zero && operands.transforms[1] == UnaryOpKind::Plain;
    out.clear();
    const auto put = [&out]<typename... Args>(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
    };
    if (kind == BinaryOpKind::Eq && second_is_zero) {
        put("!{}", a);
    } else if (kind == BinaryOpKind::Ne && second_is_zero) {
        out += a;
    } else if (kind == BinaryOpKind::Lt && !second_is_zero) {
        put("{} {} {} ? 1 : 0", a, text.infix, b);
    } else if (kind == BinaryOpKind::LoadDL || kind == BinaryOpKind::LoadDR || kind == BinaryOpKind::LoadWL ||
               kind == BinaryOpKind::LoadWR) {
        put("{}(rdram, {}, {}, {})", text.function_name, output_text, a, b);
    } else if (text.function_name.empty() && text.infix.empty()) {
        out += kind == BinaryOpKind::True ? "1" : "0";
    } else if (text.function_name.empty()) {
        put("{} {} {}", a, text.infix, b);
    } else if (!text.infix.empty()) {
        put("{}({} {} {})", text.function_name, a, text.infix, b);
    } else {
        put("{}({}, {})", text.function_name, a, b);
    }
}

void CGenerator::write(const std::string& text) {
    output_->write(text.data(), static_cast<std::streamsize>(text.size()));
}

void CGenerator::write_binary_op(const BinaryOp& op, const InstructionFields& fields) {
    // A write to r0 has no effect; "0 = ..." is not C either.
    if (writes_zero_register(op.output, fields)) {
        return;
    }
    Scratch& buffers = scratch();
    format_operand(op.output, UnaryOpKind::Plain, fields, buffers.output);
    const std::string output_text = buffers.output;
    format_binary_expr(op.kind, op.operands, fields, output_text, buffers.expression);
    emit(*output_, "{} = {};\n", output_text, buffers.expression);
}

void CGenerator::write_unary_op(const UnaryOp& op, const InstructionFields& fields) {
    if (writes_zero_register(op.output, fields)) {
        return;
    }
    Scratch& buffers = scratch();
    format_operand(op.output, UnaryOpKind::Plain, fields, buffers.output);
    const std::string output_text = buffers.output;
    format_operand(op.input, op.operation, fields, buffers.expression);
    emit(*output_, "{} = {};\n", output_text, buffers.expression);
}

void CGenerator::write_store_op(const StoreOp& op, const InstructionFields& fields) {
    Scratch& buffers = scratch();
    std::string& base = buffers.first;
    std::string& offset = buffers.second;
    std::string& value = buffers.output;
    format_operand(OperandKind::Rs, UnaryOpKind::Plain, fields, base);
    format_operand(OperandKind::ImmS16, UnaryOpKind::Plain, fields, offset);
    format_operand(op.value, UnaryOpKind::Plain, fields, value);
    switch (op.kind) {
    case StoreOpKind::SD:
    case StoreOpKind::SDC1: emit(*output_, "{}({}, {}, {});\n", "SD", value, offset, base); break;
    case StoreOpKind::SDL:
    case StoreOpKind::SDR:
    case StoreOpKind::SWL:
    case StoreOpKind::SWR: {
        const std::string_view helper = op.kind == StoreOpKind::SDL   ? "do_sdl"
                                        : op.kind == StoreOpKind::SDR ? "do_sdr"
                                        : op.kind == StoreOpKind::SWL ? "do_swl"
                                                                      : "do_swr";
        emit(*output_, "{}(rdram, {}, {}, {});\n", helper, offset, base, value);
        break;
    }
    case StoreOpKind::SW:
    case StoreOpKind::SWC1: emit(*output_, "{}({}, {}) = {};\n", "MEM_W", offset, base, value); break;
    case StoreOpKind::SH: emit(*output_, "{}({}, {}) = {};\n", "MEM_H", offset, base, value); break;
    case StoreOpKind::SB: emit(*output_, "{}({}, {}) = {};\n", "MEM_B", offset, base, value); break;
    default: throw std::runtime_error("Unhandled store op");
    }
}

void CGenerator::begin_function(const std::string& name, std::size_t /*function_index*/) {
    emit(*output_,
         "TRELIC_FUNC void {}(uint8_t* rdram, trelic_context* ctx) {{\n"
         "    uint64_t hi = 0, lo = 0, result = 0;\n"
         "    int c1cs = 0;\n",
         name);
}

void CGenerator::end_function() {
    write(";}\n");
}

void CGenerator::call_by_lookup(std::uint32_t vram) {
    emit(*output_, "LOOKUP_FUNC(0x{:08X})(rdram, ctx);\n", vram);
}

void CGenerator::call_by_register(std::uint32_t reg) {
    emit(*output_, "LOOKUP_FUNC({})(rdram, ctx);\n", gpr_text(reg));
}

void CGenerator::call_reference_symbol(const Context& context, std::uint16_t section_index, std::size_t symbol_index,
                                       std::uint32_t /*target_section_offset*/) {
    // The C text names the callee, so a call whose symbol the tables lack cannot be written.
    const std::size_t table_size = section_index == section_index_import  ? context.import_symbols.size()
                                   : section_index == section_index_event ? context.event_symbols.size()
                                                                          : context.reference_symbols.size();
    if (symbol_index >= table_size) {
        throw std::runtime_error(
            fmt::format("Call of symbol {} of section {}, which does not exist\n", symbol_index, section_index));
    }
    const std::string& name = section_index == section_index_import  ? context.import_symbols[symbol_index].base.name
                              : section_index == section_index_event ? context.event_symbols[symbol_index].name
                                                                     : context.reference_symbols[symbol_index].name;
    emit(*output_, "{}(rdram, ctx);\n", name);
}

void CGenerator::call_function(const Context& context, std::size_t function_index) {
    emit(*output_, "{}(rdram, ctx);\n", context.functions[function_index].name);
}

void CGenerator::call_named_function(const std::string& name) {
    emit(*output_, "{}(rdram, ctx);\n", name);
}

void CGenerator::write_goto(const std::string& label) {
    emit(*output_, "    goto {};\n", label);
}

void CGenerator::write_label(const std::string& label) {
    emit(*output_, "{}:\n", label);
}

void CGenerator::declare_jump_table_addend(const JumpTable& table, std::uint32_t reg) {
    // Declared apart from its value: a goto may jump past the declaration, which C++ allows
    // only for a variable without an initialiser.
    emit(*output_, "gpr jr_addend_{0:08X}; jr_addend_{0:08X} = {1};\n", table.jr_vram, gpr_text(reg));
}

void CGenerator::open_branch(const BranchOp& op, const InstructionFields& fields) {
    Scratch& buffers = scratch();
    format_binary_expr(op.comparison, op.operands, fields, std::string(), buffers.expression);
    emit(*output_, "if ({}) {{\n", buffers.expression);
}

void CGenerator::close_branch() {
    write("}\n");
}

void CGenerator::open_switch(const Context& /*context*/, const JumpTable& table, std::uint32_t /*reg*/) {
    // An offset between entries would be an unaligned load on the processor: it must not
    // dispatch to the entry below it.
    emit(*output_, "if (jr_addend_{0:08X} & 3) switch_error(__func__, 0x{0:08X}, 0x{1:08X});\n    ", table.jr_vram,
         table.vram);
    emit(*output_, "switch (jr_addend_{:08X} >> 2) {{\n", table.jr_vram);
}

void CGenerator::write_switch_case(std::uint32_t case_index, const std::string& label) {
    emit(*output_, "case {}: goto {}; break;\n", case_index, label);
}

void CGenerator::write_switch_error(std::uint32_t vram, std::uint32_t table_vram) {
    emit(*output_, "default: switch_error(__func__, 0x{:08X}, 0x{:08X});\n", vram, table_vram);
}

void CGenerator::close_switch() {
    write("}\n");
}

void CGenerator::write_return(const Context& context, std::size_t /*function_index*/) {
    if (context.trace_output) {
        write("TRACE_RETURN()\n    ");
    }
    write("return;\n");
}

void CGenerator::write_fr_check(std::uint32_t fpr) {
    emit(*output_, "CHECK_FR(ctx, {});\n    ", fpr);
}

void CGenerator::write_nan_check(std::uint32_t fpr, bool is_double) {
    emit(*output_, "NAN_CHECK(ctx->f{}.{}); ", fpr, is_double ? "d" : "fl");
}

void CGenerator::read_cop0_status(std::uint32_t rt) {
    if (rt == 0) {
        return;
    }
    emit(*output_, "{} = cop0_status_read(ctx);\n", gpr_text(rt));
}

void CGenerator::write_cop0_status(std::uint32_t rt) {
    emit(*output_, "cop0_status_write(ctx, {});", gpr_text(rt));
}

void CGenerator::read_fpu_control(std::uint32_t rt) {
    if (rt == 0) {
        return;
    }
    emit(*output_, "{} = get_cop1_cs();\n", gpr_text(rt));
}

void CGenerator::write_fpu_control(std::uint32_t rt) {
    emit(*output_, "set_cop1_cs({});\n", gpr_text(rt));
}

void CGenerator::write_mul_div(Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) {
    const std::string a = gpr_text(rs);
    const std::string b = gpr_text(rt);
    using Id = Decoder::InstructionId;
    switch (id) {
    case Id::Mult:
        emit(*output_, "result = S64(S32({})) * S64(S32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a, b);
        break;
    case Id::Multu:
        emit(*output_, "result = U64(U32({})) * U64(U32({})); lo = S32(result >> 0); hi = S32(result >> 32);\n", a, b);
        break;
    case Id::Dmult: emit(*output_, "DMULT({}, {});\n", a, b); break;
    case Id::Dmultu: emit(*output_, "DMULTU({}, {});\n", a, b); break;
    // The runtime's divisions give the console's results for a zero divisor and for the most
    // negative value by -1, where the host's / and % fault.
    case Id::Div: emit(*output_, "DIV({}, {});\n", a, b); break;
    case Id::Divu: emit(*output_, "DIVU({}, {});\n", a, b); break;
    case Id::Ddiv: emit(*output_, "DDIV({}, {});\n", a, b); break;
    case Id::Ddivu: emit(*output_, "DDIVU({}, {});\n", a, b); break;
    default: break;
    }
}

void CGenerator::write_syscall(std::uint32_t vram) {
    emit(*output_, "trelic_syscall_handler(rdram, ctx, 0x{:08X});\n", vram);
}

void CGenerator::write_break(std::uint32_t vram) {
    emit(*output_, "do_break({});\n", vram);
}

void CGenerator::write_pause_self() {
    write("pause_self(rdram);\n");
}

void CGenerator::write_trigger_event(std::uint32_t event_index) {
    emit(*output_, "trelic_trigger_event(rdram, ctx, base_event_index + {});\n", event_index);
}

void CGenerator::write_comment(const std::string& text) {
    emit(*output_, "// {}\n", text);
}

} // namespace TrelicGen
