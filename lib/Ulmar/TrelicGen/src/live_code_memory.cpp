// The live back end's executable memory: placing finished code, the blocks that own it, and
// host thunks.
#include "trelicgen/live_generator.h"

#include "live_generator_state.h"

#include <asmjit/x86.h>

#include <cstdint>
#include <utility>

namespace TrelicGen {

using namespace asmjit;

// Turns finished assembler output into callable memory and keeps that memory under one owner.
// place_code gives back a raw executable pointer, which the caller wraps in a CodeBlock; the
// block's move assignment and destructor return it to the shared allocator, created on first use.
// Dual mapping gives a block two addresses, one to write through and one to run from.
JitAllocator& code_allocator() {
    static JitAllocator allocator = [] {
        JitAllocator::CreateParams params{};
        params.options = JitAllocatorOptions::kUseDualMapping;
        return JitAllocator(&params);
    }();
    return allocator;
}

void* place_code(CodeHolder& code, std::size_t& size) {
    if (code.flatten() != kErrorOk || code.resolveUnresolvedLinks() != kErrorOk) {
        return nullptr;
    }
    size = code.codeSize();
    void* executable = nullptr;
    void* writable = nullptr;
    if (code_allocator().alloc(&executable, &writable, size) != kErrorOk) {
        return nullptr;
    }
    // Fixups are computed for the address the code runs at, while the bytes go in through the
    // writable mapping.
    if (code.relocateToBase(reinterpret_cast<std::uint64_t>(executable)) != kErrorOk ||
        code.copyFlattenedData(writable, size, CopySectionFlags::kPadSectionBuffer) != kErrorOk) {
        code_allocator().release(executable);
        return nullptr;
    }
    return executable;
}

// The old block is released before the new one is taken, and the source is nulled so its
// destructor releases nothing.
CodeBlock& CodeBlock::operator=(CodeBlock&& other) noexcept {
    if (this != &other) {
        if (executable_ != nullptr) {
            code_allocator().release(executable_);
        }
        executable_ = std::exchange(other.executable_, nullptr);
    }
    return *this;
}

CodeBlock::~CodeBlock() {
    if (executable_ != nullptr) {
        code_allocator().release(executable_);
    }
}

HostThunk make_host_thunk(HostThunkHandler handler, std::uint64_t value) {
    CodeHolder code;
    code.init(Environment::host());
    x86::Assembler a(&code);
    // rdram and ctx stay in the first two argument registers; the bound value is the third.
    a.mov(x86::rdx, value);
    a.mov(x86::rax, reinterpret_cast<std::uint64_t>(handler));
    // A jump, not a call, so the handler returns straight to the thunk's caller.
    a.jmp(x86::rax);
    std::size_t size = 0;
    void* executable = place_code(code, size);
    HostThunk thunk;
    if (executable != nullptr) {
        thunk.code = CodeBlock(executable);
        thunk.entry = reinterpret_cast<TranslatedFunction>(executable);
    }
    return thunk;
}

} // namespace TrelicGen
