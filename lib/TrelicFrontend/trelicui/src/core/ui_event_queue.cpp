// SDL events on their way to the UI frame, rescaled to pixels as they are queued.
#include "ui_event_queue.h"

#include <concurrentqueue.h>

#include <cmath>
#include <limits>

#include "system_interface.h"
#include "trelicui/input_routing.h"

namespace trelicui {
namespace {

moodycamel::ConcurrentQueue<SDL_Event>& ui_event_queue() {
    // Room for a burst of events before the queue has to grow.
    static moodycamel::ConcurrentQueue<SDL_Event> queue(1024);
    return queue;
}

// v * pixels / window, rounded half away from zero and held to the int32 range.
int32_t scale(int32_t value, int window_size, int pixel_size) {
    if (window_size <= 0 || pixel_size <= 0) return value;
    const double scaled = std::round(static_cast<double>(value) * pixel_size / window_size);
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

} // namespace

void rescale_event_to_pixels(SDL_Event& event, int window_width, int window_height, int pixel_width,
                             int pixel_height) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        event.motion.x = scale(event.motion.x, window_width, pixel_width);
        event.motion.xrel = scale(event.motion.xrel, window_width, pixel_width);
        event.motion.y = scale(event.motion.y, window_height, pixel_height);
        event.motion.yrel = scale(event.motion.yrel, window_height, pixel_height);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.button.x = scale(event.button.x, window_width, pixel_width);
        event.button.y = scale(event.button.y, window_height, pixel_height);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && pixel_width > 0 && pixel_height > 0) {
            event.window.data1 = pixel_width;
            event.window.data2 = pixel_height;
        }
        break;
    default: break;
    }
}

void queue_event(const SDL_Event& event) {
    SDL_Event copy = event;
    const bool has_coordinates = copy.type == SDL_MOUSEMOTION || copy.type == SDL_MOUSEBUTTONDOWN ||
                                 copy.type == SDL_MOUSEBUTTONUP || copy.type == SDL_WINDOWEVENT;
    if (SDL_Window* window = get_program_window(); window != nullptr && has_coordinates) {
        int window_width = 0, window_height = 0, pixel_width = 0, pixel_height = 0;
        SDL_GetWindowSize(window, &window_width, &window_height);
        SDL_GetWindowSizeInPixels(window, &pixel_width, &pixel_height);
        rescale_event_to_pixels(copy, window_width, window_height, pixel_width, pixel_height);
    }
    // A failed allocation drops the event; input is never worth waiting for.
    ui_event_queue().enqueue(copy);
}

bool take_queued_event(SDL_Event& event) { return ui_event_queue().try_dequeue(event); }

bool has_queued_events() { return ui_event_queue().size_approx() != 0; }

} // namespace trelicui
