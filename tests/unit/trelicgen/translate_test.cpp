// The translation walk over small functions, seen through a generator that records every call:
// labels, delay slots, likely branches, the return points after calls, call-target resolution,
// jumps leaving the function, jump tables, relocations and the instructions that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "mips_function_builder.h"
#include "trelicgen/translate.h"

namespace translate_test {
namespace {

using namespace trelicgen_test;
using namespace trelicgen_test::reg;
using TrelicGen::InstructionFields;

// Every operation as one line; comments only by their address.
class RecordingGenerator final : public TrelicGen::Generator {
public:
    // The calls in the order the walk made them. Tests compare the whole list or a position in it,
    // so one more or one fewer generator call shifts what follows.
    std::vector<std::string> calls;
    // One entry per write_binary_op call, in step with the "binary" lines of calls. A delay slot
    // that is emitted twice also adds its fields twice.
    std::vector<InstructionFields> binary_fields;

    // The kind is recorded as its enumerator's number, so the expected strings depend on the order
    // of BinaryOpKind: "binary 0" is the 32-bit add that addiu and addu share, "binary 16" is sll,
    // and "if 22" and "if 23" are the comparisons of beq and bne. Moving an enumerator changes
    // these strings though the translation is unchanged.
    void write_binary_op(const TrelicGen::BinaryOp& op, const InstructionFields& fields) override {
        binary_fields.push_back(fields);
        add("binary " + std::to_string(static_cast<int>(op.kind)));
    }
    void write_unary_op(const TrelicGen::UnaryOp& op, const InstructionFields&) override {
        add("unary " + std::to_string(static_cast<int>(op.operation)));
    }
    void write_store_op(const TrelicGen::StoreOp& op, const InstructionFields&) override {
        add("store " + std::to_string(static_cast<int>(op.kind)));
    }
    void begin_function(const std::string& name, std::size_t index) override {
        add("begin " + name + " " + std::to_string(index));
    }
    void end_function() override { add("end"); }
    void call_by_lookup(std::uint32_t vram) override { add("lookup " + hex(vram)); }
    void call_by_register(std::uint32_t reg) override { add("call_register " + std::to_string(reg)); }
    // The numbers are written in decimal, unlike the addresses: an offset of 0x1230 appears as
    // 4656.
    void call_reference_symbol(const TrelicGen::Context&, std::uint16_t section, std::size_t symbol,
                               std::uint32_t offset) override {
        add("call_reference " + std::to_string(section) + " " + std::to_string(symbol) + " " + std::to_string(offset));
    }
    void call_function(const TrelicGen::Context& context, std::size_t index) override {
        add("call " + context.functions[index].name);
    }
    void call_named_function(const std::string& name) override { add("call_named " + name); }
    void write_goto(const std::string& label) override { add("goto " + label); }
    void write_label(const std::string& label) override { add("label " + label); }
    // The table is named here by the address of its jr, while open_switch names it by the address
    // of its entries. The two lines for one table therefore carry different addresses.
    void declare_jump_table_addend(const TrelicGen::JumpTable& table, std::uint32_t reg) override {
        add("addend " + hex(table.jr_vram) + " " + std::to_string(reg));
    }
    void open_branch(const TrelicGen::BranchOp& op, const InstructionFields&) override {
        add("if " + std::to_string(static_cast<int>(op.comparison)));
    }
    void close_branch() override { add("endif"); }
    void open_switch(const TrelicGen::Context&, const TrelicGen::JumpTable& table, std::uint32_t reg) override {
        add("switch " + hex(table.vram) + " " + std::to_string(reg));
    }
    void write_switch_case(std::uint32_t index, const std::string& label) override {
        add("case " + std::to_string(index) + " " + label);
    }
    void write_switch_error(std::uint32_t vram, std::uint32_t table) override {
        add("switch_error " + hex(vram) + " " + hex(table));
    }
    void close_switch() override { add("endswitch"); }
    void write_return(const TrelicGen::Context&, std::size_t) override { add("return"); }
    void write_fr_check(std::uint32_t fpr) override { add("fr " + std::to_string(fpr)); }
    void write_nan_check(std::uint32_t fpr, bool is_double) override {
        add("nan " + std::to_string(fpr) + (is_double ? " d" : " s"));
    }
    void read_cop0_status(std::uint32_t rt) override { add("mfc0 " + std::to_string(rt)); }
    void write_cop0_status(std::uint32_t rt) override { add("mtc0 " + std::to_string(rt)); }
    void read_fpu_control(std::uint32_t rt) override { add("cfc1 " + std::to_string(rt)); }
    void write_fpu_control(std::uint32_t rt) override { add("ctc1 " + std::to_string(rt)); }
    void write_mul_div(TrelicGen::Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) override {
        add("muldiv " + std::to_string(static_cast<int>(id)) + " " + std::to_string(rs) + " " + std::to_string(rt));
    }
    void write_syscall(std::uint32_t vram) override { add("syscall " + hex(vram)); }
    void write_break(std::uint32_t vram) override { add("break " + hex(vram)); }
    void write_pause_self() override { add("pause_self"); }
    void write_trigger_event(std::uint32_t index) override { add("trigger " + std::to_string(index)); }
    // The text begins with the address as "0x80000000: ...", so skipping two characters and
    // keeping eight leaves the bare digits. A text shorter than two characters would make substr
    // throw.
    void write_comment(const std::string& text) override { add("# " + text.substr(2, 8)); }

private:
    // Eight upper-case digits without a prefix, the same form that the labels use after "L_".
    // Eight digits and the terminator fit the 16 bytes.
    static std::string hex(std::uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }
    void add(std::string line) { calls.push_back(std::move(line)); }
};

// What one run left behind, copied out of the generator and the streams so that it outlives them.
struct Translation {
    bool ok = false;
    std::vector<std::string> calls;
    std::vector<InstructionFields> binary_fields;
    // What the walk itself wrote to the output stream. The recorder never touches that stream, so
    // generator output is missing here and just the walk's own layout, trace macros and the like
    // remain.
    std::string text;
    std::string out;
    std::string err;
    // One list for each section of the context, holding the addresses of call targets for which a
    // static name had to be made up.
    std::vector<std::vector<std::uint32_t>> static_functions;
};

// Runs one function through a fresh recorder and gathers the result, the calls and both output
// streams. The walk reports some things on stdout and others on stderr, so the two are kept apart.
Translation translate(const TrelicGen::Context& context, std::size_t function_index, bool mark_reference = true) {
    Translation result;
    RecordingGenerator generator;
    std::ostringstream text;
    // The lists are indexed by section, so there has to be one for each section before the walk
    // starts.
    result.static_functions.resize(context.sections.size());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.ok = TrelicGen::translate_function(generator, context, function_index, text, result.static_functions,
                                              mark_reference);
    // Text still held in the stdio buffer has to be written out before the capture is read, or it
    // would be missing from out.
    std::fflush(stdout);
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    result.calls = generator.calls;
    result.binary_fields = generator.binary_fields;
    result.text = text.str();
    return result;
}

using Calls = std::vector<std::string>;

// Section 0 at 0x80000000, 0x100 bytes.
ContextBuilder one_section() {
    ContextBuilder builder;
    // With the third argument left out the section counts as one that can move. The relocation
    // test depends on this: its section added the same way keeps its relocation, while the one
    // added with false does not.
    builder.add_section(0x80000000, 0x100);
    return builder;
}

TEST(Translate, FunctionsWithoutWordsOrWithAnEmptyBody) {
    ContextBuilder builder = one_section();
    builder.add_function("none", 0, 0x80000000, {});
    const std::size_t empty = builder.add_function("empty", 0, 0x80000010, {jr(ra), nop});
    // The two words stay in place but are not walked: the expected calls go straight from begin to
    // end. The hook at -1, which normally follows the trace line, is dropped as well.
    builder.context.functions[empty].empty_body = true;
    builder.context.functions[empty].inserted_text[-1] = "HOOK();";
    // Without words there is nothing to run: refused, not a function that only returns.
    Translation none = translate(builder.context, 0);
    // The refusal comes after begin_function, so a failed translation can still have made calls.
    // Callers have to judge by the result and not by whether something was emitted.
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.calls, (Calls{"begin none 0"}));
    EXPECT_EQ(none.err, "Function none at 0x80000000 has no code (0 bytes)\n");

    // Switched on between the two runs, so the trace line belongs to the second one alone.
    builder.context.trace_output = true;
    const Translation body = translate(builder.context, empty);
    EXPECT_TRUE(body.ok);
    EXPECT_EQ(body.calls, (Calls{"begin empty 1", "end"}));
    EXPECT_EQ(body.text, "    TRACE_ENTRY()\n");
}

TEST(Translate, ALikelyBranchRunsItsDelaySlotOnlyWhenTaken) {
    ContextBuilder builder = one_section();
    // The branch offset counts words from the delay slot: 0x80000004 + 2 * 4 = 0x8000000C, the jr.
    builder.add_function("f", 0, 0x80000000, {beql(a0, a1, 2), addiu(t0, t0, 1), addiu(t1, t1, 1), jr(ra), nop});
    const Translation t = translate(builder.context, 0);
    ASSERT_TRUE(t.ok) << t.err;
    // The slot is emitted twice. The copy inside the if belongs to the taken path; the one at its
    // own address is there for code that reaches 0x80000004 directly. The untaken path must pass
    // over that second copy, which is what goto skip_0 does; without it the slot would run
    // although the branch was not taken. The jr shows the same doubling: its nop appears before
    // the return and again after it.
    EXPECT_EQ(t.calls, (Calls{"begin f 0", "# 80000000", "if 22", "# 80000004", "binary 0", "goto L_8000000C", "endif",
                              "goto skip_0", "# 80000004", "binary 0", "label skip_0", "# 80000008", "binary 0",
                              "label L_8000000C", "# 8000000C", "# 80000010", "return", "# 80000010", "end"}));
    // The text back end's layout: each comment indented, the nop a bare newline.
    EXPECT_NE(t.text.find("    \n"), std::string::npos);
}

TEST(Translate, TheReturnPointOfACallSkipsTheDelaySlotCopy) {
    ContextBuilder builder = one_section();
    // The call returns to 0x80000008, behind its delay slot. The slot's addiu has already run
    // before the call, so falling into the copy at 0x80000004 would add 1 to a0 a second time;
    // goto after_0 prevents that.
    builder.add_function("caller", 0, 0x80000000, {jal(0x80000020), addiu(a0, a0, 1), jr(ra), nop});
    builder.add_function("callee", 0, 0x80000020, {jr(ra), nop});
    const Translation t = translate(builder.context, 0);
    ASSERT_TRUE(t.ok) << t.err;
    EXPECT_EQ(t.calls, (Calls{"begin caller 0", "# 80000000", "# 80000004", "binary 0", "call callee", "goto after_0",
                              "# 80000004", "binary 0", "label after_0", "# 80000008", "# 8000000C", "return",
                              "# 8000000C", "end"}));
}

TEST(Translate, CallTargetsResolveByAddressRelocationAndContextFlags) {
    // One way of writing the jal and what it must resolve to. Without a relocation the target
    // address decides; with one, the relocation's section, symbol and offset decide and the
    // address in the word is not used.
    struct Case {
        const char* name;
        std::uint32_t target;
        std::optional<TrelicGen::Reloc> reloc;
        bool lookup_every_call = false;
        bool accept_addends = true;
        bool ok = true;
        std::string call;
        std::string err;
    };
    // Builds a relocation on the jal itself, which is the caller's first word, hence the fixed
    // address. Type 4 is the 26-bit jump form that fits a jal; type 5 is a high half and is
    // refused.
    const auto reference = [](std::uint16_t section, std::uint8_t type, std::uint32_t symbol, std::uint32_t offset) {
        TrelicGen::Reloc reloc;
        reloc.address = 0x80000000;
        reloc.target_section = section;
        reloc.type = type;
        reloc.symbol_index = symbol;
        reloc.target_section_offset = offset;
        reloc.reference_symbol = true;
        return reloc;
    };
    // A target inside the caller's own section that matches no function still succeeds, under a
    // name made of the section and the address: static_0_80000040. Outside that section a single
    // match in a fixed section is called directly, two matches leave the choice to the run-time
    // lookup, and a match in a section that can move is no match, because its address says nothing
    // about where the function will be loaded.
    const std::vector<Case> cases = {
        {"a function of the section", 0x80000020, std::nullopt, false, true, true, "call callee", ""},
        {"no function in the own section", 0x80000040, std::nullopt, false, true, true, "call_named static_0_80000040",
         ""},
        {"two candidates in fixed sections", 0x80500000, std::nullopt, false, true, true, "lookup 80500000",
         "[Info] Ambiguous jal target 0x80500000 in function caller, falling back to function lookup\n"},
        {"one candidate in a fixed section", 0x80510000, std::nullopt, false, true, true, "call fixed_one", ""},
        {"only a relocatable section's function", 0x80600000, std::nullopt, false, true, false, "",
         "No function found for jal target: 0x80600000\n"},
        {"every call looked up", 0x80000020, std::nullopt, true, true, true, "lookup 80000020", ""},
        {"an event of the code", 0x80000000, reference(TrelicGen::section_index_event, 4, 3, 0), false, true, true,
         "trigger 3", ""},
        {"an import", 0x80000000, reference(TrelicGen::section_index_import, 4, 0, 0), false, true, true,
         "call_reference 65533 0 0", ""},
        {"an import with an addend", 0x80000000, reference(TrelicGen::section_index_import, 4, 0, 8), false, false,
         false, "", "Function caller uses a MIPS_R_26 addend, which is not supported yet\n"},
        {"a high half on a jal", 0x80000000, reference(TrelicGen::section_index_import, 5, 0, 0), false, true, false,
         "", "Unsupported reloc type 5 on jal instruction in caller\n"},
        // A symbol file names a game function by its section and offset, not by a symbol: the
        // loader's context has no reference-symbol table, and the call is keyed by the offset.
        {"a game function by section and offset", 0x80000000, reference(2, 4, 0, 0x1230), false, true, true,
         "call_reference 2 0 4656", ""},
        {"an import the code does not have", 0x80000000, reference(TrelicGen::section_index_import, 4, 1, 0), false,
         true, false, "", "Function caller calls symbol 1 of section 65533, which does not exist\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Built anew for each row, because the flags and the relocation are stored in the context
        // and would otherwise carry over to the next row.
        ContextBuilder builder = one_section();
        // Sections 1 and 2 share one address on purpose: fixed_a and fixed_b then both answer to
        // 0x80500000, which makes that target ambiguous.
        builder.add_section(0x80500000, 0x100, false);
        builder.add_section(0x80500000, 0x100, false);
        builder.add_section(0x80600000, 0x100, true);
        builder.add_function("caller", 0, 0x80000000, {jal(item.target), nop, jr(ra), nop});
        builder.add_function("callee", 0, 0x80000020, {jr(ra), nop});
        builder.add_function("fixed_a", 1, 0x80500000, {jr(ra), nop});
        builder.add_function("fixed_b", 2, 0x80500000, {jr(ra), nop});
        // This address is beyond the 0x100 bytes of section 1. The call still resolves, so the
        // match is made on the function's address and not on the section's range.
        builder.add_function("fixed_one", 1, 0x80510000, {jr(ra), nop});
        builder.add_function("moving", 3, 0x80600000, {jr(ra), nop});
        builder.context.add_dependency("dep");
        // The single import symbol gets index 0, so the row that asks for symbol 1 names one that
        // does not exist.
        builder.context.add_import_symbol("imported", 0);
        builder.context.lookup_every_call = item.lookup_every_call;
        builder.context.accept_call_addends = item.accept_addends;
        if (item.reloc) {
            builder.context.sections[0].relocs.push_back(*item.reloc);
        }
        const Translation t = translate(builder.context, 0);
        EXPECT_EQ(t.ok, item.ok);
        // Just the beginning is compared, because a failure appends the "Error in trelicing" line
        // checked below. An empty expectation compares two empty strings and so places no
        // condition on stderr.
        EXPECT_EQ(t.err.substr(0, item.err.size()), item.err);
        if (item.ok) {
            // Entries 0 to 2 are begin, the comment of the jal and the comment of the nop in its
            // slot. The call is therefore entry 3 and the jump to its return point entry 4; the
            // assertion keeps both accesses within the list.
            ASSERT_GE(t.calls.size(), 5U);
            EXPECT_EQ(t.calls[3], item.call);
            EXPECT_EQ(t.calls[4], "goto after_0");
        } else {
            EXPECT_NE(t.err.find("Error in trelicing caller, clearing output file\n"), std::string::npos);
            // The target is resolved before the delay slot is emitted: a failure leaves the
            // comment of the jal as the last call.
            EXPECT_EQ(t.calls.back(), "# 80000000");
        }
        if (item.call == "call_named static_0_80000040") {
            // The made-up name is not enough: the address also has to be reported in the list of
            // the section it lies in, here section 0.
            EXPECT_EQ(t.static_functions[0], std::vector<std::uint32_t>{0x80000040});
        }
    }
}

TEST(Translate, JumpsAndBranchesThatLeaveTheFunction) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
        bool ok;
        Calls calls;
        std::string out;
        std::string err;
    };
    // Branch targets count from the delay slot: the bne reaches 0x80000004 + 7 * 4 = 0x80000020,
    // the bgezal 0x80000008 + 6 * 4 = 0x80000020, the beq 0x80000004 + 100 * 4 = 0x80000194. A
    // jump to another function becomes a call followed by a return, since j leaves ra alone and
    // the callee's return would go straight to the caller of f. A j to no known function is an
    // error, while a branch to none just draws a warning and keeps its goto.
    const std::vector<Case> cases = {
        {"j to itself",
         {j(0x80000000), addiu(t0, t0, 1)},
         true,
         {"begin f 0", "label L_80000000", "# 80000000", "pause_self", "# 80000004", "binary 0", "end"},
         "",
         ""},
        {"j to another function",
         {j(0x80000020), addiu(t0, t0, 1)},
         true,
         {"begin f 0", "# 80000000", "# 80000004", "binary 0", "call callee", "return", "# 80000004", "binary 0",
          "end"},
         "[Info] Tail call in f to 0x80000020\n",
         ""},
        {"j nowhere",
         {j(0x80700000), nop},
         false,
         {"begin f 0", "# 80000000"},
         "",
         "Unhandled branch in f at 0x80000000 to 0x80700000\n"},
        {"a branch to another function",
         {bne(a0, zero, 7), addiu(t0, t0, 1)},
         true,
         {"begin f 0", "# 80000000", "if 23", "# 80000004", "binary 0", "call callee", "return", "endif", "# 80000004",
          "binary 0", "end"},
         "Tail call in f to 0x80000020\n",
         ""},
        {"jr through another register",
         {jr(t0), addiu(t1, t1, 1)},
         true,
         {"begin f 0", "# 80000000", "# 80000004", "binary 0", "call_register 8", "return", "# 80000004", "binary 0",
          "end"},
         "[Info] Indirect tail call in f\n",
         ""},
        {"jalr with a link register other than ra",
         {jalr(a1, t0), nop},
         false,
         {"begin f 0", "# 80000000"},
         "",
         "Invalid return address reg for jalr: f5\n"},
        {"a branch-and-link as the last instruction",
         {nop, bgezal(a0, 6)},
         true,
         {"begin f 0", "# 80000000", "# 80000004", "if 27", "call callee", "goto after_0", "endif", "end"},
         "",
         ""},
        {"a branch outside to no function",
         {beq(a0, a1, 100), nop},
         true,
         {"begin f 0", "# 80000000", "if 22", "# 80000004", "goto L_80000194", "endif", "# 80000004", "end"},
         "",
         "[Warn] Function f is branching outside of the function (to 0x80000194)\n"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ContextBuilder builder = one_section();
        builder.add_function("f", 0, 0x80000000, item.words);
        // The target of the rows that leave f for a known function. f has at most two words here,
        // so 0x80000020 is well outside it.
        builder.add_function("callee", 0, 0x80000020, {jr(ra), nop});
        const Translation t = translate(builder.context, 0);
        EXPECT_EQ(t.ok, item.ok);
        // The whole sequence is compared, for failing rows too: they must stop right after the
        // comment of the jump, with nothing of its delay slot emitted.
        EXPECT_EQ(t.calls, item.calls);
        // Compared in full, unlike stderr. The tail-call notices go to stdout, whereas the warning
        // about a branch outside the function goes to stderr.
        EXPECT_EQ(t.out, item.out);
        EXPECT_EQ(t.err.substr(0, item.err.size()), item.err);
    }
}

TEST(Translate, AJumpTableBecomesASwitchOverItsEntries) {
    // The dispatch code loads from 0x80000000 + 4 * a0 + 0x40, so its table begins at 0x80000040.
    // That is behind the function's twelve words, which end at 0x80000030, but still within the
    // section.
    ContextBuilder builder = one_section();
    builder.add_function("dispatch", 0, 0x80000000,
                         {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t0, 0x40, t0), jr(t0), nop,
                          addiu(v0, zero, 1), jr(ra), nop, addiu(v0, zero, 2), jr(ra), nop});
    // Entries: case 0 and 2 at 0x80000018, case 1 at 0x80000024; the next word is no target.
    builder.put_word(0x80000040, 0x80000018);
    builder.put_word(0x80000044, 0x80000024);
    builder.put_word(0x80000048, 0x80000018);
    // Nothing in the code gives the table's length; it ends at the first word that is not a target
    // within the function. Three entries come before this one, which gives cases 0 to 2.
    builder.put_word(0x8000004C, 0x12345678);
    const Translation t = translate(builder.context, 0);
    ASSERT_TRUE(t.ok) << t.err << t.out;
    // The addend is declared just before the addu that merges it into the address: register 9 is
    // t1, the index already multiplied by 4. The switch replaces the jr, after its delay slot, and
    // names register 8, the one jumped through. Cases 0 and 2 share a target, yet its label is
    // emitted once. Values outside the table end in switch_error, which carries the address of the
    // jr and that of the table.
    EXPECT_EQ(t.calls, (Calls{"begin dispatch 0",
                              "# 80000000",
                              "unary 5",
                              "# 80000004",
                              "binary 16",
                              "# 80000008",
                              "addend 80000010 9",
                              "binary 0",
                              "# 8000000C",
                              "binary 0",
                              "# 80000010",
                              "# 80000014",
                              "switch 80000040 8",
                              "case 0 L_80000018",
                              "case 1 L_80000024",
                              "case 2 L_80000018",
                              "switch_error 80000010 80000040",
                              "endswitch",
                              "# 80000014",
                              "label L_80000018",
                              "# 80000018",
                              "binary 0",
                              "# 8000001C",
                              "# 80000020",
                              "return",
                              "# 80000020",
                              "label L_80000024",
                              "# 80000024",
                              "binary 0",
                              "# 80000028",
                              "# 8000002C",
                              "return",
                              "# 8000002C",
                              "end"}));
    // The table's load became an addiu of the base and the low half.
    ASSERT_EQ(t.binary_fields.size(), 5U);
    // Entry 2 is the former load: sll and addu come before it, while lui is a unary operation and
    // is not in this list. With the load turned into an add, t0 holds the address of the entry and
    // not the target read from it.
    EXPECT_EQ(t.binary_fields[2].immediate, 0x40);
    EXPECT_EQ(t.binary_fields[2].rs, t0);
}

TEST(Translate, RelocationsReachTheImmediateFields) {
    // lui/addiu of a local section, a base section that never moves and one that does, and a
    // relocation whose address is not the instruction's.
    struct Case {
        // The kind, section and reference flag at the end are what the instruction's fields must
        // show after the walk.
        const char* name;
        TrelicGen::Reloc reloc;
        bool always_relocatable;
        std::uint8_t kind;
        std::uint16_t section;
        bool reference;
    };
    // Type 6 is a low half, the form that fits an addiu. The offset 0x120 equals the immediate of
    // the instruction under test, so the relocation and the word agree.
    const auto make = [](std::uint32_t address, std::uint16_t section, bool reference) {
        TrelicGen::Reloc reloc;
        reloc.address = address;
        reloc.type = 6;
        reloc.target_section = section;
        reloc.target_section_offset = 0x120;
        reloc.reference_symbol = reference;
        return reloc;
    };
    // A relocation is carried into the fields just when its target can move. For a fixed section
    // the kind stays 0 and the immediate is used as it stands, unless base sections are declared
    // always relocatable, which brings back kind 6 even for base section 0. The last row's
    // relocation is for 0x80000004, so the addiu at 0x80000000 must not pick it up.
    const std::vector<Case> cases = {
        {"local, redirected", make(0x80000000, 1, false), false, 6, 7, false},
        {"fixed local section", make(0x80000000, 2, false), false, 0, 2, false},
        {"base section that never moves", make(0x80000000, 0, true), false, 0, 0, false},
        {"always relocatable base sections", make(0x80000000, 0, true), true, 6, 0, true},
        {"moving base section, redirected", make(0x80000000, 1, true), false, 6, 7, true},
        {"another address", make(0x80000004, 1, false), false, 0, 0, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ContextBuilder builder = one_section();
        builder.add_section(0x80400000, 0x100);
        builder.add_section(0x80500000, 0x100, false);
        // The last member tells whether the base section can move: section 0 cannot, section 1
        // can.
        builder.context.reference_sections = {{0x1000, 0, 0, false}, {0x2000, 0, 0, true}};
        builder.context.reference_sections_always_relocatable = item.always_relocatable;
        // The one entry serves two rows: section 1 becomes 7 both as a local section and as a base
        // section.
        builder.context.section_redirects[1] = 7;
        builder.context.sections[0].relocs.push_back(item.reloc);
        builder.add_function("f", 0, 0x80000000, {addiu(a0, a0, 0x120), jr(ra), nop});
        const Translation t = translate(builder.context, 0);
        ASSERT_TRUE(t.ok) << t.err;
        // The addiu is the one binary operation of the function; the jr and the nop add no fields.
        ASSERT_EQ(t.binary_fields.size(), 1U);
        EXPECT_EQ(t.binary_fields[0].reloc_kind, item.kind);
        // Section and offset are compared just for a relocation that was kept. With kind 0 the
        // section in the row is not looked at.
        if (item.kind != 0) {
            EXPECT_EQ(t.binary_fields[0].reloc_section, item.section);
            EXPECT_EQ(t.binary_fields[0].reloc_offset, 0x120U);
        }
        EXPECT_EQ(t.binary_fields[0].reloc_is_reference, item.reference);
    }
}

TEST(Translate, CoprocessorRegistersOtherThanTheModelledOnesFail) {
    // A null call marks a word that must make the translation fail; otherwise the call is what the
    // generator must receive.
    const struct {
        // The moves to coprocessor registers are put together from their fields: the opcode in the
        // top six bits, the operation from bit 21, the general register from bit 16 and the
        // coprocessor register from bit 11.
        std::uint32_t word;
        const char* call;
        const char* err;
    } cases[] = {
        {mfc0(t0, 12), "mfc0 8", ""},
        {mfc0(t0, 9), nullptr, "Unhandled cop0 register in mfc0: 9\n"},
        {(0x10U << 26) | (4U << 21) | (t0 << 16) | (13U << 11), nullptr, "Unhandled cop0 register in mtc0: 13\n"},
        {cfc1(t0, 31), "cfc1 8", ""},
        {cfc1(t0, 0), nullptr, "Invalid FP control register for cfc1: 0\n"},
        {(0x11U << 26) | (6U << 21) | (t0 << 16) | (30U << 11), nullptr, "Invalid FP control register for ctc1: 30\n"},
        {syscall_word, "syscall 80000000", ""},
        {0x0000000D, "break 80000000", ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.err);
        ContextBuilder builder = one_section();
        builder.add_function("f", 0, 0x80000000, {item.word, jr(ra), nop});
        const Translation t = translate(builder.context, 0);
        EXPECT_EQ(t.ok, item.call != nullptr);
        EXPECT_EQ(t.err.substr(0, std::string(item.err).size()), item.err);
        if (item.call != nullptr) {
            // Entry 0 is begin and entry 1 the comment of the word, so the operation itself is
            // entry 2.
            EXPECT_EQ(t.calls[2], item.call);
        }
    }
}

// A jump or branch in the delay slot of another is undefined on the processor; each form is
// refused by name and address before anything of the function is emitted.
TEST(Translate, AJumpOrBranchInADelaySlotIsRefused) {
    // The address in each message is that of the instruction in the slot and not of the jump
    // before it: in the third row the j is at 0x80000004 and the beql at 0x80000008.
    const struct {
        const char* name;
        std::vector<std::uint32_t> words;
        const char* err;
    } cases[] = {
        {"branch after a branch",
         {beq(a0, a1, 2), bne(a0, zero, 1), nop, jr(ra), nop},
         "Function f has a jump or branch (bne) at 0x80000004 in the delay slot of another, which the processor "
         "does not define\n"},
        {"call in a return's slot",
         {jr(ra), jal(0x80000000)},
         "Function f has a jump or branch (jal) at 0x80000004 in the delay slot of another, which the processor "
         "does not define\n"},
        {"likely branch after a jump",
         {addiu(t0, t0, 1), j(0x80000000), beql(a0, a1, -3), nop},
         "Function f has a jump or branch (beql) at 0x80000008 in the delay slot of another, which the processor "
         "does not define\n"},
        {"jump register after a call",
         {jalr(ra, t0), jr(t1), nop},
         "Function f has a jump or branch (jr) at 0x80000004 in the delay slot of another, which the processor "
         "does not define\n"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ContextBuilder builder = one_section();
        builder.add_function("f", 0, 0x80000000, item.words);
        const Translation t = translate(builder.context, 0);
        EXPECT_FALSE(t.ok);
        // In the third row an ordinary addiu precedes the offending pair and is not emitted
        // either, so the check runs over the whole function before the walk begins.
        EXPECT_EQ(t.calls, (Calls{"begin f 0"}));
        // Compared in full: this refusal prints its one message without the "Error in trelicing"
        // line that follows a failure during the walk.
        EXPECT_EQ(t.err, item.err);
    }
    // A transfer as the last word has no delay slot, and one right after a delay slot is fine.
    ContextBuilder builder = one_section();
    // The branch goes to 0x80000004 + 4 = 0x80000008, the jr directly behind its slot. That jr is
    // neither in the slot nor affected by being a branch target.
    builder.add_function("f", 0, 0x80000000, {beq(a0, a1, 1), nop, jr(ra), nop});
    EXPECT_TRUE(translate(builder.context, 0).ok);
}

TEST(Translate, LabelsBelowTheStartAndBetweenInstructions) {
    ContextBuilder builder = one_section();
    // A branch back before the function's start and one past its end.
    builder.add_function("f", 0, 0x80000010, {beq(a0, a1, -5), nop, beq(a0, a1, 4), nop, jr(ra), nop});
    // The first branch goes to 0x80000014 - 5 * 4 = 0x80000000, before the start at 0x80000010.
    // The second goes from 0x8000001C to 0x8000002C, past the end at 0x80000028. Neither makes the
    // translation fail.
    const Translation t = translate(builder.context, 0);
    ASSERT_TRUE(t.ok);
    // A label below the start is placed at the entry, ahead of the first instruction, so that the
    // goto has a place to land.
    EXPECT_EQ(t.calls[1], "label L_80000000");
    // No instruction is walked at or after 0x8000002C, so the label for that target must not turn
    // up anywhere in the list.
    for (const std::string& call : t.calls) {
        EXPECT_NE(call, "label L_8000002C");
    }
}

TEST(Translate, TheCTextOfAFunctionWithHooksTraceAndALikelyBranch) {
    ContextBuilder builder = one_section();
    builder.add_function("f", 0, 0x80000000, {addiu(a0, a0, 1), beql(a0, zero, 2), sw(a0, 4, sp), jr(ra), nop});
    // Inserted text is keyed by the index of the instruction it goes before, with -1 for the
    // function's entry. Key 3 is the fourth word, the jr at 0x8000000C.
    builder.context.functions[0].inserted_text[-1] = "ENTRY_HOOK();";
    builder.context.functions[0].inserted_text[3] = "BEFORE_JR();";
    builder.context.trace_output = true;
    std::vector<std::vector<std::uint32_t>> static_functions(1);
    std::ostringstream text;
    // This overload takes no generator and writes C text, so here the layout of the walk and the
    // output of the generator are checked together.
    ASSERT_TRUE(TrelicGen::translate_function(builder.context, 0, text, static_functions, false));
    // The entry hook comes after the trace line. The hook before the jr comes after skip_0, so the
    // untaken path of the beql runs it, while the taken path jumps to L_80000010 and does not.
    // That label is the jr's own delay slot, which is why its nop is emitted again behind the
    // return. The semicolon before the closing brace gives the label a statement to stand on,
    // which C before C23 requires.
    EXPECT_EQ(text.str(), "TRELIC_FUNC void f(uint8_t* rdram, trelic_context* ctx) {\n"
                          "    uint64_t hi = 0, lo = 0, result = 0;\n"
                          "    int c1cs = 0;\n"
                          "    TRACE_ENTRY()\n"
                          "    ENTRY_HOOK();\n"
                          "    // 0x80000000: addiu\ta0,a0,1\n"
                          "    ctx->r4 = ADD32(ctx->r4, 0X1);\n"
                          "    // 0x80000004: beql\ta0,zero,L_80000010\n"
                          "    if (ctx->r4 == 0) {\n"
                          "        // 0x80000008: sw\ta0,4(sp)\n"
                          "        MEM_W(0X4, ctx->r29) = ctx->r4;\n"
                          "            goto L_80000010;\n"
                          "    }\n"
                          "    goto skip_0;\n"
                          "    // 0x80000008: sw\ta0,4(sp)\n"
                          "    MEM_W(0X4, ctx->r29) = ctx->r4;\n"
                          "    skip_0:\n"
                          "    BEFORE_JR();\n"
                          "    // 0x8000000C: jr\tra\n"
                          "    // 0x80000010: nop\n"
                          "\n"
                          "    TRACE_RETURN()\n"
                          "    return;\n"
                          "L_80000010:\n"
                          "    // 0x80000010: nop\n"
                          "\n"
                          ";}\n");
}

TEST(Translate, WordlessFunctionsAreCalledOnlyAtTheirFixedAddresses) {
    ContextBuilder builder = one_section();
    // Passing false makes the section fixed, so a call from another section may rely on its
    // address.
    builder.add_section(0x8F000000, 0x100, false);
    builder.add_function("caller", 0, 0x80000000, {jal(0x80000040), nop, jal(0x8F000000), nop, jr(ra), nop});
    builder.add_function("declared", 0, 0x80000040, {});
    builder.add_function("fixed", 1, 0x8F000000, {});
    const Translation t = translate(builder.context, 0);
    ASSERT_TRUE(t.ok) << t.err;
    // A function without words inside the caller's section is no callee: the address is a
    // static function there; at 0x8F... it is the function.
    EXPECT_EQ(t.calls[3], "call_named static_0_80000040");
    // The first call takes entries 1 to 6: two comments, the call, the goto, the copy of the slot
    // and the label. The second jal's comments are 7 and 8, which puts its call at 9.
    EXPECT_EQ(t.calls[9], "call fixed");
}

} // namespace
} // namespace translate_test
