#pragma once
// A plain box that reports clicks, left-button presses and, when draggable, drags, each
// with the pointer's position; the Slider's track and knob are made of it.
#include <functional>
#include <string_view>
#include <vector>

#include "trelicui/element.h"

namespace trelicui {

class Clickable : public Element {
public:
    Clickable(ResourceId id, Element* parent, bool draggable);
    ~Clickable() override;

    void process_event(const Event& event) override;
    std::string_view get_type_name() const override { return "Clickable"; }

    void add_clicked_callback(std::function<void(float, float)> callback);
    void add_pressed_callback(std::function<void(float, float)> callback);
    void add_dragged_callback(std::function<void(float, float, DragPhase)> callback);

private:
    std::vector<std::function<void(float, float)>> clicked_callbacks_;
    std::vector<std::function<void(float, float)>> pressed_callbacks_;
    std::vector<std::function<void(float, float, DragPhase)>> dragged_callbacks_;
};

} // namespace trelicui
