#include "uidoc/event.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "uidoc/element.h"

namespace uidoc {

int Event::parameter_int(const std::string& name, int fallback) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return fallback;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    if (const float* f = std::get_if<float>(&it->second)) {
        // Out-of-range or NaN floats have no integer: the fallback, never undefined behaviour.
        if (!std::isfinite(*f) || std::fabs(*f) >= 2147483520.0f) return fallback;
        return static_cast<int>(*f);
    }
    return fallback;
}

float Event::parameter_float(const std::string& name, float fallback) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return fallback;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return fallback;
}

std::string Event::parameter_string(const std::string& name) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return {};
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
    return std::to_string(std::get<float>(it->second));
}

void Element::add_event_listener(const std::string& type, EventListener* listener, bool in_capture_phase) {
    if (listener) listeners_.push_back({type, listener, in_capture_phase});
}

void Element::remove_event_listener(const std::string& type, EventListener* listener, bool in_capture_phase) {
    auto at = std::find_if(listeners_.begin(), listeners_.end(), [&](const ListenerEntry& l) {
        return l.type == type && l.listener == listener && l.capture == in_capture_phase;
    });
    if (at != listeners_.end()) listeners_.erase(at);
}

void Element::run_listeners(Event& event, bool capture_listeners, bool other_listeners) {
    event.current_ = this;
    // A listener may add or remove listeners: run the ones present when the element's turn came.
    const std::vector<ListenerEntry> now = listeners_;
    const std::weak_ptr<char> life = life_;
    for (const ListenerEntry& l : now) {
        if (life.expired()) return; // a listener destroyed this element
        if (l.type != event.type() || (l.capture ? !capture_listeners : !other_listeners)) continue;
        const bool still_there = std::any_of(listeners_.begin(), listeners_.end(), [&](const ListenerEntry& e) {
            return e.listener == l.listener && e.type == l.type && e.capture == l.capture;
        });
        if (still_there) l.listener->process_event(event);
    }
}

bool Element::dispatch_event(const std::string& type, const EventParameters& parameters, bool bubbles) {
    Event event(type, this, parameters);
    // The ancestors, nearest first, each with its life token: a listener may remove and
    // destroy any of them, the target included. A destroyed ancestor is skipped; once the
    // target is gone the event ends (listeners read its target).
    struct Step {
        Element* element;
        std::weak_ptr<char> life;
    };
    std::vector<Step> path;
    for (Element* p = parent_; p; p = p->parent_) path.push_back({p, p->life_});
    const std::weak_ptr<char> own_life = life_;

    event.phase_ = EventPhase::capture;
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_ && !own_life.expired(); ++it) {
        if (!it->life.expired()) it->element->run_listeners(event, true, false);
    }
    if (!event.stopped_ && !own_life.expired()) {
        event.phase_ = EventPhase::target;
        run_listeners(event, true, true);
    }
    if (bubbles) {
        event.phase_ = EventPhase::bubble;
        for (auto it = path.begin(); it != path.end() && !event.stopped_ && !own_life.expired(); ++it) {
            if (!it->life.expired()) it->element->run_listeners(event, false, true);
        }
    }
    return !event.stopped_ && !own_life.expired();
}

} // namespace uidoc
