#include "emulated_ram.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "trelic/rdram.h"

namespace test {

EmulatedRam::EmulatedRam() : rdram_(trelic::allocate_rdram()) {
    if (rdram_ == nullptr) {
        throw std::runtime_error("could not reserve the emulated RAM");
    }
}

EmulatedRam::~EmulatedRam() {
    trelic::free_rdram(rdram_);
}

void EmulatedRam::write_u8(uint32_t address, uint8_t value) { trelic::mem_bu(rdram_, address) = value; }
void EmulatedRam::write_u16(uint32_t address, uint16_t value) { trelic::mem_hu(rdram_, address) = value; }
void EmulatedRam::write_u32(uint32_t address, uint32_t value) { trelic::mem_wu(rdram_, address) = value; }
void EmulatedRam::write_u64(uint32_t address, uint64_t value) { trelic::store_doubleword(rdram_, address, value); }

void EmulatedRam::write_f32(uint32_t address, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    write_u32(address, bits);
}

void EmulatedRam::write_f64(uint32_t address, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    write_u64(address, bits);
}

void EmulatedRam::write_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        write_u8(address + static_cast<uint32_t>(i), bytes[i]);
    }
}

void EmulatedRam::write_string(uint32_t address, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        write_u8(address + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
    }
    write_u8(address + static_cast<uint32_t>(text.size()), 0);
}

void EmulatedRam::fill(uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        write_u8(address + i, value);
    }
}

uint8_t EmulatedRam::read_u8(uint32_t address) const { return trelic::mem_bu(rdram_, address); }
uint16_t EmulatedRam::read_u16(uint32_t address) const { return trelic::mem_hu(rdram_, address); }
uint32_t EmulatedRam::read_u32(uint32_t address) const { return trelic::mem_wu(rdram_, address); }
uint64_t EmulatedRam::read_u64(uint32_t address) const { return trelic::load_doubleword(rdram_, address); }

float EmulatedRam::read_f32(uint32_t address) const {
    uint32_t bits = read_u32(address);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

double EmulatedRam::read_f64(uint32_t address) const {
    const uint64_t bits = read_u64(address);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::vector<uint8_t> EmulatedRam::read_bytes(uint32_t address, uint32_t count) const {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[i] = read_u8(address + i);
    }
    return bytes;
}

std::string EmulatedRam::read_string(uint32_t address) const {
    std::string text;
    for (uint8_t c = read_u8(address); c != 0; c = read_u8(++address)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

trelic_context make_context(uint32_t sp) {
    trelic_context ctx{};
    ctx.r29 = trelic::sign_extend_word(sp);
    ctx.f_odd = &ctx.f0.u32h;
    return ctx;
}

trelic_context call(uint8_t* rdram, trelic_func_t* function, std::initializer_list<uint32_t> args, uint32_t sp) {
    trelic_context ctx = make_context(sp);
    gpr* arg_regs[4] = {&ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
    size_t index = 0;
    for (uint32_t arg : args) {
        if (index < 4) {
            *arg_regs[index] = trelic::sign_extend_word(arg);
        } else {
            trelic::mem_wu(rdram, sp + 16 + 4 * static_cast<uint32_t>(index - 4)) = arg;
        }
        ++index;
    }
    function(rdram, &ctx);
    return ctx;
}

} // namespace test
