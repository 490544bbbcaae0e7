// Mod symbol files of any contents, with the input as its own code image: the reader either
// refuses the file and leaves the context empty, or fills a context whose functions lie in the
// image; such a context writes back to a file that reads again, and every function translates
// to C text or fails without reading outside its tables.
#include <cstdint>
#include <span>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "fuzz_support.h"
#include "trelicgen/mod_symbols.h"
#include "trelicgen/translate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::unordered_map<std::uint32_t, std::uint16_t> base_sections = {{0x1000, 0}, {0x2000, 1}};
    TrelicGen::Context context;
    const TrelicGen::SymbolFileResult result = TrelicGen::parse_mod_symbols(bytes, bytes, base_sections, context);
    if (result != TrelicGen::SymbolFileResult::Ok) {
        if (!context.functions.empty() || !context.sections.empty() || !context.dependencies.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (const TrelicGen::Function& function : context.functions) {
        if (function.rom + 4 * static_cast<std::uint64_t>(function.words.size()) > size) {
            __builtin_trap();
        }
    }

    context.reference_sections = {{0x1000, 0, 0, false}, {0x2000, 0, 0, true}};
    context.section_functions.resize(context.sections.size());
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        context.section_functions[context.functions[i].section_index].push_back(i);
    }
    const std::vector<std::uint8_t> written = TrelicGen::write_mod_symbols(context);
    TrelicGen::Context again;
    if (written.empty() ||
        TrelicGen::parse_mod_symbols(written, bytes, base_sections, again) != TrelicGen::SymbolFileResult::Ok ||
        again.functions.size() != context.functions.size() || again.sections.size() != context.sections.size()) {
        __builtin_trap();
    }

    context.code_bytes.assign(data, data + size);
    std::vector<std::vector<std::uint32_t>> static_functions(context.sections.size());
    for (std::size_t i = 0; i < context.functions.size() && i < 64; ++i) {
        std::ostringstream text;
        try {
            TrelicGen::translate_function(context, i, text, static_functions, true);
        } catch (const std::runtime_error&) {
            // A relocation type the C text cannot express on an immediate.
        }
    }
    return 0;
}
