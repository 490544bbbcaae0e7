// Matrix groups (the settings a display list attaches to its matrices for frame
// interpolation) and the extra world matrices that separate a world space from the
// console's combined modelview.
#include <cstdio>
#include <cstring>

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/matrix_math.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

// Reads 64 bytes of plain floats, not the fixed-point layout, from an address the caller has
// already translated.
float4x4 readFloatMatrix(const uint8_t* rdram, uint32_t physical) {
    float values[16];
    rdramCopy(rdram, physical, values, sizeof(values));
    float4x4 matrix;
    std::memcpy(&matrix.m, values, sizeof(values));
    return matrix;
}

// Every setting of a group record: bytes 4 to 16, all but the id.
void writeSettings(MatrixGroup& group, const MatrixGroup& settings) {
    // The id is left out because in an edit by address settings.id holds that address, which would
    // otherwise replace the group's own id.
    group.flags = settings.flags;
    group.position = settings.position;
    group.rotation = settings.rotation;
    group.scale = settings.scale;
    group.skew = settings.skew;
    group.perspective = settings.perspective;
    group.vertices = settings.vertices;
    group.texcoords = settings.texcoords;
    group.tiles = settings.tiles;
    group.lookAt = settings.lookAt;
    group.ordering = settings.ordering;
    group.aspect = settings.aspect;
    group.editable = settings.editable;
}

} // namespace

std::string matrixGroupText(const MatrixGroup& group) {
    // With three digits for each of the twelve settings the text takes 121 characters; snprintf
    // would cut anything longer than the buffer.
    char text[160];
    std::snprintf(text, sizeof(text),
                  "0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u "
                  "EDIT %u)",
                  group.id, group.position, group.rotation, group.scale, group.skew, group.perspective,
                  group.vertices, group.texcoords, group.tiles, group.lookAt, group.ordering, group.aspect,
                  group.editable);
    return text;
}

// Works in two ways: with both address flags set, id is a matrix address and already recorded
// groups are edited; otherwise, even with just one of them set, the settings go on top of the
// chosen group stack under that id.
void RSP::matrixGroup(uint32_t id, bool push, bool projection, uint8_t flags, uint8_t position, uint8_t rotation,
                      uint8_t scale, uint8_t skew, uint8_t perspective, uint8_t vertices, uint8_t texcoords,
                      uint8_t tiles, uint8_t lookAt, uint8_t ordering, uint8_t aspect, uint8_t editable,
                      bool byAddress1, bool byAddress2) {
    MatrixGroup settings;
    settings.id = id;
    settings.flags = flags;
    settings.position = position;
    settings.rotation = rotation;
    settings.scale = scale;
    settings.skew = skew;
    settings.perspective = perspective;
    settings.vertices = vertices;
    settings.texcoords = texcoords;
    settings.tiles = tiles;
    settings.lookAt = lookAt;
    settings.ordering = ordering;
    settings.aspect = aspect;
    settings.editable = editable;

    if (byAddress1 && byAddress2) {
        // Edits reach only the copies recorded in this frame, found by the matrix's
        // physical address; the stacks stay as they are.
        Workload* workload = state->currentWorkload();
        if (workload == nullptr) {
            return;
        }
        // The same translation applyMatrix uses for the physical addresses it stores, so a
        // segmented address resolves through the segments in force now.
        const uint32_t physical = fromSegmentedMasked(id);
        // One address may stand for several recorded transforms. A return inside the lambda skips
        // just the current one.
        workload->transformAddressMap.forEach(physical, [&](uint32_t index) {
            uint32_t groupIndex;
            if (projection && index < workload->projectionGroupIndices.size()) {
                groupIndex = workload->projectionGroupIndices[index];
            } else if (index < workload->modelViewGroupIndices.size()) {
                groupIndex = workload->modelViewGroupIndices[index];
            } else {
                return;
            }
            // The transform's index leads to a group index, and that one is checked as well before
            // the group is touched.
            if (groupIndex >= workload->matrixGroups.size()) {
                return;
            }
            MatrixGroup& group = workload->matrixGroups[groupIndex];
            // The recorded group's own setting decides, not the incoming one. As writeSettings
            // copies editable too, an edit carrying 0 closes the group to later edits.
            if (group.editable == 1) {
                writeSettings(group, settings);
            }
        });
        return;
    }

    auto& stack = projection ? projectionGroupStack : modelViewGroupStack;
    int32_t& size = projection ? projectionGroupStackSize : modelViewGroupStackSize;
    // The new level needs no copy of the one below, since the settings replace the whole entry. On
    // a full stack a push overwrites the top.
    if (push && size < MatrixGroupStackCapacity) {
        ++size;
    }
    stack[size - 1] = settings;
    (projection ? projectionGroupChanged : modelViewGroupChanged) = 1;
}

// Stops at one entry, so size - 1 remains a valid index for matrixGroup: from 3 entries a count of
// 255 pops two. The changed flag rises only when something was popped.
void RSP::popMatrixGroup(uint8_t count, bool projection) {
    int32_t& size = projection ? projectionGroupStackSize : modelViewGroupStackSize;
    uint8_t& changed = projection ? projectionGroupChanged : modelViewGroupChanged;
    for (uint32_t i = 0; i < count && size >= 2; ++i) {
        --size;
        changed = 1;
    }
}

void RSP::setWorldPreMatrix(uint32_t address) {
    worldPreMatrix = readFloatMatrix(state->rdram, fromSegmentedMasked(address));
    // The inverse must follow each load, as updateWorldExtraMatrix refreshes the product and its
    // inverse but not those of the single matrices.
    invWorldPreMatrix = matrixInverse(worldPreMatrix);
    updateWorldExtraMatrix();
}

void RSP::setWorldPostMatrix(uint32_t address) {
    worldPostMatrix = readFloatMatrix(state->rdram, fromSegmentedMasked(address));
    invWorldPostMatrix = matrixInverse(worldPostMatrix);
    updateWorldExtraMatrix();
}

// Must run after either factor changes; it rebuilds everything derived from the pair. The pre
// matrix stands on the left.
void RSP::updateWorldExtraMatrix() {
    worldExtraMatrix = worldPreMatrix * worldPostMatrix;
    // Copies as many rows as worldRotation holds, fourth column included.
    for (size_t r = 0; r < worldRotation.size(); ++r) {
        worldRotation[r] = float4{worldExtraMatrix[r][0], worldExtraMatrix[r][1], worldExtraMatrix[r][2],
                                  worldExtraMatrix[r][3]};
    }
    // Inverted from the product itself; building it from the single inverses would need the
    // reverse order, post before pre.
    invWorldExtraMatrix = matrixInverse(worldExtraMatrix);
    // The next batch records a new projection, world transform, lights and look-at.
    projectionChanged = 1;
    modelViewProjChanged = 1;
    lightsChanged = 1;
    lookAtChanged = 1;
}

} // namespace Vexo
