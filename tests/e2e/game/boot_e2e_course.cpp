/*
 * Measures a point against the synthetic course's closed outline and reads the cars' positions
 * from guest memory into JSON; the two functions share no state.
 */
#include "boot_e2e_course.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/drivers.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "synthetic_rom/track_files.h"

namespace boot_e2e {

double off_centre_line(double x, double y) {
    // Built on the first call and kept, so later calls only walk the points.
    static const std::vector<synthetic_rom::track::Vec3> points =
        synthetic_rom::track::course_points(synthetic_rom::track::synthetic_course());
    double least = 1e30;
    for (size_t k = 0; k < points.size(); ++k) {
        const auto& a = points[k];
        // The modulo closes the loop: with 4 points, chord 3 runs from point 3 back to point 0.
        const auto& b = points[(k + 1) % points.size()];
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Clamping keeps the nearest point on the chord: from (0, 0) to (10, 0), x = 15 gives 1.5,
        // cut to 1, so the distance is taken to the end point.
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        least = std::min(least, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return least;
}

nlohmann::json driver_positions(uint8_t* rdram, uint32_t drivers_word) {
    namespace aimd = game::ai::drivers;
    nlohmann::json list = nlohmann::json::array();
    if (game::kit::guest_word(rdram, drivers_word) == 0) {
        return list;
    }
    const game::kit::GuestRecord drivers = aimd::module.cells(rdram);
    const int32_t count = drivers.s32(aimd::state::driver_count);
    // A count of zero or below gives an empty list, and one above max_drivers is cut there.
    for (int32_t d = 0; d < count && d < aimd::max_drivers; ++d) {
        const uint32_t driver = aimd::state::drivers + aimd::driver::size * static_cast<uint32_t>(d);
        list.push_back({drivers.f32(driver + aimd::driver::position), drivers.f32(driver + aimd::driver::position + 4),
                        drivers.f32(driver + aimd::driver::position + 8)});
    }
    return list;
}

} // namespace boot_e2e
