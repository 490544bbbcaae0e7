// Mod code run speed: three MIPS kernels (a checksum loop over 256 words, a copy of 256 words
// and a 4x4 single-precision matrix product) assembled for the VR4300 and run three ways:
// translated live to machine code, translated to C text and compiled with g++ -O2 (the
// baseline of each group), and under qemu-mips (per call from the difference of two runs of
// the same program that call the kernel 0 and many times). Counters give ns per MIPS
// instruction. Beside them a live-translated function hooked at entry with 0, 1 and 3
// callbacks against the same function without a hook.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "trelic/mods/mod_hooks.h"
#include "trelic/rdram.h"
#include "trelicgen/live_generator.h"
#include "trelicgen/translate.h"

namespace mod_code_bench {
namespace {

// The count turns time per call into time per instruction, so it has to follow any edit of the
// assembly. A copy runs 1 instruction before its loop, 256 passes of 6 and 2 to return, 1539 in
// all. In the matrix product an inner pass is 10, an element 4 + 40 + 7 = 51 and a row 1 + 204 + 4
// = 209.
struct Kernel {
    const char* name;
    std::uint64_t instructions; // executed per call
};

// The kernels take their buffers in a0, a1 and a2.
constexpr const char* kernel_source = R"(
fn_checksum:
    addiu $2, $0, 0
    addiu $8, $0, 256
checksum_loop:
    lw $9, 0($4)
    addiu $4, $4, 4
    addu $2, $2, $9
    sll $10, $2, 5
    srl $11, $2, 27
    or $2, $10, $11
    addiu $8, $8, -1
    bne $8, $0, checksum_loop
    nop
    jr $31
    nop
fn_checksum_end:
fn_copy:
    addiu $8, $0, 256
copy_loop:
    lw $9, 0($5)
    addiu $5, $5, 4
    sw $9, 0($4)
    addiu $8, $8, -1
    bne $8, $0, copy_loop
    addiu $4, $4, 4
    jr $31
    nop
fn_copy_end:
fn_matmul:
    addiu $8, $0, 0
matmul_i:
    addiu $9, $0, 0
matmul_j:
    mtc1 $0, $f0
    addiu $10, $0, 0
    addu $11, $6, $8
    addu $12, $5, $9
matmul_k:
    lwc1 $f2, 0($11)
    lwc1 $f4, 0($12)
    mul.s $f6, $f2, $f4
    add.s $f0, $f0, $f6
    addiu $11, $11, 4
    addiu $12, $12, 16
    addiu $10, $10, 1
    slti $1, $10, 4
    bne $1, $0, matmul_k
    nop
    addu $13, $4, $8
    addu $13, $13, $9
    swc1 $f0, 0($13)
    addiu $9, $9, 4
    slti $1, $9, 16
    bne $1, $0, matmul_j
    nop
    addiu $8, $8, 16
    slti $1, $8, 64
    bne $1, $0, matmul_i
    nop
    jr $31
    nop
fn_matmul_end:
fn_hooked:
    jr $31
    addu $2, $4, $5
fn_hooked_end:
)";

// Executed instructions per call, delay slots included.
const Kernel kernels[] = {{"checksum", 2 + 256 * 9 + 2}, {"copy", 1 + 256 * 6 + 2}, {"matmul", 1 + 4 * 209 + 2}};

// The buffers lie 0x1000 bytes apart, which leaves room for 1024 words each. The copy and the
// matrix product write to the first one, and the checksum reads it.
constexpr std::uint32_t buffer_a = 0x80100000;
constexpr std::uint32_t buffer_b = 0x80101000;
constexpr std::uint32_t buffer_c = 0x80102000;
// The harness loads this with %hi and ori. At 20000 the upper half is 0 and ori sets the whole
// value; a count with bit 15 set would come out 0x10000 too large, since %hi rounds up for a
// signed low half.
constexpr int qemu_calls = 20000;

// The command goes through the shell, so && and redirection work in it. A command that did not
// exit normally, or could not be started, gives -1, which callers treat like any other non-zero
// status.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The kernels assembled and linked for qemu, their context, and both translations.
class World {
public:
    // Built by the first benchmark that asks, before its timed loop, and kept until the process
    // ends. A failed build is kept as well, so later benchmarks skip with the same message instead
    // of trying again.
    static World& get() {
        static World world;
        return world;
    }

    bool ready() const { return error.empty(); }
    // Empty means that every step succeeded; a step that returns false leaves its message here.
    std::string error;
    std::filesystem::path folder;
    // Filled by assemble() and read by both translators. A function's position in its list is the
    // number used for it throughout.
    TrelicGen::Context context;
    TrelicGen::LiveGeneratorOutput live;
    // The same functions as in live, except that fn_hooked is translated with a hook at its entry.
    TrelicGen::LiveGeneratorOutput live_hooked;
    // Has to stay open as long as the pointers in c_functions are in use.
    void* c_library = nullptr;
    // Keyed by the bare kernel name, such as "copy", while index uses the full symbol, "fn_copy".
    std::map<std::string, trelic_func_t*> c_functions;
    std::map<std::string, std::size_t> index;
    std::uint8_t* rdram = nullptr;

    // Relies on the generator's output having the order of context.functions, which translate()
    // follows. An unknown name throws from at().
    trelic_func_t* live_function(const std::string& name) const { return live.functions.at(index.at("fn_" + name)); }

private:
    // The steps run in this order because both translations need the context and index that
    // assemble() fills, and the first failure stops the rest. Each step sets its own message, so
    // an empty one here can only mean that the RAM allocation failed.
    World() {
        // The process id keeps two runs at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("mod_code_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        rdram = trelic::allocate_rdram();
        if (rdram == nullptr || !assemble() || !translate_live() || !compile_c()) {
            if (error.empty()) {
                error = "no emulated RAM";
            }
        }
    }
    ~World() {
        if (c_library != nullptr) {
            dlclose(c_library);
        }
        if (rdram != nullptr) {
            trelic::free_rdram(rdram);
        }
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The harness calls one kernel COUNT times on buffers in its data.
    std::string harness(const std::string& kernel) const {
        // The count is tested before the first call, so COUNT 0 goes straight to the exit system
        // call and measures start-up alone. Buffer addresses are loaded again for each call
        // because the kernels advance $4 and $5; the counter sits in $16, which no kernel touches.
        // With noreorder the assembler leaves the hand-written delay slots as they are, and noat
        // lets the kernels use $1.
        std::ostringstream s;
        s << "    .set noreorder\n    .set noat\n    .text\n    .globl _start\n_start:\n"
          << "    lui $16, %hi(COUNT)\n    ori $16, $16, %lo(COUNT)\n"
          << "outer:\n    beq $16, $0, done\n    nop\n"
          << "    lui $4, %hi(buf_a)\n    addiu $4, $4, %lo(buf_a)\n"
          << "    lui $5, %hi(buf_b)\n    addiu $5, $5, %lo(buf_b)\n"
          << "    lui $6, %hi(buf_c)\n    addiu $6, $6, %lo(buf_c)\n"
          << "    jal fn_" << kernel << "\n    nop\n    addiu $16, $16, -1\n    b outer\n    nop\n"
          << "done:\n    addiu $2, $0, 4001\n    addiu $4, $0, 0\n    syscall\n    nop\n"
          << kernel_source << "    .data\n    .align 4\nbuf_a:\n    .space 4096\nbuf_b:\n    .space 4096\n"
          << "buf_c:\n    .space 4096\n";
        return s.str();
    }

    bool assemble() {
        for (const Kernel& kernel : kernels) {
            const std::filesystem::path source = folder / (std::string(kernel.name) + ".s");
            std::ofstream(source) << harness(kernel.name);
            // Both programs come from one source and differ only in the COUNT symbol given to the
            // assembler.
            for (const int count : {0, qemu_calls}) {
                const std::string stem = (folder / (std::string(kernel.name) + "_" + std::to_string(count))).string();
                const std::string command = "mips-linux-gnu-as -march=vr4300 --defsym COUNT=" + std::to_string(count) +
                                            " -o " + stem + ".o " + source.string() +
                                            " && mips-linux-gnu-ld -static -nostdlib -Ttext=0x401000 -e _start -o " +
                                            stem + " " + stem + ".o";
                if (run(command) != 0) {
                    error = "mips-linux-gnu-as or -ld failed (Debian: binutils-mips-linux-gnu)";
                    return false;
                }
            }
        }
        // The kernels' text and symbols, from the first program.
        const std::string program = (folder / "checksum_0").string();
        // Any of the programs would do, since harness() appends all the kernels to each. The raw
        // copy of .text starts at the link address, so an offset in it is an address minus
        // 0x401000.
        const std::string text = (folder / "text.bin").string();
        const std::string symbols = (folder / "symbols.txt").string();
        if (run("mips-linux-gnu-objcopy -O binary --only-section=.text " + program + " " + text) != 0 ||
            run("mips-linux-gnu-nm " + program + " > " + symbols) != 0) {
            error = "mips-linux-gnu-objcopy or -nm failed";
            return false;
        }
        std::ifstream text_file(text, std::ios::binary);
        context.code_bytes.assign(std::istreambuf_iterator<char>(text_file), {});
        std::map<std::string, std::uint32_t> addresses;
        std::ifstream symbol_file(symbols);
        std::string address;
        std::string type;
        std::string name;
        // Each line of nm holds an address in hexadecimal, a type letter and a name.
        while (symbol_file >> address >> type >> name) {
            addresses[name] = static_cast<std::uint32_t>(std::stoull(address, nullptr, 16));
        }
        TrelicGen::Section section;
        // Must equal the -Ttext address given to the linker, or the offsets computed below point
        // at the wrong code.
        section.ram_addr = 0x401000;
        section.size = static_cast<std::uint32_t>(context.code_bytes.size());
        context.sections.push_back(section);
        for (const auto& [symbol, vram] : addresses) {
            // A function is a fn_ symbol with a matching _end label; loop labels, buffers and
            // _start are passed over. The map is sorted by name, so fn_hooked comes before
            // fn_matmul and these positions differ from those in kernels.
            const auto end = addresses.find(symbol + "_end");
            if (symbol.rfind("fn_", 0) != 0 || symbol.ends_with("_end") || end == addresses.end()) {
                continue;
            }
            TrelicGen::Function function;
            function.vram = vram;
            function.rom = vram - section.ram_addr;
            function.name = symbol;
            // The end label lies just past the last delay slot: fn_hooked spans 8 bytes and gives
            // 2 words. The bytes are copied without swapping, so the words keep the big-endian
            // order of the program.
            function.words.resize((end->second - vram) / 4);
            std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 4 * function.words.size());
            // Taken before the push, when the size is still the position the new function will
            // get.
            index[symbol] = context.functions.size();
            context.functions_at_address[vram].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        return true;
    }

    // Puts all the functions through one generator in context order. If one fails, a default
    // output is returned, and translate_live() judges the result by its good flag.
    TrelicGen::LiveGeneratorOutput translate(TrelicGen::LiveGeneratorInputs inputs) {
        TrelicGen::LiveGenerator generator(context.functions.size(), std::move(inputs));
        for (std::size_t i = 0; i < context.functions.size(); ++i) {
            std::ostringstream discarded;
            if (!TrelicGen::translate_function_live(generator, context, i, discarded, {}, true)) {
                return {};
            }
        }
        return generator.finish();
    }

    bool translate_live() {
        live = translate({});
        TrelicGen::LiveGeneratorInputs hooked;
        hooked.run_hook = &run_hook;
        // Ties the entry of fn_hooked to hook slot 0, the single slot that run_hooked() sets up.
        hooked.hooks_at_entry = {{index.at("fn_hooked"), 0}};
        live_hooked = translate(std::move(hooked));
        if (!live.good || !live_hooked.good) {
            error = "live translation failed";
            return false;
        }
        return true;
    }

    bool compile_c() {
        std::ostringstream text;
        // Both macros are defined to do nothing, so that uses of them in the generated text add no
        // work to the baseline.
        text << "#include \"trelic/abi.h\"\n#define CHECK_FR(ctx, n) ((void)0)\n#define NAN_CHECK(value) "
                "((void)(value))\n";
        for (std::size_t i = 0; i < context.functions.size(); ++i) {
            if (!TrelicGen::translate_function(context, i, text, {}, false)) {
                error = "C text translation failed";
                return false;
            }
        }
        const std::filesystem::path source = folder / "kernels.cpp";
        const std::filesystem::path library = folder / "kernels.so";
        std::ofstream(source) << text.str();
        const std::string command = std::string("g++ -std=c++20 -O2 -fPIC -shared -w -I ") + TRELIC_BASE_INCLUDE_DIR +
                                    " -o " + library.string() + " " + source.string();
        if (run(command) != 0) {
            error = "g++ failed on the C text";
            return false;
        }
        // RTLD_NOW resolves the symbols at load time, so a missing function is reported here and
        // no lookup falls into a timed call.
        c_library = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (c_library == nullptr) {
            error = dlerror();
            return false;
        }
        // Only the three kernels are looked up; fn_hooked is compiled too but is run only from the
        // live translations.
        for (const Kernel& kernel : kernels) {
            c_functions[kernel.name] =
                reinterpret_cast<trelic_func_t*>(dlsym(c_library, (std::string("fn_") + kernel.name).c_str()));
        }
        return true;
    }
};

// The first loop fills all 4096 bytes of buffer_b with varied words, the product wrapping at 32
// bits. The second has to come after it, as it replaces the first 16 words with floats for the
// matrix product: 1 to 16 in buffer_b and 0 to 7.5 in buffer_c. The first element of the result is
// then 0*1 + 0.5*5 + 1*9 + 1.5*13 = 31.
void fill_buffers(std::uint8_t* rdram) {
    for (std::uint32_t i = 0; i < 1024; ++i) {
        trelic::mem_wu(rdram, buffer_b + 4 * i) = i * 2654435761u;
    }
    for (std::uint32_t i = 0; i < 16; ++i) {
        trelic::mem_w(rdram, buffer_b + 4 * i) = std::bit_cast<std::int32_t>(1.0f + static_cast<float>(i));
        trelic::mem_w(rdram, buffer_c + 4 * i) = std::bit_cast<std::int32_t>(0.5f * static_cast<float>(i));
    }
}

// Needed before every call, because the kernels move their pointers: after a copy, r4 and r5 stand
// 1024 bytes further on. f_odd points into this same context, so a copied context would still
// refer to the old one.
void arguments(trelic_context& ctx) {
    ctx.r4 = trelic::sign_extend_word(buffer_a);
    ctx.r5 = trelic::sign_extend_word(buffer_b);
    ctx.r6 = trelic::sign_extend_word(buffer_c);
    ctx.r29 = trelic::sign_extend_word(0x80200000);
    ctx.f_odd = &ctx.f0.u32h;
}

// The library multiplies the value by the iterations, divides by the time and then inverts the
// result. For a copy of 1539 instructions taking 3078 ns the rate is 0.5, which inverts to 2 ns
// per instruction.
void per_instruction(benchmark::State& state, const Kernel& kernel) {
    state.counters["ns_per_instruction"] =
        benchmark::Counter(static_cast<double>(kernel.instructions) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_translated(benchmark::State& state, const Kernel& kernel, bool live) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    trelic_func_t* function = live ? world.live_function(kernel.name) : world.c_functions.at(kernel.name);
    fill_buffers(world.rdram);
    trelic_context ctx{};
    for (auto _ : state) {
        // Part of the timed work for both translations alike, so it adds the same small cost to
        // each side of the comparison.
        arguments(ctx);
        function(world.rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
    per_instruction(state, kernel);
}

void run_qemu(benchmark::State& state, const Kernel& kernel) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    // Times the whole process, including the shell and the start of qemu; a negative result marks
    // a failed run.
    const auto elapsed = [&](int count) {
        const auto start = std::chrono::steady_clock::now();
        const int status =
            run("qemu-mips " + (world.folder / (std::string(kernel.name) + "_" + std::to_string(count))).string());
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        return status == 0 ? seconds.count() : -1.0;
    };
    for (auto _ : state) {
        // Start-up is in both times and drops out of the difference. With 0.01 s for none and 0.11
        // s for many, 0.1 s over 20000 calls gives 5 microseconds per call.
        const double none = elapsed(0);
        const double many = elapsed(qemu_calls);
        if (none < 0 || many < 0) {
            state.SkipWithError("qemu-mips failed (Debian: qemu-user)");
            return;
        }
        // Noise can make the longer program seem faster, so the difference is held at zero. The
        // time reported is that of one kernel call, which lets per_instruction() serve here
        // unchanged.
        state.SetIterationTime(std::max(many - none, 0.0) / qemu_calls);
    }
    per_instruction(state, kernel);
}

void BM_checksum_c(benchmark::State& state) {
    run_translated(state, kernels[0], false);
}
void BM_checksum_live(benchmark::State& state) {
    run_translated(state, kernels[0], true);
}
void BM_checksum_qemu(benchmark::State& state) {
    run_qemu(state, kernels[0]);
}
void BM_copy_c(benchmark::State& state) {
    run_translated(state, kernels[1], false);
}
void BM_copy_live(benchmark::State& state) {
    run_translated(state, kernels[1], true);
}
void BM_copy_qemu(benchmark::State& state) {
    run_qemu(state, kernels[1]);
}
void BM_matmul_c(benchmark::State& state) {
    run_translated(state, kernels[2], false);
}
void BM_matmul_live(benchmark::State& state) {
    run_translated(state, kernels[2], true);
}
void BM_matmul_qemu(benchmark::State& state) {
    run_qemu(state, kernels[2]);
}

BENCHMARK(BM_checksum_c)->Name("mod_checksum:baseline");
BENCHMARK(BM_checksum_live)->Name("mod_checksum:live");
// The iteration count is fixed because the library sees only the few microseconds reported per
// pass, and would otherwise start processes by the thousand to fill its minimum time.
BENCHMARK(BM_checksum_qemu)->Name("mod_checksum:qemu")->UseManualTime()->Iterations(3);
BENCHMARK(BM_copy_c)->Name("mod_copy:baseline");
BENCHMARK(BM_copy_live)->Name("mod_copy:live");
BENCHMARK(BM_copy_qemu)->Name("mod_copy:qemu")->UseManualTime()->Iterations(3);
BENCHMARK(BM_matmul_c)->Name("mod_matmul:baseline");
BENCHMARK(BM_matmul_live)->Name("mod_matmul:live");
BENCHMARK(BM_matmul_qemu)->Name("mod_matmul:qemu")->UseManualTime()->Iterations(3);

// ---- A hooked call ------------------------------------------------------------------

void callback(std::uint8_t*, trelic_context* ctx) {
    // Reads one register so that the callback is not an empty function.
    benchmark::DoNotOptimize(ctx->r4);
}

// A negative count selects the translation without a hook; 0 selects the hooked one with nothing
// registered, which shows the cost of the hook alone.
void run_hooked(benchmark::State& state, int callbacks) {
    World& world = World::get();
    if (!world.ready()) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    // The slots are global and outlast a run, so they are emptied first and then sized for the one
    // hook that translate_live() placed. The same callback is added once for each one wanted.
    trelic::mods::clear_hook_slots();
    trelic::mods::resize_hook_slots(1);
    for (int i = 0; i < callbacks; ++i) {
        trelic::mods::add_hook_callback(0, 0, &callback);
    }
    const std::size_t index = world.index.at("fn_hooked");
    trelic_func_t* function = callbacks < 0 ? world.live.functions[index] : world.live_hooked.functions[index];
    trelic_context ctx{};
    for (auto _ : state) {
        // fn_hooked only adds r4 and r5 into r2, here 1 + 2 = 3, so arguments() is not needed.
        ctx.r4 = 1;
        ctx.r5 = 2;
        function(world.rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
    // Leaves no callbacks behind for whatever runs next.
    trelic::mods::clear_hook_slots();
}

void BM_unhooked(benchmark::State& state) {
    run_hooked(state, -1);
}
void BM_hooked(benchmark::State& state) {
    run_hooked(state, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_unhooked)->Name("mod_hooked_call:baseline");
BENCHMARK(BM_hooked)->Name("mod_hooked_call:callbacks")->Arg(0)->Arg(1)->Arg(3);

} // namespace
} // namespace mod_code_bench
