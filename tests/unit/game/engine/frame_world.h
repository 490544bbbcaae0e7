#pragma once
// The engine world with a graphics manager that the test drives: a spy in GMGR's
// slots hands out a display list of the test's own (its write pointer in a heap
// word), the two frame callback lists (made by the program's callback-list module)
// and a frame time the test sets. Starting and ending a frame runs list 1 and list 2
// as the graphics manager does when it opens a frame's display list and after it has
// handed the frame's task to the scheduler.
#include <bit>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {

class FrameWorld : public EngineWorld {
protected:
    explicit FrameWorld(std::set<uint32_t> spied = {}) : EngineWorld(with_graphics_spy(std::move(spied))) {}

    void SetUp() override {
        EngineWorld::SetUp();
        namespace gm = game::engine::graphics_manager;
        callbacks_ = acquire(four_cc("CBCK"));
        ASSERT_NE(callbacks_, 0u);
        for (uint32_t& list : lists_) {
            list = call_slot(callbacks_, game::engine::callback_lists::slot::create, {list_capacity}).v0;
        }
        list_start_ = alloc(list_bytes);
        cursor_cell_ = alloc(8);
        ram.write_u32(cursor_cell_, list_start_);
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_list_cursor}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, cursor_cell_);
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_callback_list}] = [this](uint8_t*, trelic_context* ctx) {
            const auto which = static_cast<int32_t>(ctx->r4);
            game::kit::return_unsigned(ctx, which == gm::callback_list::begin_frame ? lists_[0]
                                            : which == gm::callback_list::end_frame ? lists_[1]
                                                                                    : 0);
        };
        spy_behaviours()[{four_cc("GMGR"), gm::slot::get_frame_time}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, frame_time_);
        };
    }

    /// Runs the frame-opening list, as the graphics manager does when a frame's display list begins.
    void start_frame() { call_slot(callbacks_, game::engine::callback_lists::slot::run, {lists_[0], 0}); }
    /// Runs the list of the frame's end, after its task has gone to the scheduler.
    void end_frame() { call_slot(callbacks_, game::engine::callback_lists::slot::run, {lists_[1], 0}); }

    /// The commands appended since the last call, as (w0, w1) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> take_commands() {
        std::vector<std::pair<uint32_t, uint32_t>> commands;
        const uint32_t end = ram.read_u32(cursor_cell_);
        for (uint32_t at = list_start_; at < end; at += 8) {
            commands.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
        }
        ram.write_u32(cursor_cell_, list_start_);
        return commands;
    }

    uint32_t frame_opening_list() const { return lists_[0]; }
    uint32_t frame_end_list() const { return lists_[1]; }
    /// Whether a callback list holds the function at `address`.
    bool list_holds(uint32_t list, uint32_t address) const {
        namespace cb = game::engine::callback_lists;
        for (uint32_t i = 0; i < ram.read_u32(list + cb::list::capacity); ++i) {
            if (ram.read_u32(list + cb::list::entry(i) + cb::list::function) == address) {
                return true;
            }
        }
        return false;
    }

    /// The heap word that holds the list's write position.
    uint32_t list_cursor_cell() const { return cursor_cell_; }

    float frame_time_ = 0.0f;

private:
    static std::set<uint32_t> with_graphics_spy(std::set<uint32_t> spied) {
        spied.insert(four_cc("GMGR"));
        return spied;
    }

    static constexpr uint32_t list_capacity = 8;
    static constexpr uint32_t list_bytes = 0x4000;
    uint32_t callbacks_ = 0;
    uint32_t lists_[2] = {};
    uint32_t list_start_ = 0;
    uint32_t cursor_cell_ = 0;
};

} // namespace engine_test
