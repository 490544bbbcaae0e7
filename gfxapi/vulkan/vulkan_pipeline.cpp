/*
 * Builds compute and ray-tracing pipelines from the interface's descriptions and owns the
 * resulting handles. Specialisation constants are first packed into records that the shader stages
 * point at. For ray tracing, a layout step turns libraries and hit groups into flat stage and
 * group arrays, plus a map from names to group indices that getProgram later searches. Creation
 * failures are reported and leave the handle null, which the destructors check. The pointers
 * passed to Vulkan lead into local objects and the caller's description, so both must last until
 * the creation call returns.
 */
#include "gfxapi/vulkan/vulkan_pipeline.h"

#include "gfxapi/vulkan/vulkan_device.h"
#include "gfxapi/vulkan/vulkan_pipeline_layout.h"
#include "gfxapi/vulkan/vulkan_result.h"
#include "gfxapi/vulkan/vulkan_shader.h"

namespace pravik {

// Packs the values tightly and can be called again, since it clears the old contents first. With a
// count of 0 the constants pointer is not read.
void VulkanSpecialization::fill(const RenderSpecConstant* constants, uint32_t count) {
    entries.clear();
    data.clear();
    for (uint32_t i = 0; i < count; i++) {
        // The ID comes from the constant, the offset from its position: the third constant starts
        // at byte 8, whatever its ID.
        entries.push_back({constants[i].index, i * uint32_t(sizeof(uint32_t)), sizeof(uint32_t)});
        data.push_back(constants[i].value);
    }
    // The addresses are taken after the loop because push_back may move the arrays while they
    // grow.
    info = {};
    info.mapEntryCount = count;
    info.pMapEntries = entries.data();
    info.dataSize = data.size() * sizeof(uint32_t);
    info.pData = data.data();
}

// Names are accepted and ignored.
void VulkanPipeline::setName(const std::string&) {}

// Gives a default program for any name; VulkanRaytracingPipeline does its own lookup.
RenderPipelineProgram VulkanPipeline::getProgram(const std::string&) const {
    return {};
}

// The shader and the pipeline layout are dereferenced unconditionally, so both must be set and be
// this backend's types.
VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc)
    : VulkanPipeline(device, RenderPipelineType::COMPUTE) {
    const auto* shader = static_cast<const VulkanShader*>(desc.computeShader);
    const auto* layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout);
    VulkanSpecialization specialization;
    specialization.fill(desc.specConstants, desc.specConstantsCount);

    VkComputePipelineCreateInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
    info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    info.stage.module = shader->vk;
    info.stage.pName = shader->entryPointName.c_str();
    info.stage.pSpecializationInfo = specialization.get();
    info.layout = layout->vk;
    const VkResult result = vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateComputePipelines", result);
        // Ensures the destructor has nothing to destroy after a failure.
        vk = VK_NULL_HANDLE;
    }
}

VulkanComputePipeline::~VulkanComputePipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
}

namespace {

VkShaderStageFlagBits raytracingStage(RenderRaytracingPipelineLibrarySymbolType type) {
    switch (type) {
    case RenderRaytracingPipelineLibrarySymbolType::MISS: return VK_SHADER_STAGE_MISS_BIT_KHR;
    case RenderRaytracingPipelineLibrarySymbolType::CLOSEST_HIT: return VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    case RenderRaytracingPipelineLibrarySymbolType::ANY_HIT: return VK_SHADER_STAGE_ANY_HIT_BIT_KHR;
    case RenderRaytracingPipelineLibrarySymbolType::INTERSECTION: return VK_SHADER_STAGE_INTERSECTION_BIT_KHR;
    case RenderRaytracingPipelineLibrarySymbolType::CALLABLE: return VK_SHADER_STAGE_CALLABLE_BIT_KHR;
    case RenderRaytracingPipelineLibrarySymbolType::RAYGEN:
    default: return VK_SHADER_STAGE_RAYGEN_BIT_KHR;
    }
}

// Index 0 is a valid stage, so zero-initialised members would refer to the first shader. Each slot
// is marked unused and the caller fills in those it needs.
VkRayTracingShaderGroupCreateInfoKHR unusedGroup(VkRayTracingShaderGroupTypeKHR type) {
    VkRayTracingShaderGroupCreateInfoKHR group = {};
    group.sType = VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR;
    group.type = type;
    group.generalShader = VK_SHADER_UNUSED_KHR;
    group.closestHitShader = VK_SHADER_UNUSED_KHR;
    group.anyHitShader = VK_SHADER_UNUSED_KHR;
    group.intersectionShader = VK_SHADER_UNUSED_KHR;
    return group;
}

} // namespace

// Stages follow symbol order; groups hold raygen and miss symbols first, then the hit groups. For
// raygen, closest-hit and miss symbols plus one hit group, the stages are 0, 1 and 2. Group 0 is
// the raygen, group 1 the miss with general shader 2, and group 2 the hit group with closest-hit
// shader 1. A program is the index of its group, so the order of insertion matters.
void VulkanRaytracingLayout::build(const RenderRaytracingPipelineDesc& desc) {
    stages.clear();
    groups.clear();
    programs.clear();
    uint32_t symbolCount = 0;
    for (uint32_t l = 0; l < desc.librariesCount; l++) {
        // Each symbol adds exactly one stage, so this total also bounds the stage index used for
        // `specializations`.
        symbolCount += desc.libraries[l].symbolsCount;
    }
    // The stages point at their specialisation records: these must not move.
    specializations.clear();
    specializations.resize(symbolCount);

    std::unordered_map<std::string, uint32_t> stageByName;
    for (uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        const auto* shader = static_cast<const VulkanShader*>(library.shader);
        for (uint32_t s = 0; s < library.symbolsCount; s++) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[s];
            // The export name is what hit groups and getProgram refer to; the import name stands
            // in when there is none, so one of them must be set.
            const std::string name = symbol.exportName != nullptr ? symbol.exportName : symbol.importName;
            const auto stageIndex = static_cast<uint32_t>(stages.size());
            if (symbol.type == RenderRaytracingPipelineLibrarySymbolType::RAYGEN ||
                symbol.type == RenderRaytracingPipelineLibrarySymbolType::MISS) {
                // Read before the push, the size is the index the new group will get. If a name
                // repeats, the later entry replaces the earlier one in the map.
                programs[name] = RenderPipelineProgram{static_cast<uint32_t>(groups.size())};
                VkRayTracingShaderGroupCreateInfoKHR group = unusedGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
                group.generalShader = stageIndex;
                groups.push_back(group);
            }
            VulkanSpecialization& specialization = specializations[stageIndex];
            specialization.fill(symbol.specConstants, symbol.specConstantsCount);
            VkPipelineShaderStageCreateInfo stage = {};
            stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
            stage.stage = raytracingStage(symbol.type);
            stage.module = shader != nullptr ? shader->vk : VK_NULL_HANDLE;
            // This is the entry point's name inside the module, which may differ from the exported
            // name. The pointer is borrowed from the description.
            stage.pName = symbol.importName;
            stage.pSpecializationInfo = specialization.get();
            stages.push_back(stage);
            stageByName[name] = stageIndex;
        }
    }

    const auto stageOf = [&stageByName](const char* name) {
        if (name == nullptr) {
            return VK_SHADER_UNUSED_KHR;
        }
        const auto found = stageByName.find(name);
        // A member name that no symbol exports is left unused.
        return found != stageByName.end() ? found->second : VK_SHADER_UNUSED_KHR;
    };
    // Runs after all libraries have been read, so a hit group can combine shaders from different
    // ones.
    for (uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        VkRayTracingShaderGroupCreateInfoKHR group =
            unusedGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
        group.closestHitShader = stageOf(hitGroup.closestHitName);
        group.anyHitShader = stageOf(hitGroup.anyHitName);
        group.intersectionShader = stageOf(hitGroup.intersectionName);
        // An unnamed hit group still takes up an index, but cannot be found by name.
        if (hitGroup.hitGroupName != nullptr) {
            programs[hitGroup.hitGroupName] = RenderPipelineProgram{static_cast<uint32_t>(groups.size())};
        }
        groups.push_back(group);
    }
}

VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc)
    : VulkanPipeline(device, RenderPipelineType::RAYTRACING) {
    VulkanRaytracingLayout layout;
    layout.build(desc);
    // The layout is local to this constructor, so the name map is copied into the pipeline for
    // later lookups.
    nameProgramMap = layout.programs;
    // The entry point comes with the ray-tracing extension; a device without it has
    // no ray-tracing pipelines.
    if (!device->capabilities.raytracing || vkCreateRayTracingPipelinesKHR == nullptr) {
        reportVulkanFailure("vkCreateRayTracingPipelinesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    VkRayTracingPipelineCreateInfoKHR info = {};
    info.sType = VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR;
    info.stageCount = static_cast<uint32_t>(layout.stages.size());
    info.pStages = layout.stages.data();
    info.groupCount = static_cast<uint32_t>(layout.groups.size());
    info.pGroups = layout.groups.data();
    info.maxPipelineRayRecursionDepth = desc.maxRecursionDepth;
    info.layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout)->vk;
    const VkResult result =
        vkCreateRayTracingPipelinesKHR(device->vk, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportVulkanFailure("vkCreateRayTracingPipelinesKHR", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    // Reached only once the pipeline exists, so a failure leaves the count untouched.
    groupCount = info.groupCount;
}

VulkanRaytracingPipeline::~VulkanRaytracingPipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
}

// An unknown name gives a default program, not an error.
RenderPipelineProgram VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    const auto found = nameProgramMap.find(name);
    return found != nameProgramMap.end() ? found->second : RenderPipelineProgram{};
}

} // namespace pravik
