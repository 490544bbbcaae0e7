// The modelview and projection stacks, the combined modelview-projection matrix and
// the matrix word writes.
#include <cstring>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/fixed_point_matrix.h"
#include "renderer/workloads/matrix_math.h"

namespace Vexo {

namespace {

// The three 64-byte windows a matrix word write reaches, by offset + 0x80: the
// modelview top, the view-projection top and the combined matrix.
constexpr uint32_t InsertWindowOffset = 0x80;
constexpr uint32_t InsertWindowEnd = 0xBF;
constexpr uint32_t CombinedWindow = 0x80;
constexpr uint32_t ProjectionWindow = 0x40;
// A fixed-point matrix holds its sixteen 16-bit integer parts in the first 32 bytes and the
// matching fractions, in the same order, in the last 32.
constexpr uint32_t FractionOffset = 32;

float4x4 readFixedMatrix(const uint8_t* rdram, uint32_t physical) {
    uint8_t bytes[FixedMatrixSize];
    rdramCopy(rdram, physical, bytes, FixedMatrixSize);
    float4x4 matrix;
    fixedMatrixToFloat(bytes, matrix);
    return matrix;
}

} // namespace

// The untranslated address travels along because applyMatrix stores it beside the physical one.
void RSP::loadMatrix(uint32_t address, uint8_t params) {
    applyMatrix(readFixedMatrix(state->rdram, fromSegmentedMasked(address)), address, params);
}

void RSP::loadMatrixFloat(uint32_t address, uint8_t params) {
    float values[16];
    rdramCopy(state->rdram, fromSegmentedMasked(address), values, sizeof(values));
    float4x4 matrix;
    std::memcpy(&matrix.m, values, sizeof(values));
    applyMatrix(matrix, address, params);
}

// Both loaders end here. Products put the new matrix on the left, and computeModelViewProj puts
// the modelview left of the projection, so a multiplied matrix acts on a vertex before whatever
// the stack already held.
void RSP::applyMatrix(const float4x4& matrix, uint32_t address, uint8_t params) {
    const uint32_t physical = fromSegmentedMasked(address);
    if ((params & projectionMask) != 0) {
        // The push bit is not looked at for projections; that stack grows through pushProjection
        // alone.
        const int32_t i = projectionStackSize - 1;
        if ((params & loadMask) != 0) {
            viewProjStack[i] = matrix;
            // A matrix that mixes camera and projection is split into the two halves; any other
            // counts wholly as projection, with the identity as its view.
            if (isMixedProjection(matrix)) {
                splitViewProjection(matrix, viewStack[i], projStack[i]);
            } else {
                projStack[i] = matrix;
                viewStack[i] = float4x4::identity();
            }
        } else {
            // The combined matrix takes the factor whichever half receives it below.
            viewProjStack[i] = matrix * viewProjStack[i];
            // A rigid change of the camera belongs to the view; anything else (the
            // identity included) to the projection.
            if (isAffine(matrix) && !isIdentity(matrix)) {
                viewStack[i] = matrix * viewStack[i];
            } else {
                projStack[i] = matrix * projStack[i];
            }
        }
        projSegmentedAddress[i] = address;
        projPhysicalAddress[i] = physical;
        projectionChanged = 1;
        invViewProjValid = 0;
    } else {
        // The copy comes before the load or multiply, so the level beneath keeps the old matrix
        // for popMatrix. On a full stack the push is skipped and the command changes the top in
        // place.
        if ((params & pushMask) != 0 && modelViewStackSize <= ModelViewStackCapacity - 1) {
            modelViewStack[modelViewStackSize] = modelViewStack[modelViewStackSize - 1];
            ++modelViewStackSize;
        }
        const int32_t top = modelViewStackSize - 1;
        if ((params & loadMask) != 0) {
            modelViewStack[top] = matrix;
        } else {
            modelViewStack[top] = matrix * modelViewStack[top];
        }
        // Addresses are kept per level, so a pop brings back the ones belonging to the uncovered
        // matrix.
        modelViewSegmentedAddress[top] = address;
        modelViewPhysicalAddress[top] = physical;
    }
    modelViewProjChanged = 1;
}

// Popping only lowers the size. With 3 entries and a count of 5, two pops happen and the first
// entry stays.
void RSP::popMatrix(uint32_t count) {
    // Pops past the first entry change nothing, so the loop ends there.
    for (uint32_t i = 0; i < count && modelViewStackSize > 1; ++i) {
        --modelViewStackSize;
        modelViewProjChanged = 1;
    }
}

void RSP::pushProjection() {
    if (projectionStackSize <= ProjectionStackCapacity - 1) {
        const int32_t top = projectionStackSize - 1;
        viewStack[top + 1] = viewStack[top];
        projStack[top + 1] = projStack[top];
        viewProjStack[top + 1] = viewProjStack[top];
        // invViewProjValid is one flag for whichever level is on top, so the inverse must be
        // copied too for the flag to hold for the new level. The top's value is unchanged, hence
        // no changed flag is raised.
        invViewProjStack[top + 1] = invViewProjStack[top];
        projSegmentedAddress[top + 1] = projSegmentedAddress[top];
        projPhysicalAddress[top + 1] = projPhysicalAddress[top];
        ++projectionStackSize;
    }
}

void RSP::popProjection() {
    if (projectionStackSize > 1) {
        --projectionStackSize;
        modelViewProjChanged = 1;
        projectionChanged = 1;
        // The uncovered level's inverse may never have been computed, and the single flag
        // described the level just dropped.
        invViewProjValid = 0;
    }
}

void RSP::insertMatrixWord(uint16_t offset, uint32_t value) {
    // The sum wraps at 16 bits: offset 0xFF80 gives 0 (modelview), 0xFFC0 gives 0x40
    // (view-projection) and 0 gives 0x80 (combined).
    uint32_t d = (offset + InsertWindowOffset) & 0xFFFFu;
    if (d > InsertWindowEnd) {
        return;
    }
    float4x4* target;
    if (d >= CombinedWindow) {
        target = &modelViewProj;
        // Marks the combined matrix as written directly; computeModelViewProj replaces such a
        // matrix and clears the mark.
        modelViewProjInserted = 1;
        d -= CombinedWindow;
    } else if (d >= ProjectionWindow) {
        target = &viewProjStack[projectionStackSize - 1];
        projectionChanged = 1;
        invViewProjValid = 0;
        d -= ProjectionWindow;
    } else {
        target = &modelViewStack[modelViewStackSize - 1];
    }

    const bool integerParts = d < FractionOffset;
    // Two bytes per element, eight per row: d = 0x24 lies in the fractions, e = 4, and the word
    // covers elements 2 and 3 of row 0.
    const uint32_t e = integerParts ? d : d - FractionOffset;
    // The word covers two consecutive elements.
    // MENDED: a word starting on a row's last column carries into the next row, never past element 15.
    const uint32_t first = (e >> 3) * 4 + ((e >> 1) & 3);
    // The upper half of the word belongs to the lower element.
    const uint16_t halves[2] = {static_cast<uint16_t>(value >> 16), static_cast<uint16_t>(value)};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t element = first + k;
        // With e = 30 the first element is 15, and the second half has nowhere to go.
        if (element >= 16) {
            break;
        }
        if (integerParts) {
            setMatrixIntegerPart(*target, element / 4, element % 4, halves[k]);
        } else {
            setMatrixFractionPart(*target, element / 4, element % 4, halves[k]);
        }
    }
}

void RSP::forceMatrix(uint32_t address) {
    modelViewProj = readFixedMatrix(state->rdram, fromSegmentedMasked(address));
    // Clearing the flag drops a pending recomputation that would overwrite the forced matrix. The
    // stacks are untouched, so the next applyMatrix raises it again.
    modelViewProjChanged = 0;
    modelViewProjInserted = 1;
}

void RSP::computeModelViewProj() {
    modelViewProj = modelView() * viewProj();
    modelViewProjChanged = 0;
    modelViewProjInserted = 0;
}

void RSP::setModelViewProjChanged(bool changed) {
    modelViewProjChanged = changed ? 1 : 0;
}

} // namespace Vexo
