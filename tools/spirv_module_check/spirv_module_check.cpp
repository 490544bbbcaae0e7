// Build-time check of the specialised raster modules: each must be read by the
// renderer's own SPIR-V reader, come through the optimiser unchanged without
// specialisation, and specialise with all five render parameters. A module that the
// reader would refuse at run time fails the build instead.
//
// usage: spirv_module_check <module.spv>...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "renderer/shaders/spirv/spirv_optimizer.h"
#include "renderer/shaders/spirv/spirv_shader.h"

namespace {

bool checkModule(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words((bytes.size() + 3) / 4);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(words.data()));

    Vexo::SpirvShader shader;
    if (!shader.parse(words.data(), bytes.size())) {
        std::fprintf(stderr, "%s: refused by the SPIR-V reader\n", path);
        return false;
    }
    std::vector<uint32_t> output;
    if (!Vexo::SpirvOptimizer::run(shader, nullptr, 0, output, 0) || output != words) {
        std::fprintf(stderr, "%s: does not pass the optimiser unchanged without specialisation\n", path);
        return false;
    }
    std::vector<Vexo::SpirvSpecConstant> constants;
    for (uint32_t id = 0; id < 5; id++) {
        constants.push_back({id, {0}});
    }
    if (!Vexo::SpirvOptimizer::run(shader, constants.data(), static_cast<uint32_t>(constants.size()), output,
                                   Vexo::SpirvOptimizer::RemoveDeadCode)) {
        std::fprintf(stderr, "%s: the optimiser cannot specialise it\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool passed = argc > 1;
    for (int i = 1; i < argc; i++) {
        passed = checkModule(argv[i]) && passed;
    }
    return passed ? 0 : 1;
}
