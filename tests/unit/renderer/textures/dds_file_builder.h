/*
 * Turns a DDSHeaderFields value into the bytes of a whole file in memory. fourCCHeader and
 * dx10Header fill the common fields, a test may change others afterwards, and ddsFile writes them
 * at their fixed offsets without checking that they agree with each other or with the payload
 * size. The caller picks payloadBytes itself, so it can also describe an image its payload is too
 * short for.
 */
#pragma once
// DDS files for the tests and the fuzz seeds: a legacy header, or one with the DX10
// extension, followed by a payload of a recognisable byte pattern.
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace test {

// The first character lands in the lowest byte, so "DX10" gives 0x30315844. The parameter type
// takes four characters and the terminator.
constexpr uint32_t ddsFourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

struct DDSHeaderFields {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;
    uint32_t pixelFlags = 0x4; // FourCC
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // R, G, B, A
    uint32_t headerFlags = 0;
    uint32_t depth = 0;
    uint32_t caps2 = 0;
    struct DX10 {
        uint32_t format = 0;
        uint32_t dimension = 3; // 2D
        uint32_t miscFlag = 0;
    };
    std::optional<DX10> dx10;
};

inline DDSHeaderFields fourCCHeader(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t code) {
    DDSHeaderFields h;
    h.width = width;
    h.height = height;
    h.mipCount = mipCount;
    h.fourCC = code;
    return h;
}

inline DDSHeaderFields dx10Header(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t format,
                                  uint32_t dimension = 3, uint32_t miscFlag = 0) {
    DDSHeaderFields h = fourCCHeader(width, height, mipCount, 0);
    h.dx10 = DDSHeaderFields::DX10{format, dimension, miscFlag};
    return h;
}

// Needs at + 4 <= bytes.size(); the value is copied in host byte order.
inline void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

inline std::vector<uint8_t> ddsFile(const DDSHeaderFields& h, size_t payloadBytes) {
    const size_t headerBytes = h.dx10 ? 148 : 128;
    std::vector<uint8_t> bytes(headerBytes + payloadBytes, 0);
    putU32(bytes, 0, 0x20534444);
    putU32(bytes, 4, 124);
    putU32(bytes, 8, h.headerFlags);
    putU32(bytes, 12, h.height);
    putU32(bytes, 16, h.width);
    putU32(bytes, 24, h.depth);
    putU32(bytes, 28, h.mipCount);
    putU32(bytes, 76, 32);
    // A set dx10 overrides pixelFlags and fourCC, because the DX10 code is what announces the
    // extension.
    putU32(bytes, 80, h.dx10 ? 0x4 : h.pixelFlags);
    putU32(bytes, 84, h.dx10 ? ddsFourCC("DX10") : h.fourCC);
    putU32(bytes, 88, h.bitCount);
    for (int i = 0; i < 4; i++) {
        putU32(bytes, 92 + 4 * i, h.masks[i]);
    }
    putU32(bytes, 112, h.caps2);
    if (h.dx10) {
        putU32(bytes, 128, h.dx10->format);
        putU32(bytes, 132, h.dx10->dimension);
        putU32(bytes, 136, h.dx10->miscFlag);
        putU32(bytes, 140, 1);
    }
    for (size_t i = 0; i < payloadBytes; i++) {
        // The i / 251 term breaks the 256-byte period of i * 13: byte 0 is 7, byte 256 is 8.
        bytes[headerBytes + i] = static_cast<uint8_t>(i * 13 + 7 + i / 251);
    }
    return bytes;
}

} // namespace test
