#pragma once

#include "trelic/abi.h"
#include "trelicgen/generator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The back end that turns the translator's calls into x86-64 machine code while mods load:
// one host function of the translated-code shape per function of a context, all in one code
// block. The code reaches the runtime only through the inputs, whose addresses it embeds;
// calls of imports and of base-game functions go through a table of call slots that the
// loader fills afterwards, so the code itself is never written once it is executable.
namespace TrelicGen {

using TranslatedFunction = trelic_func_t*;

struct LiveGeneratorInputs {
    // Added to every event index of write_trigger_event.
    std::uint32_t base_event_index = 0;
    void (*cop0_status_write)(trelic_context* ctx, std::uint32_t value) = nullptr;
    std::uint32_t (*cop0_status_read)(trelic_context* ctx) = nullptr;
    void (*switch_error)(const char* function_name, std::uint32_t jr_address, std::uint32_t table_address) = nullptr;
    void (*do_break)(std::uint32_t address) = nullptr;
    TranslatedFunction (*get_function)(std::uint32_t address) = nullptr;
    // Null refuses every syscall instruction at translation time.
    void (*syscall_handler)(std::uint8_t* rdram, trelic_context* ctx, std::uint32_t address) = nullptr;
    void (*pause_self)(std::uint8_t* rdram) = nullptr;
    void (*trigger_event)(std::uint8_t* rdram, trelic_context* ctx, std::uint32_t event_index) = nullptr;
    // Current load address of every base-game section, by reference section index.
    const std::int32_t* reference_section_addresses = nullptr;
    // Current load address of every section of the context.
    const std::int32_t* local_section_addresses = nullptr;
    void (*run_hook)(std::uint8_t* rdram, trelic_context* ctx, std::size_t hook_slot) = nullptr;
    // Function index -> hook slot.
    std::unordered_map<std::size_t, std::size_t> hooks_at_entry;
    std::unordered_map<std::size_t, std::size_t> hooks_at_return;
    // When not empty: the low 16 bits give the index into local_section_addresses of each
    // section of the context (jump tables only).
    std::vector<std::uint64_t> section_index_translation;
};

// Executable memory from the translator's allocator, never writable and executable at once;
// released on destruction.
class CodeBlock {
public:
    CodeBlock() = default;
    explicit CodeBlock(void* executable) : executable_(executable) {}
    CodeBlock(CodeBlock&& other) noexcept : executable_(std::exchange(other.executable_, nullptr)) {}
    CodeBlock& operator=(CodeBlock&& other) noexcept;
    CodeBlock(const CodeBlock&) = delete;
    CodeBlock& operator=(const CodeBlock&) = delete;
    ~CodeBlock();

    void* get() const { return executable_; }

private:
    void* executable_ = nullptr;
};

// A call slot holds the host address that a call site calls through; provisional values
// until the loader sets the target.
inline constexpr std::uintptr_t unresolved_import_target = static_cast<std::uintptr_t>(-1);
inline constexpr std::uintptr_t unresolved_reference_target = static_cast<std::uintptr_t>(-2);

class LiveGeneratorOutput {
public:
    LiveGeneratorOutput() = default;
    LiveGeneratorOutput(LiveGeneratorOutput&&) = default;
    LiveGeneratorOutput& operator=(LiveGeneratorOutput&&) = default;
    LiveGeneratorOutput(const LiveGeneratorOutput&) = delete;
    LiveGeneratorOutput& operator=(const LiveGeneratorOutput&) = delete;
    ~LiveGeneratorOutput() = default;

    std::size_t reference_call_count() const { return reference_calls.size(); }
    // Section index in the low 16 bits, offset within the section in the high 32 bits.
    std::uint64_t reference_call_key(std::size_t n) const { return reference_calls[n].first; }
    void set_reference_call_target(std::size_t n, TranslatedFunction function);
    // Every site of the import; an import without sites changes nothing.
    void set_import_target(std::uint64_t import_index, TranslatedFunction function);

    bool good = false;
    // Function names handed to switch_error.
    std::vector<std::unique_ptr<char[]>> string_literals;
    // The dispatch tables of all jump tables: code addresses.
    std::vector<std::unique_ptr<std::uint64_t[]>> jump_tables;
    // The call slots of imports and reference symbols; their addresses are in the code.
    std::vector<std::unique_ptr<std::uintptr_t[]>> call_slots;
    CodeBlock code;
    std::size_t code_size = 0;
    // By function index; null for a function that never began.
    std::vector<TranslatedFunction> functions;
    // (key, call slot) in recording order.
    std::vector<std::pair<std::uint64_t, std::uintptr_t*>> reference_calls;
    std::unordered_multimap<std::uint64_t, std::uintptr_t*> import_calls;
};

class LiveGenerator final : public Generator {
public:
    LiveGenerator(std::size_t function_count, LiveGeneratorInputs inputs);
    LiveGenerator(const LiveGenerator&) = delete;
    LiveGenerator& operator=(const LiveGenerator&) = delete;
    ~LiveGenerator();

    void write_binary_op(const BinaryOp& op, const InstructionFields& fields) override;
    void write_unary_op(const UnaryOp& op, const InstructionFields& fields) override;
    void write_store_op(const StoreOp& op, const InstructionFields& fields) override;
    void begin_function(const std::string& name, std::size_t function_index) override;
    void end_function() override;
    void call_by_lookup(std::uint32_t vram) override;
    void call_by_register(std::uint32_t reg) override;
    void call_reference_symbol(const Context& context, std::uint16_t section_index, std::size_t symbol_index,
                               std::uint32_t target_section_offset) override;
    void call_function(const Context& context, std::size_t function_index) override;
    void call_named_function(const std::string& name) override;
    void write_goto(const std::string& label) override;
    void write_label(const std::string& label) override;
    void declare_jump_table_addend(const JumpTable& table, std::uint32_t reg) override;
    void open_branch(const BranchOp& op, const InstructionFields& fields) override;
    void close_branch() override;
    void open_switch(const Context& context, const JumpTable& table, std::uint32_t reg) override;
    void write_switch_case(std::uint32_t case_index, const std::string& label) override;
    void write_switch_error(std::uint32_t vram, std::uint32_t table_vram) override;
    void close_switch() override;
    void write_return(const Context& context, std::size_t function_index) override;
    void write_fr_check(std::uint32_t fpr) override;
    void write_nan_check(std::uint32_t fpr, bool is_double) override;
    void read_cop0_status(std::uint32_t rt) override;
    void write_cop0_status(std::uint32_t rt) override;
    void read_fpu_control(std::uint32_t rt) override;
    void write_fpu_control(std::uint32_t rt) override;
    void write_mul_div(Decoder::InstructionId id, std::uint32_t rs, std::uint32_t rt) override;
    void write_syscall(std::uint32_t vram) override;
    void write_break(std::uint32_t vram) override;
    void write_pause_self() override;
    void write_trigger_event(std::uint32_t event_index) override;
    void write_comment(const std::string& text) override;

    // Links what the functions left open and makes the code; called once, after the last
    // function. The output is not good when any call was refused, a called function never
    // began, or no executable memory could be had.
    LiveGeneratorOutput finish();

    // Set by any call that could not be rendered.
    bool failed() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Hands one function to the translator core with the live generator as back end.
bool translate_function_live(LiveGenerator& generator, const Context& context, std::size_t function_index,
                             std::ostream& output, std::span<std::vector<std::uint32_t>> static_functions,
                             bool mark_reference_relocs);

// A host function of the translated-code shape that calls handler(rdram, ctx, value).
struct HostThunk {
    CodeBlock code;
    TranslatedFunction entry = nullptr;
};
using HostThunkHandler = void (*)(std::uint8_t* rdram, trelic_context* ctx, std::uint64_t value);
// An empty thunk (null entry) when no executable memory could be had.
HostThunk make_host_thunk(HostThunkHandler handler, std::uint64_t value);

// Support routines of the generated code; the W forms give int32, the L forms int64.
namespace live_support {
std::int32_t fpu_cvt_w_s(float value);
std::int32_t fpu_cvt_w_d(double value);
std::int64_t fpu_cvt_l_s(float value);
std::int64_t fpu_cvt_l_d(double value);
std::int32_t fpu_trunc_w_s(float value);
std::int32_t fpu_trunc_w_d(double value);
std::int64_t fpu_trunc_l_s(float value);
std::int64_t fpu_trunc_l_d(double value);
std::int32_t fpu_round_w_s(float value);
std::int32_t fpu_round_w_d(double value);
std::int64_t fpu_round_l_s(float value);
std::int64_t fpu_round_l_d(double value);
std::int32_t fpu_ceil_w_s(float value);
std::int32_t fpu_ceil_w_d(double value);
std::int64_t fpu_ceil_l_s(float value);
std::int64_t fpu_ceil_l_d(double value);
std::int32_t fpu_floor_w_s(float value);
std::int32_t fpu_floor_w_d(double value);
std::int64_t fpu_floor_l_s(float value);
std::int64_t fpu_floor_l_d(double value);
// The MIPS rounding-mode field of the host's current rounding mode.
std::uint32_t fpu_get_rounding_mode();
// From bits 0 and 1 of the value.
void fpu_set_rounding_mode(std::uint32_t value);
} // namespace live_support

} // namespace TrelicGen
