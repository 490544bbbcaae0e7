#include "trelicui/event_listeners.h"

namespace trelicui {

uidoc::EventListener* UiEventListenerInstancer::instance_event_listener(const std::string& value, uidoc::Element*) {
    if (const auto made = listeners_.find(value); made != listeners_.end()) return made->second.get();
    // "name:argument": the argument keeps its colon, so a callback can tell "name" from "name:".
    const size_t colon = value.find(':');
    const std::string name = value.substr(0, colon);
    const std::string argument = colon == std::string::npos ? std::string() : value.substr(colon);
    const auto callback = callbacks_.find(name);
    // Nothing is recorded for an unknown name: a later registration makes the value work.
    if (callback == callbacks_.end()) return nullptr;
    auto listener = std::make_unique<UiEventListener>(callback->second, argument);
    return listeners_.emplace(value, std::move(listener)).first->second.get();
}

void register_event_callback(UiEventListenerInstancer& instancer, const std::string& name, UiEventCallback callback) {
    instancer.callbacks_.try_emplace(name, callback);
}

} // namespace trelicui
