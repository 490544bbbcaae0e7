#pragma once
// Event attributes of document markup ("onclick" and the rest) turned into named
// program callbacks: a value "name" or "name:argument" finds the callback registered
// under the name, and one listener serves every element with the same value.
#include <memory>
#include <string>
#include <unordered_map>

#include "uidoc/event.h"

namespace trelicui {

using UiEventCallback = void (*)(const std::string& argument, uidoc::Event& event);

class UiEventListener final : public uidoc::EventListener {
public:
    UiEventListener(UiEventCallback callback, std::string argument)
        : callback_(callback), argument_(std::move(argument)) {}
    void process_event(uidoc::Event& event) override { callback_(argument_, event); }
    const std::string& argument() const { return argument_; }

private:
    UiEventCallback callback_;
    std::string argument_;
};

class UiEventListenerInstancer {
public:
    /// The listener for an attribute value, made once; null while its name is not registered.
    uidoc::EventListener* instance_event_listener(const std::string& value, uidoc::Element* element);

private:
    friend void register_event_callback(UiEventListenerInstancer& instancer, const std::string& name,
                                        UiEventCallback callback);
    std::unordered_map<std::string, UiEventCallback> callbacks_;
    std::unordered_map<std::string, std::unique_ptr<UiEventListener>> listeners_;
};

/// A name already registered keeps its first callback.
void register_event_callback(UiEventListenerInstancer& instancer, const std::string& name,
                             UiEventCallback callback);

} // namespace trelicui
