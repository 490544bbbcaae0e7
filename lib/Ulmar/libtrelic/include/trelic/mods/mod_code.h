#pragma once
// The code of a code mod as the loader sees it: a code handle over either the mod's MIPS
// code translated to machine code at load time or a native library translated ahead of time,
// behind one interface through which the loader binds imports, resolves calls into the base
// game, tells the code where its sections lie and fetches each function's host entry point;
// and the entry jumps that redirect a game function built with the program to such code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "trelic/abi.h"
#include "trelic/mods/mod_errors.h"
#include "trelicgen/context.h"
#include "trelicgen/live_generator.h"

namespace trelic::mods {

/// A mod function as it passes between the loader, the code handles, hooks and events.
using FunctionRef = std::variant<trelic_func_t*>;

/// The file name suffix of native mod libraries on this platform.
#ifdef _WIN32
inline constexpr const char* native_library_suffix = ".dll";
#else
inline constexpr const char* native_library_suffix = ".so";
#endif

/// What the runtime hands every code handle.
struct RuntimeLinks {
    uint32_t base_event_index = 0;
    void (*trelic_trigger_event)(uint8_t* rdram, trelic_context* ctx, uint32_t event_index) = nullptr;
    trelic_func_t* (*get_function)(uint32_t address) = nullptr;
    void (*cop0_status_write)(trelic_context* ctx, uint32_t value) = nullptr;
    uint32_t (*cop0_status_read)(trelic_context* ctx) = nullptr;
    void (*switch_error)(const char* function_name, uint32_t jr_address, uint32_t table_address) = nullptr;
    void (*do_break)(uint32_t address) = nullptr;
    /// The current RAM address of each of the game's code sections.
    int32_t* section_addresses = nullptr;
};

/// The runtime's own links: its event trigger, lookup, status helpers, fatal reports and
/// section addresses, with `base_event_index`.
RuntimeLinks runtime_links(uint32_t base_event_index);

/// An opened native library; unloaded when destroyed.
class NativeLibrary {
public:
    /// Opens the library at `path` made absolute (which throws a filesystem error when it
    /// cannot be); a library that does not load leaves the handle null.
    explicit NativeLibrary(const std::filesystem::path& path);
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;
    ~NativeLibrary();

    bool loaded() const { return handle != nullptr; }
    /// The address of the named export; null when absent.
    void* find(const std::string& name) const;

    void* handle = nullptr;
    /// "trelic_api_version", or -1 when the library does not export it.
    int32_t api_version = -1;
};

/// 1 is Good; -1 NoApiVersion; anything else UnsupportedApiVersion with the version in
/// `detail` as an unsigned decimal.
CodeModLoadError check_api_version(int32_t version, std::string& detail);

class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool is_usable() = 0;
    virtual int32_t api_version() = 0;
    /// Throws std::bad_variant_access for a valueless function.
    virtual void bind_import(size_t import_index, FunctionRef function) = 0;
    virtual CodeModLoadError resolve_reference_symbols(const TrelicGen::Context& context, std::string& detail) = 0;
    virtual uint32_t first_event_index() = 0;
    virtual void set_section_address(size_t section_index, int32_t address) = 0;
    virtual FunctionRef function_at(size_t function_index) = 0;
};

/// A mod's native library translated ahead of time.
class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& library_path, const TrelicGen::Context& context,
                             const RuntimeLinks& links);

    bool is_usable() override;
    int32_t api_version() override;
    void bind_import(size_t import_index, FunctionRef function) override;
    CodeModLoadError resolve_reference_symbols(const TrelicGen::Context& context, std::string& detail) override;
    uint32_t first_event_index() override;
    void set_section_address(size_t section_index, int32_t address) override;
    FunctionRef function_at(size_t function_index) override;

    /// The export names of the functions; "mod_func_" and the index for a function without a name.
    static std::string function_export_name(const TrelicGen::Context& context, size_t function_index);

private:
    bool usable = true;
    std::unique_ptr<NativeLibrary> library;
    std::vector<trelic_func_t*> functions;
    trelic_func_t** imported_funcs = nullptr;
    trelic_func_t** reference_symbol_funcs = nullptr;
    uint32_t* base_event_index = nullptr;
    void** trelic_trigger_event = nullptr;
    void** get_function = nullptr;
    void** cop0_status_write = nullptr;
    void** cop0_status_read = nullptr;
    void** switch_error = nullptr;
    void** do_break = nullptr;
    int32_t** reference_section_addresses = nullptr;
    int32_t* section_addresses = nullptr;
};

/// A mod's MIPS code translated to machine code while mods load; also the translation again
/// of hooked game functions (`regenerating`, with the base section of each section).
class LiveTranslatorCodeHandle final : public ModCodeHandle {
public:
    /// Function index of the context -> hook slot.
    using HookMap = std::unordered_map<size_t, size_t>;

    LiveTranslatorCodeHandle(const TrelicGen::Context& context, const RuntimeLinks& links, const HookMap& entry_hooks,
                             const HookMap& return_hooks, std::vector<size_t> base_section_indices, bool regenerating);

    bool is_usable() override { return usable; }
    int32_t api_version() override { return 1; }
    void bind_import(size_t import_index, FunctionRef function) override;
    CodeModLoadError resolve_reference_symbols(const TrelicGen::Context& context, std::string& detail) override;
    uint32_t first_event_index() override { return base_event_index; }
    void set_section_address(size_t section_index, int32_t address) override;
    FunctionRef function_at(size_t function_index) override;

    /// The section-address array the code reads; null for a regenerating handle.
    const int32_t* section_address_table() const { return section_addresses.get(); }
    const TrelicGen::LiveGeneratorOutput& output() const { return *generated; }

private:
    uint32_t base_event_index = 0;
    std::unique_ptr<int32_t[]> section_addresses;
    std::unique_ptr<TrelicGen::LiveGeneratorOutput> generated;
    bool usable = false;
};

// ---- game functions redirected to code made while mods load ----

/// A hooked place: one game function, at its entry or at its return.
struct HookDefinition {
    uint32_t section_rom = 0;
    uint32_t function_vram = 0;
    bool at_return = false;

    bool operator==(const HookDefinition&) const = default;
};

struct HookDefinitionHash {
    size_t operator()(const HookDefinition& hook) const {
        return static_cast<size_t>((uint64_t{hook.section_rom} << 32) | hook.function_vram |
                                   static_cast<uint64_t>(hook.at_return));
    }
};

/// Bytes an entry jump may cover at the start of a host function (the jump itself is 12).
inline constexpr size_t entry_patch_bytes = 16;
/// mov rax, imm64; jmp rax.
inline constexpr size_t entry_jump_bytes = 12;

/// A game function a mod replaced: what stood at its start, and who replaced it.
struct PatchedBaseFunction {
    std::array<uint8_t, entry_patch_bytes> original_bytes{};
    std::string mod_id;
};

/// Makes the 16 bytes at `function` readable, writable and executable; the previous
/// protection of the pages they lie on, for restore_entry_protection. Throws
/// std::runtime_error when the protection cannot be changed.
uint64_t make_entry_writable(const void* function);
/// Puts the pages back to `previous` and makes the new bytes visible to instruction fetch.
void restore_entry_protection(const void* function, uint64_t previous);
/// Writes the 12-byte jump to `target` over the start of `function`; bytes 12 to 15 stay.
/// A valueless target throws std::bad_variant_access before anything is written.
void write_entry_jump(trelic_func_t* function, const FunctionRef& target);
/// Copies the saved 16 bytes back to the start of `function`.
void restore_entry_bytes(trelic_func_t* function, const std::array<uint8_t, entry_patch_bytes>& saved);
/// The 16 bytes at the start of `function`.
std::array<uint8_t, entry_patch_bytes> read_entry_bytes(const trelic_func_t* function);

/// A group of functions built with the program, translated again with hook calls built in.
struct RegenerationSet {
    struct Section {
        uint32_t rom_addr = 0;
        uint32_t ram_addr = 0;
        uint16_t section_index = 0; // the game section it stands for
        size_t first_function = 0;
        size_t first_reloc = 0;
        uint8_t relocatable = 0;
    };
    struct Function {
        uint32_t section_offset = 0;
        uint32_t size = 0;
    };
    struct Reloc {
        uint32_t section_offset = 0;
        uint32_t target_section = 0; // a section index or a pseudo-section such as 0xFFFC
        uint32_t target_section_offset = 0;
        uint8_t type = 0;
    };
    std::vector<Section> sections;
    std::vector<Function> functions;                 // grouped by section, in section order
    std::vector<Reloc> relocs;                       // the same
    std::vector<trelic_func_t*> host_functions;      // one per function
    std::unordered_map<size_t, size_t> entry_hooks;  // function index -> hook slot
    std::unordered_map<size_t, size_t> return_hooks; // the same
};

/// A hook waiting for its game function to be translated again.
struct PendingHook {
    uint32_t section_rom = 0;
    uint32_t function_vram = 0;
    bool at_return = false;
    size_t slot = 0;
};

/// A hook on a game function whose code the runtime's patch sections supply.
struct PatchFunctionHook {
    uint16_t patch_section = 0;
    size_t patch_function = 0;
    PendingHook hook;
};

/// The translator's context of a set: sections "patch_section_N", functions
/// "patch_function_N" with their words from `code_bytes` at their ROM addresses.
TrelicGen::Context build_regeneration_context(const RegenerationSet& set, std::span<const uint8_t> code_bytes);
/// Translates the set again and points each of its host functions at its new translation;
/// nothing (and no jump written) when translation or the game-function calls fail.
std::unique_ptr<LiveTranslatorCodeHandle> regenerate_functions(const RegenerationSet& set,
                                                               std::span<const uint8_t> code_bytes);

} // namespace trelic::mods
