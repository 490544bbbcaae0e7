#pragma once
// Specialises a parsed SPIR-V module without a shader compiler: the specialisation
// constants become plain constants, integer and boolean arithmetic on constants is
// folded, branches and switches on constants are resolved, blocks no branch reaches any
// more and definitions without uses are removed, OpPhi instructions that lost incoming
// blocks are repaired, debug names are stripped, and the surviving instructions are
// written in module order.
//
// Runs on several threads at once, also on one module: the module is only read, the
// scratch is per thread and the output belongs to the caller.
#include <cstdint>
#include <vector>

#include "renderer/shaders/spirv/spirv_shader.h"

namespace Vexo {

struct SpirvSpecConstant {
    uint32_t specId = 0;
    std::vector<uint32_t> values; // the literal words of the value: one for a 32-bit scalar
};

struct SpirvOptimizer {
    /// Fold constants, resolve branches, remove dead code and strip OpSource, OpName and
    /// OpMemberName. Without it only the patch, the OpPhi repair and the compaction run.
    static constexpr uint8_t RemoveDeadCode = 1u << 0;

    struct Resolution {
        static constexpr uint32_t Unsolved = 0;
        static constexpr uint32_t Constant = 1;
        static constexpr uint32_t Variable = 2;
        uint32_t state = Unsolved;
        uint32_t value = 0;
    };

    /// Writes the specialised module into `optimizedData` (its header unchanged) and
    /// returns true. On false (the reason on standard error) the output holds the
    /// partly worked copy of the module, which must not reach a device.
    static bool run(const SpirvShader& shader, const SpirvSpecConstant* specConstants, uint32_t specConstantCount,
                    std::vector<uint32_t>& optimizedData, uint8_t options);
};

} // namespace Vexo
