#!/usr/bin/env python3
"""Writes the SPIR-V opcode-name table from the grammar of the SPIR-V headers.

usage: spirv_opcode_names.py <spirv.core.grammar.json> <output.cpp>
Where several names share an opcode (extension aliases) the first in the grammar wins.
"""
import json
import sys

grammar_path, output_path = sys.argv[1], sys.argv[2]
with open(grammar_path, encoding="utf-8") as f:
    grammar = json.load(f)
names = {}
for instruction in grammar["instructions"]:
    names.setdefault(int(instruction["opcode"]), instruction["opname"])

lines = [
    "// Generated from the SPIR-V grammar by cmake/spirv_opcode_names.py; do not edit.",
    '#include "renderer/shaders/spirv/spirv_layouts.h"',
    "",
    "namespace Vexo {",
    "",
    "const char* spirvOpcodeName(uint32_t opcode) {",
    "    switch (opcode) {",
]
for opcode in sorted(names):
    lines.append(f'    case {opcode}: return "{names[opcode]}";')
lines += ["    default: return \"Unknown\";", "    }", "}", "", "} // namespace Vexo", ""]
text = "\n".join(lines)
try:
    with open(output_path, encoding="utf-8") as f:
        if f.read() == text:
            sys.exit(0)
except FileNotFoundError:
    pass
with open(output_path, "w", encoding="utf-8") as f:
    f.write(text)
