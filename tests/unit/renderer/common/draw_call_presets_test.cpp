// Draw-call presets: the match test of each kind of key comparison, and the library's
// per-key answers with their material copies and cache.
#include "renderer/common/draw_call_presets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace draw_call_presets_test {
namespace {

using Vexo::DrawCallAttribute;
using Vexo::DrawCallKey;
using Vexo::PresetDrawCall;
using Vexo::PresetDrawCallLibrary;
using Vexo::PresetMaterial;

// Fills the slots from 0 upwards and leaves the rest at their default. The list must not be longer
// than the key's hash array, as the index is not checked.
DrawCallKey withHashes(std::initializer_list<uint64_t> hashes) {
    DrawCallKey key;
    size_t i = 0;
    for (uint64_t hash : hashes) {
        key.tmemHashes[i++] = hash;
    }
    return key;
}

TEST(DrawCallPresetMatch, EachTestByTable) {
    constexpr uint64_t A = 0xA, B = 0xB, C = 0xC;
    // Two differing words allow the rows below to change one or both: a call with (1, 9) still
    // matches (1, 2), while (8, 9) does not.
    DrawCallKey combine;
    combine.combineL = 1;
    combine.combineH = 2;
    DrawCallKey modes;
    // The values are chosen to sit inside and outside the masks. Under 0x0F a low word of 0xF0F
    // still reads 0x0F and matches; under 0xF0 a high word of 0xE0 differs from 0xF0. With
    // geometry mask 0x100, the mode 0x101 matches 0x100 but not 0x001.
    modes.otherModeL = 0x0F;
    modes.otherModeH = 0xF0;
    modes.geometryMode = 0x101;
    // Takes the key by value, so each row edits a copy and the shared base keys stay unchanged.
    const auto with = [](DrawCallKey key, auto change) {
        change(key);
        return key;
    };
    const struct {
        const char* name;
        DrawCallKey preset;
        // The initialisers give the low other-mode mask, the high one, the geometry mask and then
        // the attribute bits. The attribute bits select the tests; a mask whose bit is not set has
        // no effect.
        Vexo::DrawCallMask mask;
        DrawCallKey call;
        bool matches;
    } cases[] = {
        {"no test matches anything", combine, {}, modes, true},
        {"unknown attribute bits test nothing", combine, {0, 0, 0, 0x7F}, modes, true},
        {"hashes in another order", withHashes({A, B}), {0, 0, 0, DrawCallAttribute::TMEMHashes}, withHashes({B, A}),
         true},
        {"a hash missing", withHashes({A, B}), {0, 0, 0, DrawCallAttribute::TMEMHashes}, withHashes({A}), false},
        {"a hash more", withHashes({A, B}), {0, 0, 0, DrawCallAttribute::TMEMHashes}, withHashes({A, B, C}), false},
        {"a hash after a zero slot matches nothing", withHashes({0, B}), {0, 0, 0, DrawCallAttribute::TMEMHashes},
         withHashes({0, B}), false},
        {"one combiner word suffices", combine, {0, 0, 0, DrawCallAttribute::Combine},
         with(combine, [](DrawCallKey& k) { k.combineH = 9; }), true},
        {"both combiner words differ", combine, {0, 0, 0, DrawCallAttribute::Combine},
         with(combine, [](DrawCallKey& k) { k.combineL = 8, k.combineH = 9; }), false},
        {"other modes under a zero mask", modes, {0, 0, 0, DrawCallAttribute::OtherMode},
         with(modes, [](DrawCallKey& k) { k.otherModeL = 0, k.otherModeH = 0; }), true},
        {"other-mode bits outside the mask", modes, {0x0F, 0xF0, 0, DrawCallAttribute::OtherMode},
         with(modes, [](DrawCallKey& k) { k.otherModeL |= 0xF00; }), true},
        {"a high other-mode bit inside the mask", modes, {0x0F, 0xF0, 0, DrawCallAttribute::OtherMode},
         with(modes, [](DrawCallKey& k) { k.otherModeH ^= 0x10; }), false},
        {"a geometry bit inside the mask", modes, {0, 0, 0x100, DrawCallAttribute::GeometryMode},
         with(modes, [](DrawCallKey& k) { k.geometryMode = 0x001; }), false},
        {"geometry bits outside the mask", modes, {0, 0, 0x100, DrawCallAttribute::GeometryMode},
         with(modes, [](DrawCallKey& k) { k.geometryMode = 0x100; }), true},
    };
    for (const auto& c : cases) {
        // Names the row in the failure text, since the expectation below is the same line for each
        // of them.
        SCOPED_TRACE(c.name);
        PresetDrawCall preset;
        preset.key = c.preset;
        preset.mask = c.mask;
        EXPECT_EQ(preset.matches(c.call), c.matches);
    }
}

TEST(DrawCallKeyHash, CoversEveryFieldAndNothingElse) {
    // Two equal keys whose padding differs hash alike.
    alignas(DrawCallKey) unsigned char first[sizeof(DrawCallKey)];
    alignas(DrawCallKey) unsigned char second[sizeof(DrawCallKey)];
    // Different fill bytes make any padding differ between the two buffers, so a hash over the raw
    // bytes of the object would give two results.
    std::memset(first, 0x00, sizeof(first));
    std::memset(second, 0xEE, sizeof(second));
    // Without parentheses or braces after the type, the members get their default initialisers and
    // the buffer is not zeroed first, which would wipe out the difference in padding.
    DrawCallKey* a = new (first) DrawCallKey;
    DrawCallKey* b = new (second) DrawCallKey;
    a->tmemHashes[0] = 7;
    b->tmemHashes[0] = 7;
    EXPECT_EQ(a->hash(), b->hash());
    const DrawCallKey base = withHashes({7});
    // Applies one edit to a copy of the base key and tells whether the hash moved.
    const auto changed = [&](auto change) {
        DrawCallKey key = base;
        change(key);
        return key.hash() != base.hash();
    };
    // Slots 1 to 6 are left unset, so this also shows that the hash does not stop at the first
    // empty slot.
    EXPECT_TRUE(changed([](DrawCallKey& k) { k.tmemHashes[7] = 1; }));
    EXPECT_TRUE(changed([](DrawCallKey& k) { k.combineL = 1; }));
    EXPECT_TRUE(changed([](DrawCallKey& k) { k.geometryMode = 1; }));
}

TEST(DrawCallPresetLibrary, AnswersInNameOrderWithOneCopyPerMaterialUntilTheCacheIsCleared) {
    PresetDrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials;
    materials["shiny"].lightScale = 2.0f;
    // The preset b is added before a on purpose: answers follow the names, not the order of
    // insertion. The masks are left at their default, so these presets match any key.
    library.presets["b"].materialPresetName = "shiny";
    library.presets["a"].materialPresetName = "shiny";
    library.presets["c"].materialPresetName = "later"; // not there yet
    library.presets["d"].materialPresetName = "shiny";
    library.presets["d"].enabled = false;

    const DrawCallKey key = withHashes({0x1234});
    const auto answer = library.match(key, materials);
    const std::vector<uint32_t> first(answer.begin(), answer.end());
    // The answer holds indices into library.materials. Both a and b use "shiny" and share copy 0;
    // c is skipped because its material is missing, and d because it is disabled.
    EXPECT_EQ(first, (std::vector<uint32_t>{0, 0})); // presets a and b, one copy
    ASSERT_EQ(library.materials.size(), 1u);

    // Edits reach the answers only after the cache is cleared.
    materials["later"].lightScale = 5.0f;
    materials["shiny"].lightScale = 3.0f;
    // The material of c exists by now, but the same key gets its cached answer, still two entries
    // long.
    EXPECT_EQ(library.match(key, materials).size(), 2u);
    EXPECT_EQ(library.materials[0].lightScale, 2.0f);
    // Writes into the copy that the library already holds, so indices handed out earlier stay
    // valid and show the new value.
    library.updateMaterial("shiny", materials["shiny"]);
    EXPECT_EQ(library.materials[0].lightScale, 3.0f);
    library.updateMaterial("unknown", materials["shiny"]); // holds no copy: nothing happens
    EXPECT_EQ(library.materials.size(), 1u);

    // Drops the cached answers together with the copies they index; indices from before this call
    // must not be used afterwards.
    library.clearCache();
    EXPECT_TRUE(library.materials.empty());
    const auto again = library.match(key, materials);
    // With "later" present, a, b and c answer; d stays disabled.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(library.materials[again[2]].lightScale, 5.0f); // c, last by name
    // Another key is answered on its own.
    library.presets["a"].mask.attribute = DrawCallAttribute::TMEMHashes;
    library.presets["a"].key = withHashes({0x1234});
    // Changed presets, like changed materials, take effect after the cache is cleared.
    library.clearCache();
    EXPECT_EQ(library.match(withHashes({0x9999}), materials).size(), 2u);
    EXPECT_EQ(library.match(key, materials).size(), 3u);
}

} // namespace
} // namespace draw_call_presets_test
