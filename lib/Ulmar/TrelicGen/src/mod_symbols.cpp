#include "trelicgen/mod_symbols.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace TrelicGen {

namespace {

constexpr std::string_view magic = "TRLCSYMS";
constexpr std::uint32_t version = 1;

constexpr std::size_t header_size = 52;
constexpr std::size_t section_header_size = 28;
constexpr std::size_t function_record_size = 8;
constexpr std::size_t reloc_record_size = 16;
constexpr std::size_t dependency_record_size = 12;
constexpr std::size_t import_record_size = 12;
constexpr std::size_t dependency_event_record_size = 12;
constexpr std::size_t replacement_record_size = 16;
constexpr std::size_t export_record_size = 12;
constexpr std::size_t callback_record_size = 8;
constexpr std::size_t event_record_size = 8;
constexpr std::size_t hook_record_size = 16;

constexpr std::uint32_t target_event = 0xFFFFFFFDU;
constexpr std::uint32_t target_import = 0xFFFFFFFEU;
constexpr std::uint32_t target_local_bit = 0x80000000U;

std::uint32_t read_u32(std::span<const std::uint8_t> data, std::size_t offset) {
    return static_cast<std::uint32_t>(data[offset]) | (static_cast<std::uint32_t>(data[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data[offset + 2]) << 16) | (static_cast<std::uint32_t>(data[offset + 3]) << 24);
}

// A cursor over the file that hands out whole tables: a table either fits from the current
// position or is refused, so no record is ever read past the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    // The offset of a table of count records of the given size, advancing past it; false when
    // it does not fit.
    bool take(std::uint64_t count, std::size_t record_size, std::size_t& offset) {
        const std::uint64_t bytes = count * record_size;
        if (bytes > data_.size() - position_) {
            return false;
        }
        offset = position_;
        position_ += static_cast<std::size_t>(bytes);
        return true;
    }
    // Whether a table would fit, without taking it.
    bool fits(std::uint64_t count, std::size_t record_size, std::size_t extra_offset = 0) const {
        const std::uint64_t bytes = count * record_size + extra_offset;
        return bytes <= data_.size() - position_;
    }
    std::uint32_t u32(std::size_t offset) const { return read_u32(data_, offset); }
    bool at_end() const { return position_ == data_.size(); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

struct Header {
    std::uint32_t sections;
    std::uint32_t dependencies;
    std::uint32_t imports;
    std::uint32_t dependency_events;
    std::uint32_t replacements;
    std::uint32_t exports;
    std::uint32_t callbacks;
    std::uint32_t events;
    std::uint32_t hooks;
    std::uint32_t string_size;
};

bool name_fits(std::uint32_t start, std::uint32_t size, std::uint32_t string_size) {
    return static_cast<std::uint64_t>(start) + size <= string_size;
}

std::string name_at(std::span<const std::uint8_t> strings, std::uint32_t start, std::uint32_t size) {
    return std::string(reinterpret_cast<const char*>(strings.data()) + start, size);
}

// The writer's little-endian output.
class Writer {
public:
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    std::vector<std::uint8_t> bytes;
};

} // namespace

bool Context::add_dependency(const std::string& id) {
    if (dependencies_by_name.contains(id)) {
        return false;
    }
    dependencies_by_name.emplace(id, dependencies.size());
    dependencies.push_back(id);
    dependency_events_by_name.emplace_back();
    dependency_imports_by_name.emplace_back();
    return true;
}

void Context::add_import_symbol(const std::string& name, std::size_t dependency_index) {
    dependency_imports_by_name[dependency_index].emplace(name, import_symbols.size());
    import_symbols.push_back(ImportSymbol{ReferenceSymbol{name, section_index_import, 0, true}, dependency_index});
}

bool Context::add_dependency_event(const std::string& name, std::size_t dependency_index, std::size_t& index) {
    if (dependency_index >= dependencies.size()) {
        return false;
    }
    auto& events = dependency_events_by_name[dependency_index];
    if (const auto found = events.find(name); found != events.end()) {
        index = found->second;
        return true;
    }
    index = dependency_events.size();
    dependency_events.push_back(DependencyEvent{dependency_index, name});
    events.emplace(name, index);
    return true;
}

bool Context::add_callback(std::size_t dependency_event_index, std::size_t function_index) {
    callbacks.push_back(Callback{function_index, dependency_event_index});
    return true;
}

void Context::add_event_symbol(const std::string& name) {
    reference_symbols_by_name.emplace(name, SymbolReference{section_index_event, event_symbols.size()});
    event_symbols.push_back(ReferenceSymbol{name, section_index_event, 0, true});
}

bool is_symbol_file(std::span<const std::uint8_t> data) {
    return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
}

namespace {

// outside_image is set when a function reaches past the code image; such a function gets no
// words, so that a size field of gigabytes costs nothing before the file is refused.
bool read_tables(std::span<const std::uint8_t> symbol_file, std::span<const std::uint8_t> code_image,
                 const std::unordered_map<std::uint32_t, std::uint16_t>& base_sections, Context& context,
                 bool& outside_image) {
    outside_image = false;
    if (symbol_file.size() < header_size) {
        return false;
    }
    Reader reader(symbol_file);
    std::size_t offset = 0;
    reader.take(1, header_size, offset);
    const Header header{reader.u32(12), reader.u32(16), reader.u32(20), reader.u32(24), reader.u32(28),
                        reader.u32(32), reader.u32(36), reader.u32(40), reader.u32(44), reader.u32(48)};
    if (header.string_size % 4 != 0) {
        std::printf("String data size of %zu is not a multiple of 4\n", static_cast<std::size_t>(header.string_size));
        return false;
    }
    std::size_t strings_offset = 0;
    if (!reader.take(header.string_size, 1, strings_offset)) {
        return false;
    }
    const std::span<const std::uint8_t> strings = symbol_file.subspan(strings_offset, header.string_size);

    // A count can claim more records than the file could hold; tables are reserved no larger
    // than the file allows so that such a claim fails at its table, not at the allocation.
    const auto bounded = [&](std::uint32_t count, std::size_t record_size) {
        return std::min<std::size_t>(count, symbol_file.size() / record_size);
    };
    if (!reader.fits(header.sections, section_header_size)) {
        return false;
    }
    context.sections.resize(header.sections);
    context.import_symbols.reserve(bounded(header.imports, import_record_size));
    context.dependency_events.reserve(bounded(header.dependency_events, dependency_event_record_size));
    context.replacements.reserve(bounded(header.replacements, replacement_record_size));
    context.exports.reserve(bounded(header.exports, export_record_size));
    context.callbacks.reserve(bounded(header.callbacks, callback_record_size));
    context.event_symbols.reserve(bounded(header.events, event_record_size));
    context.hooks.reserve(bounded(header.hooks, hook_record_size));

    for (std::size_t i = 0; i < header.sections; ++i) {
        if (!reader.take(1, section_header_size, offset)) {
            return false;
        }
        Section& section = context.sections[i];
        const std::uint32_t flags = reader.u32(offset);
        section.rom_addr = reader.u32(offset + 4);
        section.ram_addr = reader.u32(offset + 8);
        section.size = reader.u32(offset + 12);
        section.bss_size = reader.u32(offset + 16);
        const std::uint32_t function_count = reader.u32(offset + 20);
        const std::uint32_t reloc_count = reader.u32(offset + 24);
        section.name = "mod_section_" + std::to_string(i);
        section.bss_section_index = section_index_none;
        section.relocatable = true;
        section.fixed_address = (flags & 1U) != 0;
        section.globally_loaded = (flags & 2U) != 0;
        if (section.fixed_address && !section.globally_loaded) {
            std::puts("Fixed address sections that aren't globally loaded aren't currently supported");
            return false;
        }
        if (section.globally_loaded && !section.fixed_address) {
            std::puts("A globally loaded section must have a fixed address");
            return false;
        }
        std::size_t functions_offset = 0;
        if (!reader.take(function_count, function_record_size, functions_offset)) {
            std::printf("Failed to read funcs (count: %d)\n", static_cast<int>(function_count));
            return false;
        }
        std::size_t relocs_offset = 0;
        if (!reader.take(reloc_count, reloc_record_size, relocs_offset)) {
            std::printf("Failed to read relocs (count: %d)\n", static_cast<int>(reloc_count));
            return false;
        }
        context.functions.reserve(context.functions.size() + function_count);
        for (std::size_t k = 0; k < function_count; ++k) {
            const std::size_t record = functions_offset + k * function_record_size;
            const std::uint32_t function_offset = reader.u32(record);
            const std::uint32_t function_size = reader.u32(record + 4);
            if ((section.rom_addr + function_offset) % 4 != 0) {
                std::printf("Function %zu in section %zu file offset is not a multiple of 4\n", k, i);
                return false;
            }
            if (function_size % 4 != 0) {
                std::printf("Function %zu in section %zu size is not a multiple of 4\n", k, i);
                return false;
            }
            Function function;
            function.vram = section.ram_addr + function_offset;
            function.rom = section.rom_addr + function_offset;
            if (static_cast<std::uint64_t>(function.rom) + function_size > code_image.size()) {
                outside_image = true;
            } else {
                function.words.resize(function_size / 4);
            }
            function.section_index = static_cast<std::uint16_t>(i);
            context.functions_at_address[function.vram].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        section.relocs.reserve(reloc_count);
        for (std::size_t j = 0; j < reloc_count; ++j) {
            const std::size_t record = relocs_offset + j * reloc_record_size;
            Reloc reloc;
            reloc.address = section.ram_addr + reader.u32(record);
            reloc.type = static_cast<std::uint8_t>(reader.u32(record + 4));
            const std::uint32_t value = reader.u32(record + 8);
            const std::uint32_t target = reader.u32(record + 12);
            if (target == target_event || target == target_import) {
                reloc.target_section = target == target_event ? section_index_event : section_index_import;
                reloc.symbol_index = value;
                reloc.reference_symbol = true;
            } else if ((target & target_local_bit) != 0) {
                const std::uint32_t local = target & 0xFFFFU;
                if (local >= header.sections) {
                    std::printf("Reloc %zu in section %zu references local section %u, but only %zu exist\n", j, i,
                                local, static_cast<std::size_t>(header.sections));
                    return false;
                }
                reloc.target_section = static_cast<std::uint16_t>(local);
                reloc.target_section_offset = value;
            } else {
                const auto found = base_sections.find(target);
                if (found == base_sections.end()) {
                    std::printf("Reloc %zu in section %zu has a target section vrom (%08X) that doesn't match any "
                                "original section\n",
                                j, i, target);
                    return false;
                }
                reloc.target_section = found->second;
                reloc.target_section_offset = value;
                reloc.reference_symbol = true;
            }
            section.relocs.push_back(reloc);
        }
    }

    if (!reader.take(header.dependencies, dependency_record_size, offset)) {
        std::printf("Failed to read dependencies (count: %zu)\n", static_cast<std::size_t>(header.dependencies));
        return false;
    }
    // A repeated id is stored once: the file's indices are mapped to the entries kept, so that an
    // import or event of a later dependency is not shifted onto an earlier one.
    std::vector<std::size_t> stored_dependency(header.dependencies);
    for (std::size_t i = 0; i < header.dependencies; ++i) {
        const std::size_t record = offset + i * dependency_record_size;
        const std::uint32_t start = reader.u32(record + 4);
        const std::uint32_t size = reader.u32(record + 8);
        if (!name_fits(start, size, header.string_size)) {
            std::printf("Dependency %zu has a name start of %u and size of %u, which extend beyond the string data's "
                        "total size of %zu\n",
                        i, start, size, static_cast<std::size_t>(header.string_size));
            return false;
        }
        const std::string id = name_at(strings, start, size);
        context.add_dependency(id);
        stored_dependency[i] = context.dependencies_by_name.at(id);
    }

    if (!reader.take(header.imports, import_record_size, offset)) {
        std::printf("Failed to read imports (count: %zu)\n", static_cast<std::size_t>(header.imports));
        return false;
    }
    for (std::size_t i = 0; i < header.imports; ++i) {
        const std::size_t record = offset + i * import_record_size;
        const std::uint32_t start = reader.u32(record);
        const std::uint32_t size = reader.u32(record + 4);
        const std::uint32_t dependency = reader.u32(record + 8);
        if (!name_fits(start, size, header.string_size)) {
            std::printf("Import %zu has a name start of %u and size of %u, which extend beyond the string data's total "
                        "size of %zu\n",
                        i, start, size, static_cast<std::size_t>(header.string_size));
            return false;
        }
        if (dependency >= header.dependencies) {
            std::printf("Import %zu belongs to dependency %u, but only %zu dependencies were specified\n", i,
                        dependency, static_cast<std::size_t>(header.dependencies));
            return false;
        }
        context.add_import_symbol(name_at(strings, start, size), stored_dependency[dependency]);
    }

    if (!reader.take(header.dependency_events, dependency_event_record_size, offset)) {
        std::printf("Failed to read dependency events (count: %zu)\n",
                    static_cast<std::size_t>(header.dependency_events));
        return false;
    }
    // The entry kept for each event of the file; none for an event of no dependency.
    constexpr std::size_t not_stored = static_cast<std::size_t>(-1);
    std::vector<std::size_t> stored_event(header.dependency_events, not_stored);
    std::vector<std::uint32_t> event_dependency(header.dependency_events);
    for (std::size_t i = 0; i < header.dependency_events; ++i) {
        const std::size_t record = offset + i * dependency_event_record_size;
        const std::uint32_t start = reader.u32(record);
        const std::uint32_t size = reader.u32(record + 4);
        const std::uint32_t dependency = reader.u32(record + 8);
        if (!name_fits(start, size, header.string_size)) {
            std::printf("Dependency event %zu has a name start of %u and size of %u, which extend beyond the string "
                        "data's total size of %zu\n",
                        i, start, size, static_cast<std::size_t>(header.string_size));
            return false;
        }
        event_dependency[i] = dependency;
        std::size_t index = 0;
        if (dependency < header.dependencies &&
            context.add_dependency_event(name_at(strings, start, size), stored_dependency[dependency], index)) {
            stored_event[i] = index;
        }
    }

    if (!reader.take(header.replacements, replacement_record_size, offset)) {
        std::printf("Failed to read replacements (count: %zu)\n", static_cast<std::size_t>(header.replacements));
        return false;
    }
    for (std::size_t i = 0; i < header.replacements; ++i) {
        const std::size_t record = offset + i * replacement_record_size;
        context.replacements.push_back(FunctionReplacement{reader.u32(record), reader.u32(record + 4),
                                                           reader.u32(record + 8), reader.u32(record + 12)});
    }

    if (!reader.take(header.exports, export_record_size, offset)) {
        std::printf("Failed to read exports (count: %zu)\n", static_cast<std::size_t>(header.exports));
        return false;
    }
    for (std::size_t i = 0; i < header.exports; ++i) {
        const std::size_t record = offset + i * export_record_size;
        const std::uint32_t function_index = reader.u32(record);
        const std::uint32_t start = reader.u32(record + 4);
        const std::uint32_t size = reader.u32(record + 8);
        if (function_index >= context.functions.size()) {
            std::printf("Export %zu has a function index of %u, but the symbol file only has %zu functions\n", i,
                        function_index, context.functions.size());
            return false;
        }
        if (!name_fits(start, size, header.string_size)) {
            std::printf("Export %zu has a name start of %u and size of %u, which extend beyond the string data's total "
                        "size of %zu\n",
                        i, start, size, static_cast<std::size_t>(header.string_size));
            return false;
        }
        Function& function = context.functions[function_index];
        std::string name = name_at(strings, start, size);
        if (!function.name.empty()) {
            std::printf("Function %u is exported twice (%s and %s)\n", function_index, function.name.c_str(),
                        name.c_str());
            return false;
        }
        context.exports.push_back(function_index);
        function.name = std::move(name);
    }

    if (!reader.take(header.callbacks, callback_record_size, offset)) {
        std::printf("Failed to read callbacks (count: %zu)\n", static_cast<std::size_t>(header.callbacks));
        return false;
    }
    for (std::size_t i = 0; i < header.callbacks; ++i) {
        const std::size_t record = offset + i * callback_record_size;
        const std::uint32_t event_index = reader.u32(record);
        const std::uint32_t function_index = reader.u32(record + 4);
        if (event_index >= header.dependency_events) {
            std::printf("Callback %zu is connected to dependency event %u, but only %zu dependency events were "
                        "specified\n",
                        i, event_index, static_cast<std::size_t>(header.dependency_events));
            return false;
        }
        if (stored_event[event_index] == not_stored) {
            std::printf("Callback %zu is connected to dependency event %u, whose dependency %u does not exist\n", i,
                        event_index, event_dependency[event_index]);
            return false;
        }
        if (function_index >= context.functions.size()) {
            std::printf("Callback %zu uses function %u, but only %zu functions were specified\n", i, function_index,
                        context.functions.size());
            return false;
        }
        if (!context.add_callback(stored_event[event_index], function_index)) {
            std::printf("Failed to add callback %zu\n", i);
            return false;
        }
    }

    if (!reader.take(header.events, event_record_size, offset)) {
        std::printf("Failed to read events (count: %zu)\n", static_cast<std::size_t>(header.events));
        return false;
    }
    for (std::size_t i = 0; i < header.events; ++i) {
        const std::size_t record = offset + i * event_record_size;
        const std::uint32_t start = reader.u32(record);
        const std::uint32_t size = reader.u32(record + 4);
        if (!name_fits(start, size, header.string_size)) {
            std::printf("Event %zu has a name start of %u and size of %u, which extend beyond the string data's total "
                        "size of %zu\n",
                        i, start, size, static_cast<std::size_t>(header.string_size));
            return false;
        }
        context.add_event_symbol(name_at(strings, start, size));
    }

    if (!reader.take(header.hooks, hook_record_size, offset)) {
        std::printf("Failed to read hooks (count: %zu)\n", static_cast<std::size_t>(header.hooks));
        return false;
    }
    for (std::size_t i = 0; i < header.hooks; ++i) {
        const std::size_t record = offset + i * hook_record_size;
        context.hooks.push_back(
            FunctionHook{reader.u32(record), reader.u32(record + 4), reader.u32(record + 8), reader.u32(record + 12)});
    }
    return reader.at_end();
}

} // namespace

bool read_symbol_tables(std::span<const std::uint8_t> symbol_file, std::span<const std::uint8_t> code_image,
                        const std::unordered_map<std::uint32_t, std::uint16_t>& base_sections, Context& context) {
    bool outside_image = false;
    return read_tables(symbol_file, code_image, base_sections, context, outside_image);
}

SymbolFileResult parse_mod_symbols(std::span<const std::uint8_t> symbol_file, std::span<const std::uint8_t> code_image,
                                   const std::unordered_map<std::uint32_t, std::uint16_t>& base_sections,
                                   Context& context) {
    context = Context{};
    if (symbol_file.size() < 12 || !is_symbol_file(symbol_file)) {
        return SymbolFileResult::NotSymbolFile;
    }
    if (read_u32(symbol_file, 8) != version) {
        return SymbolFileResult::UnknownVersion;
    }
    bool outside_image = false;
    if (!read_tables(symbol_file, code_image, base_sections, context, outside_image)) {
        context = Context{};
        return SymbolFileResult::Corrupt;
    }
    if (outside_image) {
        context = Context{};
        return SymbolFileResult::FunctionOutsideImage;
    }
    for (Function& function : context.functions) {
        if (!function.words.empty()) {
            std::memcpy(function.words.data(), code_image.data() + function.rom, 4 * function.words.size());
        }
    }
    return SymbolFileResult::Ok;
}

std::vector<std::uint8_t> write_mod_symbols(const Context& context) {
    // The string block: every name once per entry that carries it, in table order.
    std::string strings;
    const auto add_name = [&](const std::string& name) {
        const auto start = static_cast<std::uint32_t>(strings.size());
        strings += name;
        return std::pair<std::uint32_t, std::uint32_t>{start, static_cast<std::uint32_t>(name.size())};
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dependency_names;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> import_names;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dependency_event_names;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> export_names;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> event_names;
    for (const std::string& id : context.dependencies) {
        dependency_names.push_back(add_name(id));
    }
    for (const ImportSymbol& import : context.import_symbols) {
        import_names.push_back(add_name(import.base.name));
    }
    for (const DependencyEvent& event : context.dependency_events) {
        dependency_event_names.push_back(add_name(event.event_name));
    }
    for (const std::size_t function_index : context.exports) {
        export_names.push_back(add_name(context.functions[function_index].name));
    }
    for (const ReferenceSymbol& event : context.event_symbols) {
        event_names.push_back(add_name(event.name));
    }
    strings.resize((strings.size() + 3) & ~std::size_t{3}, '\0');

    Writer out;
    out.bytes.insert(out.bytes.end(), magic.begin(), magic.end());
    out.u32(version);
    out.u32(static_cast<std::uint32_t>(context.sections.size()));
    out.u32(static_cast<std::uint32_t>(context.dependencies_by_name.size()));
    out.u32(static_cast<std::uint32_t>(context.import_symbols.size()));
    out.u32(static_cast<std::uint32_t>(context.dependency_events.size()));
    out.u32(static_cast<std::uint32_t>(context.replacements.size()));
    out.u32(static_cast<std::uint32_t>(context.exports.size()));
    out.u32(static_cast<std::uint32_t>(context.callbacks.size()));
    out.u32(static_cast<std::uint32_t>(context.event_symbols.size()));
    out.u32(static_cast<std::uint32_t>(context.hooks.size()));
    out.u32(static_cast<std::uint32_t>(strings.size()));
    out.bytes.insert(out.bytes.end(), strings.begin(), strings.end());

    for (std::size_t i = 0; i < context.sections.size(); ++i) {
        const Section& section = context.sections[i];
        static const std::vector<std::size_t> no_functions;
        const std::vector<std::size_t>& functions =
            i < context.section_functions.size() ? context.section_functions[i] : no_functions;
        out.u32((section.fixed_address ? 1U : 0U) | (section.globally_loaded ? 2U : 0U));
        out.u32(section.rom_addr);
        out.u32(section.ram_addr);
        out.u32(section.size);
        out.u32(section.bss_size);
        out.u32(static_cast<std::uint32_t>(functions.size()));
        out.u32(static_cast<std::uint32_t>(section.relocs.size()));
        for (const std::size_t function_index : functions) {
            const Function& function = context.functions[function_index];
            out.u32(function.vram - section.ram_addr);
            out.u32(static_cast<std::uint32_t>(4 * function.words.size()));
        }
        for (std::size_t j = 0; j < section.relocs.size(); ++j) {
            const Reloc& reloc = section.relocs[j];
            std::uint32_t value = reloc.target_section_offset;
            std::uint32_t target = 0;
            if (reloc.target_section == section_index_event) {
                value = reloc.symbol_index;
                target = target_event;
            } else if (reloc.target_section == section_index_import) {
                value = reloc.symbol_index;
                target = target_import;
            } else if (reloc.target_section == section_index_absolute) {
                std::printf("Internal error: reloc %zu in section %zu references an absolute symbol and should have "
                            "been relocated already. Please report this issue.\n",
                            j, i);
                return {};
            } else if (reloc.reference_symbol) {
                if (reloc.target_section >= context.reference_sections.size()) {
                    std::printf("Internal error: reloc %zu in section %zu references reference section %u, but only "
                                "%zu exist. Please report this issue.\n",
                                j, i, static_cast<unsigned>(reloc.target_section), context.reference_sections.size());
                    return {};
                }
                target = context.reference_sections[reloc.target_section].rom_addr;
            } else {
                if (reloc.target_section >= context.sections.size()) {
                    std::printf("Internal error: reloc %zu in section %zu references section %u, but only %zu exist. "
                                "Please report this issue.\n",
                                j, i, static_cast<unsigned>(reloc.target_section), context.sections.size());
                    return {};
                }
                target = target_local_bit + reloc.target_section;
            }
            out.u32(reloc.address - section.ram_addr);
            out.u32(reloc.type);
            out.u32(value);
            out.u32(target);
        }
    }

    for (std::size_t i = 0; i < context.dependencies.size(); ++i) {
        out.u32(0);
        out.u32(dependency_names[i].first);
        out.u32(dependency_names[i].second);
    }
    for (std::size_t i = 0; i < context.import_symbols.size(); ++i) {
        out.u32(import_names[i].first);
        out.u32(import_names[i].second);
        out.u32(static_cast<std::uint32_t>(context.import_symbols[i].dependency_index));
    }
    for (std::size_t i = 0; i < context.dependency_events.size(); ++i) {
        out.u32(dependency_event_names[i].first);
        out.u32(dependency_event_names[i].second);
        out.u32(static_cast<std::uint32_t>(context.dependency_events[i].dependency_index));
    }
    for (const FunctionReplacement& replacement : context.replacements) {
        out.u32(replacement.func_index);
        out.u32(replacement.section_rom);
        out.u32(replacement.function_vram);
        out.u32(replacement.flags & 1U);
    }
    // The file numbers functions section by section, in the order the sections list them.
    std::unordered_map<std::size_t, std::uint32_t> file_index;
    for (const auto& functions : context.section_functions) {
        for (const std::size_t function_index : functions) {
            file_index.emplace(function_index, static_cast<std::uint32_t>(file_index.size()));
        }
    }
    const auto index_in_file = [&](std::size_t function_index) {
        const auto found = file_index.find(function_index);
        return found != file_index.end() ? found->second : static_cast<std::uint32_t>(function_index);
    };
    for (std::size_t i = 0; i < context.exports.size(); ++i) {
        out.u32(index_in_file(context.exports[i]));
        out.u32(export_names[i].first);
        out.u32(export_names[i].second);
    }
    for (const Callback& callback : context.callbacks) {
        out.u32(static_cast<std::uint32_t>(callback.dependency_event_index));
        out.u32(index_in_file(callback.function_index));
    }
    for (std::size_t i = 0; i < context.event_symbols.size(); ++i) {
        out.u32(event_names[i].first);
        out.u32(event_names[i].second);
    }
    for (const FunctionHook& hook : context.hooks) {
        out.u32(hook.func_index);
        out.u32(hook.section_rom);
        out.u32(hook.function_vram);
        out.u32(hook.flags & 1U);
    }
    return std::move(out.bytes);
}

} // namespace TrelicGen
