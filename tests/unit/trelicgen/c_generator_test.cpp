// The C text back end: the text of each operand, transform and expression through the rows of
// the operation tables, the relocation macros, and the statement of every generator slot.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "trelicgen/c_generator.h"
#include "trelicgen/operation_tables.h"

namespace c_generator_test {
namespace {

using Id = TrelicGen::Decoder::InstructionId;
using TrelicGen::CGenerator;
using TrelicGen::InstructionFields;

// Each register number is stored under both its integer and its float name, because the MIPS
// encodings share the bits: rd with fs, rt with ft, sa with fd. With fields(2, 0, 4, 6) the AddS
// row therefore reads fs 2 and ft 4 and writes fd 6, giving ctx->f6.fl = ADD_S(ctx->f2.fl,
// ctx->f4.fl). A float case must pass its destination as sa, the fourth argument, not as rd.
InstructionFields fields(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt, std::uint32_t sa = 0,
                         std::uint16_t immediate = 0) {
    InstructionFields f;
    f.rd = rd;
    f.rs = rs;
    f.rt = rt;
    f.sa = sa;
    f.fd = sa;
    f.fs = rd;
    f.ft = rt;
    f.fpu_control_reg = rd;
    f.immediate = immediate;
    return f;
}

// Takes the fields by value and returns the changed copy, so it can wrap a fields() call inside a
// table row. In the expected texts kind 5 comes out as the HI16 macro and kind 6 as LO16, the
// section and offset as (3, 0X120), and a set reference flag as the REF_ prefix.
InstructionFields relocated(InstructionFields f, std::uint8_t kind, bool reference) {
    f.reloc_kind = kind;
    f.reloc_section = 3;
    f.reloc_offset = 0x120;
    f.reloc_is_reference = reference;
    return f;
}

// The statement the back end writes for an instruction of one of the four tables.
std::string statement(Id id, const InstructionFields& f) {
    // A new stream and generator for each call keep one case's text out of the next.
    std::ostringstream out;
    CGenerator generator(out);
    // The tables are tried in a fixed order, and the first one that holds the id decides which
    // generator method runs.
    if (const auto binary = TrelicGen::binary_op_table.find(id); binary != TrelicGen::binary_op_table.end()) {
        generator.write_binary_op(binary->second, f);
    } else if (const auto unary = TrelicGen::unary_op_table.find(id); unary != TrelicGen::unary_op_table.end()) {
        generator.write_unary_op(unary->second, f);
    } else if (const auto branch = TrelicGen::branch_op_table.find(id); branch != TrelicGen::branch_op_table.end()) {
        // Only the opening line is written here, so a branch case expects text that ends in an
        // unclosed brace.
        generator.open_branch(branch->second, f);
    } else {
        // An id found in none of the tables makes at() throw std::out_of_range. That is a
        // logic_error, so the runtime_error handlers further down do not mistake it for a fault of
        // the generator.
        generator.write_store_op(TrelicGen::store_op_table.at(id), f);
    }
    return out.str();
}

// Compares whole statements, newline included, so a change in spacing or operand order fails as
// well. The rows pin rules that are easy to break: r0 reads as a literal 0, Sltiu sign-extends
// 0xFFFF to -0X1 while Ori keeps 0x8001 unsigned, and a variable shift takes its amount from rs
// and its value from rt.
TEST(CGenerator, TableRowsGiveTheirExpressions) {
    const struct {
        Id id;
        // For 32-bit word access to a float register the number's parity matters: Mtc1 to 4 writes
        // ctx->f4.u32l, while Mfc1 from 5 reads ctx->f_odd[(5 - 1) * 2]. Single-precision
        // arithmetic uses .fl for odd numbers too, as the MovS row shows.
        InstructionFields f;
        const char* text;
    } cases[] = {
        {Id::Addu, fields(2, 4, 5), "ctx->r2 = ADD32(ctx->r4, ctx->r5);\n"},
        {Id::Addu, fields(2, 4, 0), "ctx->r2 = ADD32(ctx->r4, 0);\n"},
        {Id::Sllv, fields(2, 5, 4), "ctx->r2 = S32(ctx->r4 << (ctx->r5 & 31));\n"},
        {Id::Srl, fields(2, 0, 4, 3), "ctx->r2 = S32(U32(ctx->r4) >> 3);\n"},
        {Id::Dsll32, fields(2, 0, 4, 3), "ctx->r2 = ctx->r4 << (3 + 32);\n"},
        {Id::Dsrav, fields(2, 5, 4), "ctx->r2 = SIGNED(ctx->r4) >> (ctx->r5 & 63);\n"},
        {Id::Slt, fields(2, 4, 5), "ctx->r2 = SIGNED(ctx->r4) < SIGNED(ctx->r5) ? 1 : 0;\n"},
        {Id::Sltiu, fields(0, 4, 2, 0, 0xFFFF), "ctx->r2 = ctx->r4 < -0X1 ? 1 : 0;\n"},
        {Id::Nor, fields(2, 4, 5), "ctx->r2 = ~(ctx->r4 | ctx->r5);\n"},
        {Id::Ori, fields(0, 4, 2, 0, 0x8001), "ctx->r2 = ctx->r4 | 0X8001;\n"},
        {Id::Bltz, fields(0, 4, 0), "if (SIGNED(ctx->r4) < 0) {\n"},
        {Id::Beq, fields(0, 4, 0), "if (ctx->r4 == 0) {\n"},
        {Id::Bc1f, fields(0, 0, 0), "if (!c1cs) {\n"},
        {Id::Bc1t, fields(0, 0, 0), "if (c1cs) {\n"},
        {Id::Lw, fields(0, 29, 2, 0, 0xFFF0), "ctx->r2 = MEM_W(ctx->r29, -0X10);\n"},
        {Id::Lbu, fields(0, 29, 2, 0, 0), "ctx->r2 = MEM_BU(ctx->r29, 0X0);\n"},
        {Id::Lwl, fields(0, 29, 4, 0, 0x10), "ctx->r4 = do_lwl(rdram, ctx->r4, ctx->r29, 0X10);\n"},
        {Id::Ld, fields(0, 29, 4, 0, 8), "ctx->r4 = LD(ctx->r29, 0X8);\n"},
        {Id::Lui, relocated(fields(0, 0, 4), 5, false), "ctx->r4 = S32(RELOC_HI16(3, 0X120) << 16);\n"},
        {Id::Addiu, relocated(fields(0, 4, 4), 6, false), "ctx->r4 = ADD32(ctx->r4, (int16_t)RELOC_LO16(3, 0X120));\n"},
        {Id::Lui, relocated(fields(0, 0, 4), 5, true), "ctx->r4 = S32(REF_RELOC_HI16(3, 0X120) << 16);\n"},
        {Id::Lw, relocated(fields(0, 4, 2), 6, true), "ctx->r2 = MEM_W(ctx->r4, (int16_t)REF_RELOC_LO16(3, 0X120));\n"},
        {Id::Mfc1, fields(5, 0, 2), "ctx->r2 = (int32_t)ctx->f_odd[(5 - 1) * 2];\n"},
        {Id::Mtc1, fields(4, 0, 2), "ctx->f4.u32l = ctx->r2;\n"},
        {Id::MovS, fields(5, 0, 0, 3), "ctx->f3.fl = ctx->f5.fl;\n"},
        {Id::CUnS, fields(2, 0, 4), "c1cs = 0;\n"},
        {Id::COltD, fields(2, 0, 4), "c1cs = ctx->f2.d < ctx->f4.d;\n"},
        {Id::AddS, fields(2, 0, 4, 6), "ctx->f6.fl = ADD_S(ctx->f2.fl, ctx->f4.fl);\n"},
        {Id::MulD, fields(2, 0, 4, 6), "ctx->f6.d = MUL_D(ctx->f2.d, ctx->f4.d);\n"},
        {Id::CvtSW, fields(3, 0, 0, 2), "ctx->f2.fl = CVT_S_W(ctx->f_odd[(3 - 1) * 2]);\n"},
        {Id::RoundWD, fields(4, 0, 0, 2), "ctx->f2.u32l = ROUND_W_D(ctx->f4.d);\n"},
        {Id::FloorWS, fields(4, 0, 0, 2), "ctx->f2.u32l = FLOOR_W_S(ctx->f4.fl);\n"},
        {Id::CvtLD, fields(4, 0, 0, 2), "ctx->f2.u64 = CVT_L_D(ctx->f4.d);\n"},
        {Id::Dmfc1, fields(4, 0, 2), "ctx->r2 = ctx->f4.u64;\n"},
        {Id::Mflo, fields(2, 0, 0), "ctx->r2 = lo;\n"},
        {Id::Sw, fields(0, 29, 4, 0, 8), "MEM_W(0X8, ctx->r29) = ctx->r4;\n"},
        {Id::Sb, fields(0, 29, 0, 0, 0xFFFF), "MEM_B(-0X1, ctx->r29) = 0;\n"},
        {Id::Sd, fields(0, 29, 4, 0, 8), "SD(ctx->r4, 0X8, ctx->r29);\n"},
        {Id::Swr, fields(0, 29, 4, 0, 8), "do_swr(rdram, 0X8, ctx->r29, ctx->r4);\n"},
        {Id::Sdc1, fields(0, 29, 2, 0, 8), "SD(ctx->f2.u64, 0X8, ctx->r29);\n"},
        {Id::Swc1, fields(0, 29, 3, 0, 8), "MEM_W(0X8, ctx->r29) = ctx->f_odd[(3 - 1) * 2];\n"},
        // A write to r0 has no effect, loads included.
        {Id::Addu, fields(0, 4, 5), ""},
        {Id::Lw, fields(0, 29, 0, 0, 4), ""},
    };
    for (const auto& item : cases) {
        // The ids are plain enumerators, so the expected text is what tells a failing row from the
        // others.
        SCOPED_TRACE(item.text);
        EXPECT_EQ(statement(item.id, item.f), item.text);
    }
}

// Calls the formatting helpers directly, then drives the generator into its exceptions and checks
// each message to the letter.
TEST(CGenerator, OperandsTransformsAndTheFaultsOfTheBackEnd) {
    // One string serves all the operand checks, so they also show that format_operand replaces the
    // old text instead of appending to it.
    std::string out;
    // With these arguments fs is 7 and fd is 9, so the register number in the result shows which
    // field was read.
    InstructionFields f = fields(7, 0, 0, 9);
    CGenerator::format_operand(TrelicGen::OperandKind::FdWord, TrelicGen::UnaryOpKind::Plain, f, out);
    EXPECT_EQ(out, "ctx->f_odd[(9 - 1) * 2]");
    // The string still holds the FdWord text at this point; the empty result shows that an operand
    // without text clears it.
    CGenerator::format_operand(TrelicGen::OperandKind::FsReserved, TrelicGen::UnaryOpKind::Plain, f, out);
    EXPECT_EQ(out, "");
    CGenerator::format_operand(TrelicGen::OperandKind::Rs, TrelicGen::UnaryOpKind::UpperHalf, fields(0, 6, 0), out);
    EXPECT_EQ(out, "S32(ctx->r6 << 16)");
    // The operand kind picks the register view and the transform only wraps it: Fs yields .fl even
    // inside CEIL_L_D.
    CGenerator::format_operand(TrelicGen::OperandKind::Fs, TrelicGen::UnaryOpKind::CeilLD, f, out);
    EXPECT_EQ(out, "CEIL_L_D(ctx->f7.fl)");

    // Both strings start out non-empty so that one left untouched by get_op_text would be noticed.
    std::string function_name = "x";
    std::string infix = "x";
    TrelicGen::get_op_text(TrelicGen::BinaryOpKind::Nor, function_name, infix);
    // Nor needs both parts, the prefix around the whole and the infix between the operands: ~(a |
    // b).
    EXPECT_EQ(function_name, "~");
    EXPECT_EQ(infix, "|");
    TrelicGen::get_op_text(TrelicGen::BinaryOpKind::True, function_name, infix);
    // Joining the two strings checks with one comparison that both are empty.
    EXPECT_EQ(function_name + infix, "");

    try {
        statement(Id::Addiu, relocated(fields(0, 4, 4), 4, false));
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass silently.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unexpected reloc type 4\n");
    }
    std::ostringstream stream;
    CGenerator generator(stream);
    try {
        // The number 10 is cast to the enum to get past the kinds the generator handles and reach
        // its final throw.
        generator.write_store_op(
            TrelicGen::StoreOp{static_cast<TrelicGen::StoreOpKind>(10), TrelicGen::OperandKind::Rt}, fields(0, 4, 5));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unhandled store op");
    }
    // The text names the callee: a base-program call without its symbol has no name to write.
    std::ostringstream calls;
    CGenerator call_generator(calls);
    // A default context holds no symbols, so looking up symbol 0 of section 1 must fail before a
    // name is written.
    TrelicGen::Context no_symbols;
    try {
        call_generator.call_reference_symbol(no_symbols, 1, 0, 0x40);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Call of symbol 0 of section 1, which does not exist\n");
    }
}

// Runs one generator through its statement methods in turn. Since they share a stream, each
// expectation covers just what was written since the previous take().
TEST(CGenerator, EverySlotWritesItsStatement) {
    TrelicGen::Context context;
    context.functions.resize(1);
    context.functions[0].name = "mod_func";
    // The section index of a call selects the list its name comes from: an ordinary section such
    // as 1 uses reference_symbols, and the two special indices use the import and event lists.
    context.reference_symbols.push_back({"base_func", 1, 0, true});
    context.event_symbols.push_back({"an_event", TrelicGen::section_index_event, 0, true});
    context.import_symbols.push_back({{"imported", TrelicGen::section_index_import, 0, true}, 0});
    TrelicGen::JumpTable table;
    table.vram = 0x80000040;
    // The address of the jr, not that of the table, becomes part of the variable name
    // jr_addend_80000010, which ties the declaration to its later switch.
    table.jr_vram = 0x80000010;

    std::ostringstream out;
    CGenerator g(out);
    // Returns the text and empties the stream. Dropping one call would push its text into the next
    // expectation.
    const auto take = [&out] {
        std::string text = out.str();
        out.str("");
        return text;
    };
    // The locals declared here are the ones other statements name without declaring them: c1cs in
    // compares, hi, lo and result in multiplications.
    g.begin_function("f", 0);
    EXPECT_EQ(take(), "TRELIC_FUNC void f(uint8_t* rdram, trelic_context* ctx) {\n"
                      "    uint64_t hi = 0, lo = 0, result = 0;\n"
                      "    int c1cs = 0;\n");
    // The semicolon before the brace gives a label at the very end of the body a statement to
    // belong to, which C required before C23.
    g.end_function();
    EXPECT_EQ(take(), ";}\n");
    g.call_by_lookup(0x80001234);
    EXPECT_EQ(take(), "LOOKUP_FUNC(0x80001234)(rdram, ctx);\n");
    g.call_by_register(0);
    EXPECT_EQ(take(), "LOOKUP_FUNC(0)(rdram, ctx);\n");
    g.call_by_register(25);
    EXPECT_EQ(take(), "LOOKUP_FUNC(ctx->r25)(rdram, ctx);\n");
    g.call_reference_symbol(context, 1, 0, 0);
    g.call_reference_symbol(context, TrelicGen::section_index_import, 0, 0);
    g.call_reference_symbol(context, TrelicGen::section_index_event, 0, 0);
    EXPECT_EQ(take(), "base_func(rdram, ctx);\nimported(rdram, ctx);\nan_event(rdram, ctx);\n");
    g.call_function(context, 0);
    g.call_named_function("static_0_80000040");
    EXPECT_EQ(take(), "mod_func(rdram, ctx);\nstatic_0_80000040(rdram, ctx);\n");
    g.write_goto("L_80000010");
    g.write_label("after_0");
    EXPECT_EQ(take(), "    goto L_80000010;\nafter_0:\n");
    // Register 0 has no variable of its own, so the addend is set to the literal 0.
    g.declare_jump_table_addend(table, 0);
    g.declare_jump_table_addend(table, 9);
    EXPECT_EQ(take(), "gpr jr_addend_80000010; jr_addend_80000010 = 0;\n"
                      "gpr jr_addend_80000010; jr_addend_80000010 = ctx->r9;\n");
    g.close_branch();
    // The switch reads the saved jr_addend variable; register 8 passed here does not show up in
    // the text. The addend is a byte offset into a table of four-byte words, so it is checked for
    // its low two bits and shifted right by two: an addend of 4 selects case 1.
    g.open_switch(context, table, 8);
    g.write_switch_case(0, "L_80000018");
    g.write_switch_case(1, "L_80000018");
    g.write_switch_error(0x80000010, 0x80000040);
    g.close_switch();
    EXPECT_EQ(take(), "}\nif (jr_addend_80000010 & 3) switch_error(__func__, 0x80000010, 0x80000040);\n"
                      "    switch (jr_addend_80000010 >> 2) {\ncase 0: goto L_80000018; break;\n"
                      "case 1: goto L_80000018; break;\n"
                      "default: switch_error(__func__, 0x80000010, 0x80000040);\n}\n");
    g.write_return(context, 0);
    // The flag is read at each write_return, so changing it between two calls on the same
    // generator is enough to get the traced form.
    context.trace_output = true;
    g.write_return(context, 0);
    EXPECT_EQ(take(), "return;\nTRACE_RETURN()\n    return;\n");
    g.write_fr_check(3);
    // The flag selects the double view (.d) or the single view (.fl). No newline follows, so the
    // checked statement continues on the same line.
    g.write_nan_check(4, true);
    g.write_nan_check(5, false);
    EXPECT_EQ(take(), "CHECK_FR(ctx, 3);\n    NAN_CHECK(ctx->f4.d); NAN_CHECK(ctx->f5.fl); ");
    g.read_cop0_status(8);
    g.write_cop0_status(0);
    // The status write leaves its line open; the comment lands behind it and ends the line.
    g.write_comment("next");
    EXPECT_EQ(take(), "ctx->r8 = cop0_status_read(ctx);\ncop0_status_write(ctx, 0);// next\n");
    g.read_fpu_control(2);
    g.write_fpu_control(0);
    EXPECT_EQ(take(), "ctx->r2 = get_cop1_cs();\nset_cop1_cs(0);\n");
    g.write_syscall(0x80000100);
    // The syscall address is written in hexadecimal but the break address in decimal: 0x80000104
    // is 2147483908.
    g.write_break(0x80000104);
    g.write_pause_self();
    g.write_trigger_event(7);
    EXPECT_EQ(take(), "trelic_syscall_handler(rdram, ctx, 0x80000100);\ndo_break(2147483908);\npause_self(rdram);\n"
                      "trelic_trigger_event(rdram, ctx, base_event_index + 7);\n");

    // The 32-bit products go through the 64-bit result and are split into lo and hi, each passed
    // through S32 even for the unsigned Multu. The other forms leave the work to a macro. Addu has
    // no such statement, so nothing is written for it.
    const struct {
        Id id;
        const char* text;
    } mul_div[] = {
        {Id::Mult, "result = S64(S32(0)) * S64(S32(ctx->r5)); lo = S32(result >> 0); hi = S32(result >> 32);\n"},
        {Id::Multu, "result = U64(U32(0)) * U64(U32(ctx->r5)); lo = S32(result >> 0); hi = S32(result >> 32);\n"},
        {Id::Dmult, "DMULT(0, ctx->r5);\n"},
        {Id::Dmultu, "DMULTU(0, ctx->r5);\n"},
        {Id::Div, "DIV(0, ctx->r5);\n"},
        {Id::Divu, "DIVU(0, ctx->r5);\n"},
        {Id::Ddiv, "DDIV(0, ctx->r5);\n"},
        {Id::Ddivu, "DDIVU(0, ctx->r5);\n"},
        {Id::Addu, ""},
    };
    for (const auto& item : mul_div) {
        g.write_mul_div(item.id, 0, 5);
        EXPECT_EQ(take(), item.text);
    }
}

} // namespace
} // namespace c_generator_test
