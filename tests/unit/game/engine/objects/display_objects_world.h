#pragma once
// A world for the display-object module DOBJ: the objects world (real models loaded
// from model files, the light module and the render state standing in) with spies
// also in place of the channel module (channel count, eye, callback list and a sphere
// test that answers from the test's set), the terrain (which records each queued draw),
// the graphics manager (a display list, buffers and the screen width) and the callback
// lists. FMTX's copy, scale and origin move do the work; its loads and pops are logged
// in order with the render state's material draws, so a test sees the matrix stack and
// the materials as the microcode would get them. MODL is the real module unless a
// fixture asks for it to stand in (the part tests of the queries).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/engine/objects/display_objects.h"
#include "objects_world.h"
#include "synthetic_rom/model_asset_builder.h"

namespace objects_test {

namespace dobj_module = game::engine::display_objects;

/// One draw request the terrain spy received.
struct QueuedDraw {
    uint32_t channel;
    uint32_t near;
    float x;
    float y;
    uint32_t draw;
    uint32_t object;
    float distance2;
};

/// A step of a draw as the matrix and render-state spies saw it.
struct DrawStep {
    enum Kind { load, pop, material, object_matrix } kind;
    uint32_t address; // the matrix loaded (its source, before the origin move), or the material
    uint32_t word;    // the load's flags, the material's state word at the call, the object-matrix mode
    bool operator==(const DrawStep&) const = default;
};

class DisplayObjectsWorld : public ObjectsWorld {
protected:
    /// `also_spied`: further neighbours standing in (besides those above).
    explicit DisplayObjectsWorld(bool models_stand_in = false, std::set<uint32_t> also_spied = {});
    void SetUp() override;

    /// Loads DOBJ, after the display list is made (a directory rebuilt by install()
    /// starts a fresh heap, so the list is made here).
    uint32_t acquire_dobj();
    game::kit::GuestRecord cells() { return dobj_module::module.record(rdram(), 0); }
    game::kit::GuestRecord object(uint32_t index) {
        return record(cells().u32(dobj_module::state::pool) + dobj_module::dobj::bytes * index);
    }
    uint32_t joint_matrix(uint32_t index, uint32_t joint) {
        return object(index).u32(dobj_module::dobj::matrices) + 64 * joint;
    }
    std::array<float, 16> matrix_at(uint32_t address);
    uint32_t new_matrix(const std::array<float, 16>& m);

    /// Engine parameter 10 as a block of three words.
    void set_pool_parameter(int32_t capacity, int32_t second, int32_t third);

    uint32_t call_dobj(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(dobj_, slot, words).v0;
    }

    uint32_t dobj_ = 0;

    // What the spies answer.
    int32_t channel_count = 3;
    uint32_t channel_list = 0x80123450u;
    std::array<float, 3> eye = {0.0f, 0.0f, 0.0f};
    std::function<bool(float, float, float, float)> sphere_visible = [](float, float, float, float) { return true; };
    uint32_t list_start = 0;
    uint32_t list_cursor = 0; // the cell GMGR hands out
    uint32_t depth_buffer = 0x80200000u;
    uint32_t frame_buffer = 0x80300000u;
    uint32_t screen_width = 320;

    // What the spies saw.
    std::vector<QueuedDraw> queued;
    std::vector<DrawStep> steps;
    std::vector<uint32_t> pipe_syncs; // the list cursor at each qzStatePipeSync

private:
    std::map<uint32_t, uint32_t> moved_from_; // FMTX's origin moves: local copy -> source
};

/// A matrix: identity with this translation.
std::array<float, 16> translation(float x, float y, float z);

} // namespace objects_test
