#pragma once
// Events: dispatched to a target element in three phases (capture from the root down,
// the target, then bubbling back up), with named parameters the handlers read.
#include <map>
#include <string>
#include <variant>

namespace uidoc {

class Element;

enum class EventPhase { capture, target, bubble };

/// A parameter: an integer (button, key identifier), a float (mouse position, wheel) or text (value).
using EventValue = std::variant<int, float, std::string>;
using EventParameters = std::map<std::string, EventValue>;

class Event {
public:
    Event(std::string type, Element* target, EventParameters parameters)
        : type_(std::move(type)), target_(target), parameters_(std::move(parameters)) {}

    const std::string& type() const { return type_; }
    Element* target() const { return target_; }
    /// The element whose listeners run now.
    Element* current_element() const { return current_; }
    EventPhase phase() const { return phase_; }

    /// The listeners of the current element still run; no element after it does.
    void stop_propagation() { stopped_ = true; }
    bool is_propagation_stopped() const { return stopped_; }

    const EventParameters& parameters() const { return parameters_; }
    bool has_parameter(const std::string& name) const { return parameters_.count(name) != 0; }
    /// The parameter as a number (floats truncate) or `fallback` when missing or text.
    int parameter_int(const std::string& name, int fallback = 0) const;
    float parameter_float(const std::string& name, float fallback = 0.0f) const;
    /// The parameter as text (numbers in decimal); empty when missing.
    std::string parameter_string(const std::string& name) const;

private:
    friend class Element;
    std::string type_;
    Element* target_;
    Element* current_ = nullptr;
    EventPhase phase_ = EventPhase::target;
    bool stopped_ = false;
    EventParameters parameters_;
};

class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void process_event(Event& event) = 0;
};

} // namespace uidoc
