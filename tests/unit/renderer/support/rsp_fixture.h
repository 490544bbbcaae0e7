#pragma once
// A State over the real emulated RAM (closed past 8 MiB) with a workload queue to
// record into and the F3DEX2 matrix constants, plus writers of the guest records the
// RSP reads: fixed-point and float matrices, viewports and lights.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "console_ram.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"
#include "renderer/workloads/workload_queue.h"

namespace test {

// The F3DEX2 matrix parameter bits.
constexpr uint8_t MtxPush = 0x01;
constexpr uint8_t MtxLoad = 0x02;
constexpr uint8_t MtxProjection = 0x04;

/// A matrix in double precision, the reference the RSP's float results are held to.
using Matrix64 = std::array<std::array<double, 4>, 4>;

inline Matrix64 multiply(const Matrix64& a, const Matrix64& b) {
    Matrix64 r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                r[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return r;
}

inline Matrix64 toMatrix64(const Vexo::float4x4& m) {
    Matrix64 r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = m[i][j];
        }
    }
    return r;
}

inline Vexo::float4x4 toFloat4x4(const Matrix64& m) {
    Vexo::float4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = static_cast<float>(m[i][j]);
        }
    }
    return r;
}

inline void expectNear(const Vexo::float4x4& actual, const Matrix64& expected, double tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << "," << j;
        }
    }
}

/// Writes `m` in the RSP's 16.16 layout (integer halves, then fraction halves) at the
/// console address `address`; returns the values as the RSP sees them (each rounded
/// down to 1/65536).
inline Matrix64 writeFixedMatrix(uint8_t* rdram, uint32_t address, const Matrix64& m) {
    Matrix64 stored{};
    for (uint32_t i = 0; i < 16; ++i) {
        const double value = m[i / 4][i % 4];
        const auto fixed = static_cast<int32_t>(std::floor(value * 65536.0));
        const auto bits = static_cast<uint32_t>(fixed);
        Vexo::rdramWriteHalfword(rdram, address + 2 * i, static_cast<uint16_t>(bits >> 16));
        Vexo::rdramWriteHalfword(rdram, address + 32 + 2 * i, static_cast<uint16_t>(bits));
        stored[i / 4][i % 4] = fixed / 65536.0;
    }
    return stored;
}

/// Writes `m` as sixteen host-order float words.
inline void writeFloatMatrix(uint8_t* rdram, uint32_t address, const Vexo::float4x4& m) {
    for (uint32_t i = 0; i < 16; ++i) {
        Vexo::rdramWriteWord(rdram, address + 4 * i, std::bit_cast<uint32_t>(m[i / 4][i % 4]));
    }
}

/// A viewport record: vscale[0..2], then vtrans[0..2] (the fourth of each left 0).
inline void writeViewport(uint8_t* rdram, uint32_t address, const std::array<int16_t, 3>& scale,
                          const std::array<int16_t, 3>& translate) {
    for (uint32_t i = 0; i < 3; ++i) {
        Vexo::rdramWriteHalfword(rdram, address + 2 * i, static_cast<uint16_t>(scale[i]));
        Vexo::rdramWriteHalfword(rdram, address + 8 + 2 * i, static_cast<uint16_t>(translate[i]));
    }
}

class RSPFixture : public testing::Test {
protected:
    RSPFixture() {
        state.core.workloadQueue = &queue;
        rsp().pushMask = MtxPush;
        rsp().loadMask = MtxLoad;
        rsp().projectionMask = MtxProjection;
        // The tests read what they record at the first indices of the lists; a frame's
        // own start puts the identity entries there first (`Workload::reset`).
        workload().clearRecording();
    }

    Vexo::RSP& rsp() { return *state.rsp; }
    Vexo::Workload& workload() { return queue.currentWorkload(); }
    uint8_t* rdram() { return ram.rdram(); }

    /// Opens a framebuffer pair for projections to be recorded into.
    void openFramebufferPair() { workload().addFramebufferPair(0x100000, 0, 2, 320, 0x200000); }

    ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::WorkloadQueue queue;
};

} // namespace test
