#pragma once
// The synthetic course as the whole-program runs look at it: how far a point lies off its
// centre line, and where the computer's cars stand as the drivers module holds them.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace boot_e2e {

/// How far (x, y) lies from the course's centre line: the least distance to its chords.
double off_centre_line(double x, double y);

/// Each computer car's position ([x, y, z]) as the drivers module holds it; empty while the
/// module word `drivers_word` names no drivers module.
nlohmann::json driver_positions(uint8_t* rdram, uint32_t drivers_word);

} // namespace boot_e2e
