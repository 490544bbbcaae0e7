#pragma once
// The plain description records of the render interface, fields in their order. Every
// field starts at zero (or the enumeration's UNKNOWN) unless a default is written here.
// Records are passed by const reference or const pointer; an object that must remember
// one keeps its own copy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfxapi/render_enums.h"
#include "gfxapi/render_format.h"

struct SDL_Window;

namespace pravik {

struct RenderBuffer;
struct RenderBufferFormattedView;
struct RenderTexture;
struct RenderTextureView;
struct RenderSampler;
struct RenderShader;
struct RenderPipelineLayout;

// The platform window that a swap chain presents to.
using RenderWindow = SDL_Window*;

// ---- Small value records ----

// A byte range of a mapped buffer.
struct RenderRange {
    uint64_t begin = 0;
    uint64_t end = 0;
};

struct RenderBufferReference {
    const RenderBuffer* ref = nullptr;
    uint64_t offset = 0; // bytes into the buffer
};

// The view starts at structureByteStride * firstElement bytes.
struct RenderBufferStructuredView {
    uint32_t structureByteStride = 0;
    uint32_t firstElement = 0;
};

struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A colour, or a depth and stencil pair, in the same 16 bytes.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    union {
        RenderColor color;
        struct {
            float depth;
            uint32_t stencil;
        };
    };

    RenderClearValue() : color() {}
};

struct RenderComponentMapping {
    RenderSwizzle r = RenderSwizzle::IDENTITY;
    RenderSwizzle g = RenderSwizzle::IDENTITY;
    RenderSwizzle b = RenderSwizzle::IDENTITY;
    RenderSwizzle a = RenderSwizzle::IDENTITY;
};

struct RenderSampleLocation {
    int8_t x = 0; // sixteenths of a pixel from -8 to 7, relative to the pixel centre
    int8_t y = 0;
};

struct RenderMultisampling {
    uint32_t sampleCount = 1;
    std::array<RenderSampleLocation, 16> sampleLocations{};
    bool sampleLocationsEnabled = false;
};

struct RenderViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
};

// Right and bottom are exclusive.
struct RenderRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct RenderBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t front = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t back = 0;
};

struct RenderSpecConstant {
    uint32_t index = 0; // specialisation constant id
    uint32_t value = 0; // its bits
};

// The shader-group index of a named ray-tracing program.
struct RenderPipelineProgram {
    uint32_t programIndex = 0;
};

// ---- Resource descriptions ----

struct RenderBufferDesc {
    uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t flags = RenderBufferFlag::NONE;
    bool committed = false; // a memory block of its own instead of a sub-allocation
};

// Depth is 1 except for 3D textures, whose array size is 1.
struct RenderTextureDesc {
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 0;
    uint32_t arraySize = 0;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureArrangement textureArrangement = RenderTextureArrangement::UNKNOWN;
    const RenderClearValue* optimizedClearValue = nullptr; // only Direct3D 12 uses it
    uint32_t flags = RenderTextureFlag::NONE;
    bool committed = false;
};

// Levels = min(texture mip levels - mipSlice, mipLevels); layers = min(texture array
// size - arrayIndex, arraySize): the defaults cover everything from the first on.
struct RenderTextureViewDesc {
    static constexpr uint32_t ALL_REMAINING = 0xFFFFFFFFu;

    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    uint32_t mipLevels = ALL_REMAINING;
    uint32_t mipSlice = 0; // first mip level
    uint32_t arraySize = ALL_REMAINING;
    uint32_t arrayIndex = 0; // first layer
    RenderComponentMapping componentMapping;
};

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::UNKNOWN;
    RenderFilter magFilter = RenderFilter::UNKNOWN;
    RenderMipmapMode mipmapMode = RenderMipmapMode::UNKNOWN;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::UNKNOWN;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::UNKNOWN;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::UNKNOWN;
    float mipLODBias = 0.0f;
    uint32_t maxAnisotropy = 0;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunc = RenderComparisonFunction::UNKNOWN;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::UNKNOWN;
    float minLOD = 0.0f;
    float maxLOD = 0.0f;
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::UNKNOWN;
};

struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    RenderBufferReference buffer; // where the structure lives
    uint64_t size = 0;
};

struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    uint32_t minBlockCount = 0; // 0 = no limit
    uint32_t maxBlockCount = 0; // 0 = no limit
    bool useLinearAlgorithm = false; // allocations placed one after another, as in a ring or stack
    bool allowOnlyBuffers = false;   // only Direct3D 12 uses it
};

// ---- Descriptor sets and layouts ----

struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    uint32_t count = 0;   // descriptors
    uint32_t binding = 0; // shader binding number
    const RenderSampler* const* immutableSampler = nullptr; // `count` samplers, or null
};

struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    uint32_t descriptorRangesCount = 0;
    bool lastRangeIsBoundless = false; // the last range is an unbounded array
    uint32_t boundlessRangeSize = 0;   // descriptors of the unbounded range a set really gets
};

struct RenderPushConstantRange {
    uint32_t binding = 0;
    uint32_t set = 0; // register and space in Direct3D 12
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t stageFlags = RenderShaderStageFlag::NONE;
};

// A buffer bound directly by setGraphicsRootDescriptor; Direct3D 12 only.
struct RenderRootDescriptorDesc {
    uint32_t shaderRegister = 0;
    uint32_t registerSpace = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

// Set number i of a pipeline is the i-th entry of descriptorSetDescs. Vulkan reads only
// the first four fields.
struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    uint32_t pushConstantRangesCount = 0;
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    uint32_t descriptorSetDescsCount = 0;
    const RenderRootDescriptorDesc* rootDescriptorDescs = nullptr;
    uint32_t rootDescriptorDescsCount = 0;
    bool isLocal = false;          // a local root signature for ray-tracing shader records
    bool allowInputLayout = false; // vertex input is read through an input layout
};

// ---- Pipelines ----

struct RenderInputSlot {
    uint32_t index = 0; // vertex-buffer slot
    uint32_t stride = 0;
    RenderInputSlotClassification classification = RenderInputSlotClassification::UNKNOWN;
};

struct RenderInputElement {
    const char* semanticName = nullptr;
    uint32_t semanticIndex = 0;
    uint32_t location = 0; // shader input location
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t slotIndex = 0;
    uint32_t alignedByteOffset = 0;
};

// One per render target.
struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::UNKNOWN;
    RenderBlend dstBlend = RenderBlend::UNKNOWN;
    RenderBlendOperation blendOp = RenderBlendOperation::UNKNOWN;
    RenderBlend srcBlendAlpha = RenderBlend::UNKNOWN;
    RenderBlend dstBlendAlpha = RenderBlend::UNKNOWN;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::UNKNOWN;
    uint8_t renderTargetWriteMask = 0; // RenderColorWriteEnable bits

    /// Straight-alpha "source over": colour by the source's alpha, alpha accumulated, all
    /// channels written (the overlays drawn over a finished frame).
    static RenderBlendDesc alphaOver() {
        RenderBlendDesc blend;
        blend.blendEnabled = true;
        blend.srcBlend = RenderBlend::SRC_ALPHA;
        blend.dstBlend = RenderBlend::INV_SRC_ALPHA;
        blend.blendOp = RenderBlendOperation::ADD;
        blend.srcBlendAlpha = RenderBlend::ONE;
        blend.dstBlendAlpha = RenderBlend::INV_SRC_ALPHA;
        blend.blendOpAlpha = RenderBlendOperation::ADD;
        blend.renderTargetWriteMask = RenderColorWriteEnable::ALL;
        return blend;
    }
};

struct RenderStencilFaceDesc {
    RenderStencilOp passOp = RenderStencilOp::UNKNOWN;
    RenderStencilOp failOp = RenderStencilOp::UNKNOWN;
    RenderStencilOp depthFailOp = RenderStencilOp::UNKNOWN;
    RenderComparisonFunction compareFunction = RenderComparisonFunction::UNKNOWN;
};

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderGraphicsPipelineDesc {
    static constexpr uint32_t MAX_RENDER_TARGETS = 8;

    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr; // may be null
    const RenderShader* pixelShader = nullptr;    // may be null
    RenderComparisonFunction depthFunction = RenderComparisonFunction::UNKNOWN;
    bool depthClipEnabled = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool dynamicDepthBiasEnabled = false; // the bias comes from the command list's setDepthBias
    bool depthEnabled = false;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    uint32_t stencilReadMask = 0;
    uint32_t stencilWriteMask = 0;
    uint32_t stencilReference = 0;
    RenderStencilFaceDesc stencilFrontFace;
    RenderStencilFaceDesc stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::UNKNOWN;
    RenderCullMode cullMode = RenderCullMode::UNKNOWN;
    RenderFrontFace frontFace = RenderFrontFace::UNKNOWN;
    std::array<RenderFormat, MAX_RENDER_TARGETS> renderTargetFormat{};
    std::array<RenderBlendDesc, MAX_RENDER_TARGETS> renderTargetBlend{};
    uint32_t renderTargetCount = 0;
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::UNKNOWN;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN; // UNKNOWN = no depth
    const RenderInputSlot* inputSlots = nullptr;
    uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrarySymbol {
    const char* importName = nullptr;
    RenderRaytracingPipelineLibrarySymbolType type = RenderRaytracingPipelineLibrarySymbolType::UNKNOWN;
    const char* exportName = nullptr; // null = same as the import name
    const RenderSpecConstant* specConstants = nullptr;
    uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;
    const RenderRaytracingPipelineLibrarySymbol* symbols = nullptr;
    uint32_t symbolsCount = 0;
};

// Null names mean none.
struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* pipelineLayout = nullptr;
    uint32_t maxPayloadSize = 0;
    uint32_t maxAttributeSize = 0;
    uint32_t maxRecursionDepth = 0;
    bool stateUpdateEnabled = false; // later pipelines may be created as additions to this one
};

// ---- Framebuffers, swap chains and commands ----

struct RenderFramebufferDesc {
    const RenderTexture* const* colorAttachments = nullptr;
    // May be null, or hold null entries, to use the whole texture.
    const RenderTextureView* const* colorAttachmentViews = nullptr;
    uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;
    const RenderTextureView* depthAttachmentView = nullptr;
    bool depthAttachmentReadOnly = false;
};

struct RenderSwapChainDesc {
    RenderWindow renderWindow = nullptr;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t textureCount = 0;
    bool presentWait = false; // pace presentation by waiting on earlier presents where the device can
    uint32_t maxFrameLatency = 0;
};

struct RenderBufferBarrier {
    const RenderBuffer* buffer = nullptr;
    uint32_t accessBits = RenderBufferAccess::NONE;
};

struct RenderTextureBarrier {
    const RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN; // the layout after the barrier
};

struct RenderIndexBufferView {
    RenderBufferReference buffer;
    uint32_t size = 0;
    RenderFormat format = RenderFormat::UNKNOWN; // R32_UINT, R16_UINT or R8_UINT
};

struct RenderVertexBufferView {
    RenderBufferReference buffer;
    uint32_t size = 0;
};

struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    union {
        struct {
            uint32_t index;      // mip level
            uint32_t arrayIndex; // array layer
        } subresource;
        struct {
            RenderFormat format;
            uint32_t width;
            uint32_t height;
            uint32_t depth;
            uint32_t rowWidth; // in texels; rounded up to 4 with height for block formats
            uint64_t offset;   // bytes into the buffer
        } placedFootprint;
    };

    RenderTextureCopyLocation() : placedFootprint() {}

    /// One mip level and layer of a texture.
    static RenderTextureCopyLocation Subresource(const RenderTexture* texture, uint32_t index = 0,
                                                 uint32_t arrayIndex = 0) {
        RenderTextureCopyLocation location;
        location.texture = texture;
        location.type = RenderTextureCopyType::SUBRESOURCE;
        location.subresource.index = index;
        location.subresource.arrayIndex = arrayIndex;
        return location;
    }

    /// Texels laid out in a buffer, `rowWidth` texels apart, from `offset` bytes on.
    static RenderTextureCopyLocation PlacedFootprint(const RenderBuffer* buffer, RenderFormat format, uint32_t width,
                                                     uint32_t height, uint32_t depth, uint32_t rowWidth,
                                                     uint64_t offset = 0) {
        RenderTextureCopyLocation location;
        location.buffer = buffer;
        location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        location.placedFootprint.format = format;
        location.placedFootprint.width = width;
        location.placedFootprint.height = height;
        location.placedFootprint.depth = depth;
        location.placedFootprint.rowWidth = rowWidth;
        location.placedFootprint.offset = offset;
        return location;
    }
};

// ---- Ray-tracing build records (filled by the device, consumed by the command list) ----

struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer; // a null buffer means non-indexed triangles
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    bool isOpaque = false;
};

struct RenderBottomLevelASBuildInfo {
    uint32_t meshCount = 0;
    uint32_t primitiveCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;               // rounded up to a multiple of 256
    uint64_t accelerationStructureSize = 0; // rounded up to a multiple of 256
    // The back end's prepared geometry records, in its own native layout.
    std::vector<uint8_t> buildData;
};

struct RenderTopLevelASInstance {
    RenderBufferReference bottomLevelAS; // the bottom-level structure's storage
    uint32_t instanceID = 0;             // low 24 bits used
    uint32_t instanceMask = 0;           // low 8 bits used
    uint32_t instanceContributionToHitGroupIndex = 0; // low 24 bits used
    uint32_t cullDisable = 0;            // 1 disables facing culling
    std::array<std::array<float, 4>, 3> transform{}; // row-major affine matrix
};

struct RenderTopLevelASBuildInfo {
    std::vector<uint8_t> instancesBufferData; // native instance records, 64 bytes each
    uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    uint64_t scratchSize = 0;               // rounded up to 256
    uint64_t accelerationStructureSize = 0; // rounded up to 256
};

struct RenderShaderBindingGroup {
    const uint32_t* pipelineProgramIndices = nullptr;
    uint32_t pipelineProgramsCount = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroup rayGen;
    RenderShaderBindingGroup miss;
    RenderShaderBindingGroup hitGroup;
    RenderShaderBindingGroup callable;
};

struct RenderShaderBindingGroupInfo {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t stride = 0;
    uint32_t startIndex = 0; // always 0
};

struct RenderShaderBindingGroupsInfo {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

struct RenderShaderBindingTableInfo {
    std::vector<uint8_t> tableBufferData; // its size rounded up to 256
    RenderShaderBindingGroupsInfo groups;
};

// ---- Device facts ----

struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

struct RenderDeviceDescription {
    std::string name = "Unknown"; // until a device is chosen
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
    uint32_t vendor = 0; // PCI vendor id
    uint64_t driverVersion = 0;
    uint64_t dedicatedVideoMemory = 0; // bytes of the largest device-local heap
};

struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool resolveTextureRegion = false; // the command list may resolve a region of a multisampled texture
    bool sampleLocationsExtra = false; // nothing reads it
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool bufferDeviceAddress = false;
    bool samplerMirrorClampToEdge = false;
    bool presentWait = false;
    bool displayTiming = false;
    uint64_t maxTextureSize = 0; // texels per side
    bool preferHDR = false;      // the dedicated video memory exceeds 512 MiB
    bool triangleFan = false;
    bool dynamicDepthBias = false;
    bool uma = false;
    bool gpuUploadHeap = false;
    bool indexTypeUint8 = false; // index buffers of R8_UINT may be bound
    bool reservedFlag = false; // nothing reads it
};

} // namespace pravik
