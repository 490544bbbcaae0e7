#pragma once
// A SPIR-V module read once for specialising many times: its instructions in module
// order, which instruction defines each result id, where each specialisation constant
// and its SpecId decoration are, the decorations and OpPhi instructions, and a
// dependency graph over the instructions with an evaluation order that puts every
// instruction after what it depends on (a branch before the labels it names, a parent
// label before the OpPhi that names it).
//
// Only the subset the renderer's own shaders use is read: structured code, loops that
// carry no value around through an OpPhi, one-word switch literals. Anything else is
// refused with one line on standard error.
#include <cstdint>
#include <vector>

namespace Vexo {

struct SpirvShader {
    static constexpr uint32_t None = 0xFFFFFFFFu;

    struct Instruction {
        uint32_t wordIndex = 0;             // first word in `words`
        uint32_t adjacentListIndex = None;  // head of its outgoing edges in `listNodes`
    };
    struct Specialization {
        uint32_t constantIndex = None;   // instruction carrying the SpecId
        uint32_t decorationIndex = None; // its OpDecorate ... SpecId
    };
    struct ListNode {
        uint32_t instructionIndex = 0; // the edge's target
        uint32_t nextListIndex = None;
    };

    const uint32_t* words = nullptr; // not owned: the module outlives the object
    uint64_t wordCount = 0;
    std::vector<Instruction> instructions;
    std::vector<uint32_t> instructionInDegrees;
    std::vector<uint32_t> instructionOutDegrees; // for a value: its number of uses
    std::vector<uint32_t> instructionOrder;
    std::vector<uint32_t> results; // by result id: the defining instruction, or None
    std::vector<Specialization> specializations; // by SpecId
    std::vector<uint32_t> decorations; // OpDecorate and OpMemberDecorate, module order
    std::vector<uint32_t> phis;
    std::vector<ListNode> listNodes;
    // The first integer OpConstant: what a resolved switch selects on.
    uint32_t defaultSwitchOpConstantInt = None;

    SpirvShader() = default;
    SpirvShader(const uint32_t* words, uint64_t byteCount);

    /// Reads the module; false (with the reason on standard error) when it is refused, and
    /// then the object must not be optimised.
    bool parse(const uint32_t* words, uint64_t byteCount);
    void clear();
    /// Appends an edge node and returns its index, the list's new head.
    uint32_t addToList(uint32_t instructionIndex, uint32_t nextListIndex);

    bool parseWords();
    bool processInstructions();
    bool sortInstructions();

    // Helpers over the module's words.
    const uint32_t* instructionWords(uint32_t index) const { return words + instructions[index].wordIndex; }
    uint32_t opcodeOf(uint32_t index) const { return instructionWords(index)[0] & 0xFFFFu; }
    uint32_t wordCountOf(uint32_t index) const { return instructionWords(index)[0] >> 16; }

private:
    void addEdge(uint32_t from, uint32_t to);
    // The defining instruction of `id`, or None when the id is out of range or undefined.
    uint32_t definitionOf(uint32_t id) const;
};

} // namespace Vexo
