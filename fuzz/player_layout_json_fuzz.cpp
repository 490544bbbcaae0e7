// player_layout.json of any contents: it is either refused whole or read as four
// ports, and the text written for those ports reads back as the same four ports.
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "qev/input/player_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ports = qev::layout::parse_player_layout(text);
    if (!ports) {
        return 0;
    }
    const auto again = qev::layout::parse_player_layout(qev::layout::serialize_player_layout(*ports));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *ports);
    return 0;
}
