#pragma once
// The stages after command decoding that draw and close the frame: the RDP's
// screen-space primitives (scissor, fill and texture rectangles, raw triangles) and
// the full synchronisation at the end of a frame. They are built on their own; the
// command handlers reach them only through the RDP's and the State's methods of the
// same names, which hand the decoded values on to the stages attached to the RDP.
// Without attached stages a primitive records nothing and a full sync closes nothing.
#include <cstdint>

#include "interpreter/vector_types.h"

namespace Vexo {

struct AlignRecord;
struct RDP;
struct State;

class FrameStages {
public:
    virtual ~FrameStages() = default;

    /// Coordinates in 10.2 fixed point.
    virtual void setScissorAligned(RDP& rdp, uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                                   const AlignRecord& align) = 0;
    virtual void fillRectAligned(RDP& rdp, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                                 const AlignRecord& align) = 0;
    /// s and t in signed 10.5, dsdx and dtdy in signed 5.10.
    virtual void texRectAligned(RDP& rdp, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile,
                                int16_t s, int16_t t, int16_t dsdx, int16_t dtdy, bool flip,
                                const AlignRecord& align) = 0;
    virtual void drawRawTriangles(RDP& rdp, uint32_t count, const float4* positions, const float2* textureCoordinates,
                                  const float4* colors, uint8_t tile, uint8_t levels) = 0;
    virtual void fullSync(State& state) = 0;
};

} // namespace Vexo
