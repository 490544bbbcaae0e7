// Event attributes of any markup through the UI's listener instancer: every "on<event>"
// value is split into a callback name and argument, looked up, and its listener shared;
// then every element gets a click and a keydown, so that each listener made runs. Nothing
// may crash, and a listener's argument is always the value's text from its first colon.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "trelicui/event_listeners.h"
#include "uidoc/context.h"
#include "uidoc/document.h"

namespace {

void record(const std::string& argument, uidoc::Event&) {
    if (!argument.empty() && argument.front() != ':') std::abort();
}

void send_events(uidoc::Element& e) {
    e.dispatch_event("click", {});
    e.dispatch_event("keydown", {{"key_identifier", 72}});
    for (int i = 0; i < e.child_count(); ++i) send_events(*e.child(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    uidoc::set_style_log([](const std::string&) {});
    trelicui::UiEventListenerInstancer instancer;
    for (const char* name : {"go", "open", ""}) trelicui::register_event_callback(instancer, name, record);
    uidoc::Context context("fuzz");
    context.set_event_listener_instancer([&](const std::string& value, uidoc::Element* element) {
        return instancer.instance_event_listener(value, element);
    });
    uidoc::Document* document = context.create_document();
    document->set_inner_markup(markup);
    send_events(*document);
    if (uidoc::Document* loaded = context.load_document_from_markup(markup)) send_events(*loaded);
    return 0;
}
