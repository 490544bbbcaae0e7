// The catalogue against the compiled shaders: each module is stripped, its entry point
// is named for its stage and a compute module's thread-group size is the one the table
// gives; rows that share a layout group agree on what the shared layout holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "renderer/shaders/pipeline_catalogue.h"
#include "renderer_spirv.h"

namespace pipeline_catalogue_test {
namespace {

using namespace Vexo;

// The defaults make an absent fact fail its comparison: ~0u equals none of the execution models
// tested below, and a module with no LocalSize mode keeps the size 0, 0, 0.
struct ModuleFacts {
    uint32_t executionModel = ~0u;
    std::string entryPoint;
    std::array<uint32_t, 3> localSize{};
    int debugInstructions = 0; // source text, names and lines
};

// Reads the entry point and its LocalSize from a SPIR-V module's instruction stream.
ModuleFacts readModule(std::span<const uint32_t> words) {
    // The first two are opcodes; LocalSize is a mode, the operand that tells one OpExecutionMode
    // from another, so it is compared with a different word.
    constexpr uint32_t OpEntryPoint = 15;
    constexpr uint32_t OpExecutionMode = 16;
    constexpr uint32_t LocalSize = 17;
    ModuleFacts facts;
    EXPECT_GT(words.size(), 5u);
    EXPECT_EQ(words[0], 0x07230203u);
    // A SPIR-V header takes five words, the magic number first, so the instruction stream begins
    // at word 5.
    for (size_t at = 5; at < words.size();) {
        // An instruction's first word holds its opcode in the low half and its length in words,
        // this one included, in the high half: 0x00060010 is an OpExecutionMode six words long.
        const uint32_t opcode = words[at] & 0xFFFF;
        const uint32_t count = words[at] >> 16;
        // A zero count would keep the loop on the same word for ever, and a count past the end
        // would lead to reads outside the span. The facts gathered so far are still returned.
        if (count == 0 || at + count > words.size()) {
            ADD_FAILURE() << "malformed instruction at word " << at;
            break;
        }
        if (opcode >= 2 && opcode <= 8) { // OpSourceContinued ... OpLine
            facts.debugInstructions++;
        }
        if (opcode == OpEntryPoint) {
            facts.executionModel = words[at + 1];
            // Word 2 is the entry function's id; the name starts at word 3 as nul-terminated UTF-8
            // packed low byte first, which a little-endian host can read in place as a C string.
            facts.entryPoint = reinterpret_cast<const char*>(&words[at + 3]);
        } else if (opcode == OpExecutionMode && words[at + 2] == LocalSize) {
            facts.localSize = {words[at + 3], words[at + 4], words[at + 5]};
        }
        at += count;
    }
    return facts;
}

TEST(PipelineCatalogue, ModulesNameTheirEntryPointForTheStageAndMatchTheGroupSize) {
    constexpr uint32_t GLCompute = 5;
    constexpr uint32_t Fragment = 4;
    for (const PipelineCatalogueEntry& row : pipelineCatalogue()) {
        SCOPED_TRACE(row.name);
        std::vector<SpirvGetter> modules;
        if (row.perSampleCount()) {
            modules.assign(row.spirvPerSampleCount.begin(), row.spirvPerSampleCount.end());
        } else {
            modules.push_back(row.spirv);
        }
        for (SpirvGetter module : modules) {
            // ASSERT rather than EXPECT, because the getter is called on the next line; a null one
            // ends the test and leaves the remaining rows unchecked.
            ASSERT_NE(module, nullptr);
            const ModuleFacts facts = readModule(module());
            EXPECT_EQ(facts.debugInstructions, 0) << "modules are embedded stripped";
            if (row.kind == PipelineKind::Compute) {
                EXPECT_EQ(facts.executionModel, GLCompute);
                EXPECT_EQ(facts.entryPoint, "CSMain");
                EXPECT_EQ(facts.localSize, row.groupSize);
            } else {
                EXPECT_EQ(facts.executionModel, Fragment);
                EXPECT_EQ(facts.entryPoint, "PSMain");
            }
        }
    }
    // The full-screen vertex module is read by its own getter, outside the loop, where only
    // Compute and Fragment are accepted. Execution model 0 is Vertex.
    const ModuleFacts vertex = readModule(spirv::fullScreen_vert());
    EXPECT_EQ(vertex.executionModel, 0u);
    EXPECT_EQ(vertex.entryPoint, "VSMain");
}

TEST(PipelineCatalogue, NamesAreUniqueAndLayoutGroupsAgreeOnTheirLayout) {
    const std::span<const PipelineCatalogueEntry> rows = pipelineCatalogue();
    for (size_t i = 0; i < rows.size(); i++) {
        // Starting at i + 1 visits each pair once and never compares a row with itself.
        for (size_t j = i + 1; j < rows.size(); j++) {
            EXPECT_STRNE(rows[i].name, rows[j].name);
            EXPECT_NE(rows[i].record, rows[j].record) << rows[i].name << " and " << rows[j].name;
            // A null group shares its layout with no other row, and it must be ruled out before
            // strcmp, which may not be given null. Groups match by text, so equal names at
            // different addresses still count as one group.
            if (rows[i].layoutGroup == nullptr || rows[j].layoutGroup == nullptr ||
                std::strcmp(rows[i].layoutGroup, rows[j].layoutGroup) != 0) {
                continue;
            }
            SCOPED_TRACE(std::string(rows[i].name) + " and " + rows[j].name);
            EXPECT_EQ(rows[i].stage, rows[j].stage);
            EXPECT_EQ(rows[i].kind, rows[j].kind);
            EXPECT_EQ(rows[i].sets, rows[j].sets);
            EXPECT_EQ(rows[i].pushConstantSize, rows[j].pushConstantSize);
        }
    }
}

} // namespace
} // namespace pipeline_catalogue_test
