/*
 * Builds an upload buffer or a square texture through the RenderDevice interface and hands
 * ownership to the caller.
 */
#pragma once
// Small resources the pipeline tests build: an upload buffer filled with given
// bytes and a square 2-D texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "gfxapi/render_interface.h"

namespace pravik::test {

inline std::unique_ptr<RenderBuffer> uploadBuffer(RenderDevice &device,
                                                  uint32_t flags,
                                                  const void *data,
                                                  uint64_t size) {
  RenderBufferDesc desc;
  desc.size = size;
  desc.heapType = RenderHeapType::UPLOAD;
  desc.flags = flags;
  std::unique_ptr<RenderBuffer> buffer = device.createBuffer(desc);
  void *mapped = buffer->map(0, nullptr);
  // This function returns a value, so a fatal ASSERT is not possible; the failure is recorded and
  // the null check keeps memcpy away from a null pointer. The data must hold at least size bytes.
  EXPECT_NE(mapped, nullptr);
  if (mapped != nullptr) {
    std::memcpy(mapped, data, size);
    buffer->unmap(0, nullptr);
  }
  return buffer;
}

inline std::unique_ptr<RenderTexture> squareTexture(RenderDevice &device,
                                                    RenderFormat format,
                                                    uint32_t flags,
                                                    uint32_t side) {
  RenderTextureDesc desc;
  desc.dimension = RenderTextureDimension::TEXTURE_2D;
  desc.width = side;
  desc.height = side;
  desc.depth = 1;
  // One level and one layer, the shape that the whole-image copies of OneShotCommands cover.
  desc.mipLevels = 1;
  desc.arraySize = 1;
  desc.format = format;
  desc.flags = flags;
  return device.createTexture(desc);
}

} // namespace pravik::test
