#pragma once
// A world for the texture scrolling module TANM: its file from the synthetic image, its
// neighbours GMGR, TEXT and (unless a test wants the real one) CBCK standing in as spies.
// GMGR hands out a callback list and the frame time the test sets. Textures ('QZTX') are
// a spied asset type whose load hands out the texture records the test builds, each with
// the scroll records it asks for, so a record reached through two ids is one the test
// hands out for both.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine_world.h"
#include "game/engine/textures/texture_scrolling.h"

namespace engine_test {

namespace tanm = game::engine::texture_scrolling;

/// A scroll record's values as the test writes and reads them.
struct Scroll {
    float speed_s = 0.0f;
    float speed_t = 0.0f;
    float offset_s = 0.0f;
    float offset_t = 0.0f;
    uint8_t mode_s = tanm::mode::wrap;
    uint8_t mode_t = tanm::mode::wrap;
    uint8_t enabled = 1;
};

class TextureScrollingWorld : public EngineWorld {
protected:
    explicit TextureScrollingWorld(bool real_callback_lists = false);

    void SetUp() override;
    std::vector<module_test::AssetFiles> asset_types() const override;

    /// A scroll record on the heap (scales 1.0 as a load leaves them).
    uint32_t make_scroll(const Scroll& scroll);
    Scroll scroll_at(uint32_t address);
    /// A texture record that the spied load hands out for `id`, with these scroll records (0 = none).
    uint32_t make_texture(uint32_t id, uint32_t scroll_a, uint32_t scroll_b);
    /// The spied load hands out `record` for `id` too.
    void share_texture(uint32_t id, uint32_t record);

    uint32_t acquire_texture(uint32_t id) { return call(qzAssetAcquire, {four_cc("QZTX"), id}); }
    void release_texture(uint32_t id) { call(qzAssetRelease, {four_cc("QZTX"), id}); }

    /// TANM's cells at a load.
    game::kit::GuestRecord cells(uint32_t block) { return {rdram(), image_of(four_cc("TANM"), block)}; }
    /// The scroll record addresses the list holds.
    std::vector<uint32_t> listed(uint32_t block);
    /// Runs the per-frame update as the frame-opening callback list would.
    void run_update(uint32_t block);

    static constexpr uint32_t texture_ids = 6;
    float frame_time = 0.5f;
    uint32_t callback_list = 0x80123450u; // what GMGR's get_callback_list hands out

private:
    std::map<uint32_t, uint32_t> textures_by_location_;
};

} // namespace engine_test
