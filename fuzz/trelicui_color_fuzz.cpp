// The UI's colour parser on any text, as style sheets and markup hand it values: it may
// refuse the text, but never crash or read past it, and whatever it takes it takes the
// same way twice.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trelicui/color_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const trelicui::PropertyParserColorHack parser;
    // A copy of exactly the input, so that reading past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    trelicui::Color first;
    trelicui::Color second;
    const bool taken = trelicui::PropertyParserColorHack::parse_color(text, first);
    if (taken != trelicui::PropertyParserColorHack::parse_color(text, second)) std::abort();
    if (taken && !(first == second)) std::abort();
    uidoc::Property property;
    if (parser.ParseValue(property, text) != taken) std::abort();
    return 0;
}
