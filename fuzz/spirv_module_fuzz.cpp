// SPIR-V modules through the renderer's reader and, where it accepts one, through the
// specialisation-constant optimiser: with no records and no options, and with five
// one-word records (SpecIds 0 to 4, values from the module's last words) and dead-code
// removal. The module is copied into a buffer of exactly its whole words, so a read
// past its end is caught. Whatever the optimiser makes keeps the module's header and
// is no longer than the module.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "renderer/shaders/spirv/spirv_optimizer.h"
#include "renderer/shaders/spirv/spirv_shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> words(size / 4);
    if (!words.empty()) {
        std::memcpy(words.data(), data, words.size() * 4);
    }
    Vexo::SpirvShader shader;
    if (!shader.parse(words.data(), words.size() * 4)) {
        return 0;
    }
    // Without records or options only the OpPhi repair can change a module (one whose
    // phis name parents that do not branch to them): never its header or its length.
    std::vector<uint32_t> output;
    if (Vexo::SpirvOptimizer::run(shader, nullptr, 0, output, 0) &&
        (output.size() > words.size() || std::memcmp(output.data(), words.data(), 20) != 0)) {
        std::abort();
    }
    std::vector<Vexo::SpirvSpecConstant> constants;
    for (uint32_t id = 0; id < 5; id++) {
        constants.push_back({id, {words.size() > id ? words[words.size() - 1 - id] : id}});
    }
    if (Vexo::SpirvOptimizer::run(shader, constants.data(), uint32_t(constants.size()), output,
                                  Vexo::SpirvOptimizer::RemoveDeadCode)) {
        if (output.size() > words.size() || std::memcmp(output.data(), words.data(), 20) != 0) {
            std::abort();
        }
    }
    return 0;
}
