#pragma once
// The enumerations of the render interface, with the numbers both back ends map from.
// Plain choices are scoped enums; flag sets are named constants in a namespace of
// their own, so that `RenderBufferFlag::VERTEX | RenderBufferFlag::INDEX` is directly
// the u32 bit set that the description records hold.
#include <cstdint>

namespace pravik {

enum class RenderDeviceType : uint32_t {
    UNKNOWN = 0,
    INTEGRATED = 1,
    DISCRETE = 2,
    VIRTUAL = 3,
    CPU = 4,
};

enum class RenderShaderFormat : uint32_t {
    UNKNOWN = 0,
    DXIL = 1,  // Direct3D 12 back end
    SPIRV = 2, // Vulkan back end
};

enum class RenderCommandListType : uint32_t {
    UNKNOWN = 0,
    DIRECT = 1, // graphics, compute and copy
    COMPUTE = 2,
    COPY = 3,
};

// Kept by the back ends' pipeline objects.
enum class RenderPipelineType : uint32_t {
    UNKNOWN = 0,
    COMPUTE = 1,
    GRAPHICS = 2,
    RAYTRACING = 3,
};

enum class RenderHeapType : uint32_t {
    UNKNOWN = 0,
    DEFAULT = 1,    // device-local
    UPLOAD = 2,     // written by the CPU, read by the GPU
    READBACK = 3,   // written by the GPU, read by the CPU
    GPU_UPLOAD = 4, // device-local memory that the CPU can write
};

// Vulkan reads STORAGE and ignores UNORDERED_ACCESS; Direct3D 12 reads UNORDERED_ACCESS
// (and the acceleration-structure bits) and ignores STORAGE: a buffer that shaders
// write carries both.
namespace RenderBufferFlag {
enum : uint32_t {
    NONE = 0,
    VERTEX = 0x1,
    INDEX = 0x2,
    STORAGE = 0x4,
    CONSTANT = 0x8,
    FORMATTED = 0x10,                     // typed texel-buffer views are made of it
    ACCELERATION_STRUCTURE = 0x20,        // backing store of an acceleration structure
    ACCELERATION_STRUCTURE_INPUT = 0x40,  // vertex, index or instance data read by a build
    ACCELERATION_STRUCTURE_SCRATCH = 0x80,
    SHADER_BINDING_TABLE = 0x100,
    UNORDERED_ACCESS = 0x200,
};
} // namespace RenderBufferFlag

// As with buffers, a texture that shaders write carries both STORAGE and UNORDERED_ACCESS.
namespace RenderTextureFlag {
enum : uint32_t {
    NONE = 0,
    RENDER_TARGET = 0x1,
    DEPTH_TARGET = 0x2,
    STORAGE = 0x4,          // Vulkan storage image
    UNORDERED_ACCESS = 0x8, // Direct3D 12 unordered access
    CUBE = 0x10,            // the six layers may be viewed as a cube
};
} // namespace RenderTextureFlag

enum class RenderTextureDimension : uint32_t {
    UNKNOWN = 0,
    TEXTURE_1D = 1,
    TEXTURE_2D = 2,
    TEXTURE_3D = 3,
};

// Array variants are chosen by the layer count of the view.
enum class RenderTextureViewDimension : uint32_t {
    UNKNOWN = 0,
    TEXTURE_1D = 1,
    TEXTURE_2D = 2,
    TEXTURE_3D = 3,
    TEXTURE_CUBE = 4,
};

enum class RenderTextureArrangement : uint32_t {
    UNKNOWN = 0,   // the driver's optimal tiling
    ROW_MAJOR = 1, // linear rows
};

enum class RenderTextureLayout : uint32_t {
    UNKNOWN = 0,
    GENERAL = 1,
    SHADER_READ = 2,
    COLOR_WRITE = 3,
    DEPTH_WRITE = 4,
    DEPTH_READ = 5,
    COPY_SOURCE = 6,
    COPY_DEST = 7,
    RESOLVE_SOURCE = 8,
    RESOLVE_DEST = 9,
    PRESENT = 10,
};

enum class RenderSwizzle : uint8_t {
    IDENTITY = 0,
    ZERO = 1,
    ONE = 2,
    R = 3,
    G = 4,
    B = 5,
    A = 6,
};

enum class RenderFilter : uint32_t {
    UNKNOWN = 0,
    NEAREST = 1,
    LINEAR = 2,
};

enum class RenderMipmapMode : uint32_t {
    UNKNOWN = 0,
    NEAREST = 1,
    LINEAR = 2,
};

enum class RenderTextureAddressMode : uint32_t {
    UNKNOWN = 0,
    WRAP = 1,
    MIRROR = 2,
    CLAMP = 3,
    BORDER = 4,
    MIRROR_ONCE = 5,
};

enum class RenderBorderColor : uint32_t {
    UNKNOWN = 0,
    TRANSPARENT_BLACK = 1,
    OPAQUE_BLACK = 2,
    OPAQUE_WHITE = 3,
};

enum class RenderComparisonFunction : uint32_t {
    UNKNOWN = 0,
    NEVER = 1,
    LESS = 2,
    EQUAL = 3,
    LESS_EQUAL = 4,
    GREATER = 5,
    NOT_EQUAL = 6,
    GREATER_EQUAL = 7,
    ALWAYS = 8,
};

// Used for immutable samplers in Direct3D 12 root signatures.
enum class RenderShaderVisibility : uint32_t {
    UNKNOWN = 0,
    ALL = 1, // all stages
    VERTEX = 2,
    GEOMETRY = 3,
    PIXEL = 4,
};

// 0x100 stays unassigned; no back end maps it.
namespace RenderShaderStageFlag {
enum : uint32_t {
    NONE = 0,
    VERTEX = 0x1,
    GEOMETRY = 0x2,
    PIXEL = 0x4,
    COMPUTE = 0x8,
    RAYGEN = 0x10,
    ANY_HIT = 0x20,
    CLOSEST_HIT = 0x40,
    MISS = 0x80,
    CALLABLE = 0x200,
};
} // namespace RenderShaderStageFlag

enum class RenderDescriptorRangeType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    FORMATTED_BUFFER = 2,
    READ_WRITE_FORMATTED_BUFFER = 3,
    TEXTURE = 4,
    READ_WRITE_TEXTURE = 5,
    SAMPLER = 6,
    STRUCTURED_BUFFER = 7,
    READ_WRITE_STRUCTURED_BUFFER = 8,
    BYTE_ADDRESS_BUFFER = 9,
    READ_WRITE_BYTE_ADDRESS_BUFFER = 10,
    ACCELERATION_STRUCTURE = 11,
};

enum class RenderPrimitiveTopology : uint32_t {
    UNKNOWN = 0,
    POINT_LIST = 1,
    LINE_LIST = 2,
    LINE_STRIP = 3,
    TRIANGLE_LIST = 4,
    TRIANGLE_STRIP = 5,
    TRIANGLE_FAN = 6,
};

enum class RenderCullMode : uint32_t {
    UNKNOWN = 0,
    NONE = 1,
    FRONT = 2,
    BACK = 3,
};

// Every value but COUNTER_CLOCKWISE is treated as clockwise.
enum class RenderFrontFace : uint32_t {
    UNKNOWN = 0,
    CLOCKWISE = 1,
    COUNTER_CLOCKWISE = 2,
};

enum class RenderInputSlotClassification : uint32_t {
    UNKNOWN = 0,
    PER_VERTEX_DATA = 1,
    PER_INSTANCE_DATA = 2,
};

enum class RenderBlend : uint32_t {
    UNKNOWN = 0,
    ZERO = 1,
    ONE = 2,
    SRC_COLOR = 3,
    INV_SRC_COLOR = 4,
    SRC_ALPHA = 5,
    INV_SRC_ALPHA = 6,
    DEST_ALPHA = 7,
    INV_DEST_ALPHA = 8,
    DEST_COLOR = 9,
    INV_DEST_COLOR = 10,
    SRC_ALPHA_SAT = 11,
    BLEND_FACTOR = 12,
    INV_BLEND_FACTOR = 13,
    SRC1_COLOR = 14,
    INV_SRC1_COLOR = 15,
    SRC1_ALPHA = 16,
    INV_SRC1_ALPHA = 17,
};

enum class RenderBlendOperation : uint32_t {
    UNKNOWN = 0,
    ADD = 1,
    SUBTRACT = 2,
    REV_SUBTRACT = 3,
    MIN = 4,
    MAX = 5,
};

enum class RenderLogicOperation : uint32_t {
    UNKNOWN = 0,
    CLEAR = 1,
    SET = 2,
    COPY = 3,
    COPY_INVERTED = 4,
    NOOP = 5,
    INVERT = 6,
    AND = 7,
    NAND = 8,
    OR = 9,
    NOR = 10,
    XOR = 11,
    EQUIV = 12,
    AND_REVERSE = 13,
    AND_INVERTED = 14,
    OR_REVERSE = 15,
    OR_INVERTED = 16,
};

// Bits of the byte `RenderBlendDesc::renderTargetWriteMask`.
namespace RenderColorWriteEnable {
enum : uint8_t {
    RED = 0x1,
    GREEN = 0x2,
    BLUE = 0x4,
    ALPHA = 0x8,
    ALL = 0xF,
};
} // namespace RenderColorWriteEnable

enum class RenderStencilOp : uint32_t {
    UNKNOWN = 0,
    KEEP = 1,
    ZERO = 2,
    REPLACE = 3,
    INCREMENT_AND_CLAMP = 4,
    DECREMENT_AND_CLAMP = 5,
    INVERT = 6,
    INCREMENT_AND_WRAP = 7,
    DECREMENT_AND_WRAP = 8,
};

namespace RenderBarrierStage {
enum : uint32_t {
    NONE = 0,
    GRAPHICS = 0x1,
    COMPUTE = 0x2,
    COPY = 0x4,
};
} // namespace RenderBarrierStage

namespace RenderBufferAccess {
enum : uint32_t {
    NONE = 0,
    READ = 0x1,
    WRITE = 0x2,
};
} // namespace RenderBufferAccess

enum class RenderTextureCopyType : uint32_t {
    UNKNOWN = 0,
    SUBRESOURCE = 1,
    PLACED_FOOTPRINT = 2,
};

// No unknown value: full-texture resolves use AVERAGE.
enum class RenderResolveMode : uint32_t {
    MIN = 0,
    MAX = 1,
    AVERAGE = 2,
};

enum class RenderRootDescriptorType : uint32_t {
    UNKNOWN = 0,
    CONSTANT_BUFFER = 1,
    SHADER_RESOURCE = 2,
    UNORDERED_ACCESS = 3,
};

enum class RenderAccelerationStructureType : uint32_t {
    UNKNOWN = 0,
    TOP_LEVEL = 1,
    BOTTOM_LEVEL = 2,
};

enum class RenderRaytracingPipelineLibrarySymbolType : uint32_t {
    UNKNOWN = 0,
    RAYGEN = 1,
    MISS = 2,
    CLOSEST_HIT = 3,
    ANY_HIT = 4,
    INTERSECTION = 5,
    CALLABLE = 6,
};

// Each bit is the sample count itself; Vulkan's sample-count bits have the same values.
namespace RenderSampleCount {
enum : uint32_t {
    COUNT_1 = 0x1,
    COUNT_2 = 0x2,
    COUNT_4 = 0x4,
    COUNT_8 = 0x8,
    COUNT_16 = 0x10,
    COUNT_32 = 0x20,
    COUNT_64 = 0x40,
};
} // namespace RenderSampleCount

} // namespace pravik
