#pragma once

#include "trelicgen/decoder/instruction_id.h"
#include "trelicgen/operations.h"

#include <unordered_map>

// What each table-driven instruction does, by instruction identifier. Built during static
// initialisation and never changed, so translating threads read them without locks. No
// identifier is in two tables.
namespace TrelicGen {

using OperationKey = Decoder::InstructionId;

extern const std::unordered_map<OperationKey, UnaryOp> unary_op_table;
extern const std::unordered_map<OperationKey, BinaryOp> binary_op_table;
extern const std::unordered_map<OperationKey, BranchOp> branch_op_table;
extern const std::unordered_map<OperationKey, StoreOp> store_op_table;

} // namespace TrelicGen
