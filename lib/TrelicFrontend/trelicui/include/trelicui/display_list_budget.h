#pragma once
// The QEV_DBG_DLIST trace: how full the game's display-list buffers get. The game
// alternates between two buffers; the distance between the first two different data
// pointers is a buffer's capacity, and a list larger than that has run over its buffer.
#include <cstdint>
#include <string>
#include <vector>

struct OSTask;

namespace trelicui::renderer {

class DisplayListBudget {
public:
    /// Overflows reported, at most; later ones still count.
    static constexpr uint32_t reported_overflows = 16;

    /// One graphics task's data pointer and size (bytes); the "[dlist] ..." lines it gives
    /// (each with its line feed), in the order: capacity found, new peak, overflow.
    std::vector<std::string> record(uint32_t data_pointer, uint32_t data_size);

    uint32_t capacity() const { return capacity_; }
    uint32_t peak() const { return peak_; }
    uint32_t overflows() const { return overflows_; }

private:
    uint32_t frame_ = 0; // display lists seen before this one
    uint32_t first_pointer_ = 0;
    bool first_seen_ = false;
    uint32_t capacity_ = 0; // 0 until the second buffer shows
    uint32_t peak_ = 0;
    uint32_t overflows_ = 0;
};

/// With QEV_DBG_DLIST (read once): records the task in the process's budget and writes
/// its lines to standard error. Called on the Gfx thread only.
void trace_display_list_budget(const OSTask& task);

} // namespace trelicui::renderer
