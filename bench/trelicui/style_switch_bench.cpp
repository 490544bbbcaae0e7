// Switching a style name on an element, as hover does on every pointer crossing: a
// button-like element with 19 properties of its own and a "hover" style changing two of
// them. The baseline sets all 19 properties straight on the document element at each
// switch (the engine itself skips inline values that did not change); the switch
// re-applies the own style and the hover style, comparing each property with the
// element's local value first. CPU time per switch.
#include <benchmark/benchmark.h>

#include "trelicui/document.h"
#include "trelicui/element.h"
#include "trelicui/ui_context.h"
#include "uidoc/context.h"

namespace style_switch_bench {

using trelicui::Unit;

// A context on its own document with one styled element, open while it lives.
struct StyledElement {
    StyledElement() {
        id.open();
        element = id.create_element<trelicui::Element>(id.get_document());
        trelicui::Element& e = *element;
        e.set_width(120, Unit::Dp);
        e.set_height(40, Unit::Dp);
        e.set_padding(8, Unit::Dp);
        e.set_border_width(1, Unit::Dp);
        e.set_border_radius(6, Unit::Dp);
        e.set_background_color(trelicui::theme::color::Elevated);
        e.set_color(trelicui::theme::color::Text);
        e.set_opacity(1.0f);
        hover.set_background_color(trelicui::theme::color::PrimaryA30);
        hover.set_color(trelicui::theme::color::TextActive);
        e.add_style(&hover, "hover");
    }
    ~StyledElement() {
        id.close();
        trelicui::destroy_all_contexts();
    }

    uidoc::Context library{"bench"};
    trelicui::ContextId id = trelicui::create_context(library.create_document());
    trelicui::Element* element = nullptr;
    trelicui::Style hover;
};

void BM_SetEveryProperty(benchmark::State& state) {
    StyledElement fixture;
    uidoc::Element* rml = fixture.element->get_rml_element();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (const auto& [id, property] : fixture.element->properties()) rml->set_property(id, property);
        for (const auto& [id, property] : fixture.hover.properties()) {
            if (on) rml->set_property(id, property);
        }
    }
    benchmark::DoNotOptimize(rml);
}

void BM_SwitchStyleName(benchmark::State& state) {
    StyledElement fixture;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        fixture.element->set_style_enabled("hover", on);
    }
    benchmark::DoNotOptimize(fixture.element);
}

BENCHMARK(BM_SetEveryProperty)->Name("style_switch:baseline")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SwitchStyleName)->Name("style_switch:hover_name")->Unit(benchmark::kNanosecond);

} // namespace style_switch_bench
