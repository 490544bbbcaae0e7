// The synthetic course (a stadium over the synthetic terrain, sampled by the image builder
// from its description), driven around: the image's file holds a race's laps end to end,
// its distances growing over them; on one lap of it, a point moved along the course, on
// the centre line and out to the right, laps after lap with the infinite-laps wrap on,
// must give the distances, lateral offsets, segments, headings and lap crossings that an
// independent routine finds by projecting the point on the course's chords; and the
// teleport zone makes a cut across the infield count as the distance where it lands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "synthetic_rom/synthetic_image.h"
#include "track_world.h"

namespace engine_test {
namespace track_course_lap_test {
namespace {

namespace sr = synthetic_rom;

/// The course's chords, from its description alone: where a point projects on them.
class CourseGeometry {
public:
    explicit CourseGeometry(const sr::track::CourseDescription& course) : width_(course.width) {
        points_ = sr::track::course_points(course);
        float total = 0.0f;
        for (size_t k = 0; k < points_.size(); ++k) {
            const sr::track::Vec3 a = points_[k];
            const sr::track::Vec3 b = points_[(k + 1) % points_.size()];
            const double length = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
            starts_.push_back(total);
            lengths_.push_back(length);
            directions_.push_back({(b.x - a.x) / length, (b.y - a.y) / length});
            total += static_cast<float>(length);
        }
        total_ = total;
    }

    double total() const { return total_; }
    size_t chords() const { return points_.size(); }

    struct Place {
        double x, y;
    };
    /// The point `along` the chords from the start line (any lap), `right` of them.
    Place at(double along, double right) const {
        const double u = std::fmod(along, total_);
        size_t k = 0;
        while (k + 1 < chords() && starts_[k + 1] <= u) {
            ++k;
        }
        const auto [fx, fy] = directions_[k];
        const double t = u - starts_[k];
        return {points_[k].x + fx * t + fy * right, points_[k].y + fy * t - fx * right};
    }

    struct Projection {
        size_t chord;
        double distance, lateral, heading;
    };
    /// The nearest chord the point projects inside, and what the point is on it.
    Projection project(Place p) const {
        Projection best{0, 0, 0, 0};
        double nearest = INFINITY;
        for (size_t k = 0; k < chords(); ++k) {
            const auto [fx, fy] = directions_[k];
            const double dx = p.x - points_[k].x;
            const double dy = p.y - points_[k].y;
            const double along = dx * fx + dy * fy;
            const double right = dx * fy - dy * fx;
            if (along < 0.0 || along > lengths_[k] || std::abs(right) >= nearest) {
                continue;
            }
            nearest = std::abs(right);
            best = {k, starts_[k] + along, 2.0 * right / width_, std::atan2(-fx, fy)};
        }
        return best;
    }

private:
    std::vector<sr::track::Vec3> points_;
    std::vector<double> starts_, lengths_;
    std::vector<std::pair<double, double>> directions_;
    double total_ = 0.0;
    double width_;
};

/// The synthetic image's own track file: the course's laps raced through the program.
std::vector<uint8_t> image_track_file() {
    const sr::SyntheticImage image = sr::build_synthetic_image();
    const auto placed = sr::find_asset(image, sr::track::track_asset_type, sr::track::synthetic_track_id);
    EXPECT_TRUE(placed.has_value());
    return placed ? std::vector<uint8_t>(image.bytes.begin() + placed->location,
                                         image.bytes.begin() + placed->location + placed->size)
                  : std::vector<uint8_t>{};
}

/// The course as the builder samples it, one lap: the infinite-laps wrap and the
/// teleport zone act on it; `RacedCourse` loads the image's own file instead.
class CourseLap : public TrackWorld {
protected:
    void SetUp() override {
        tracks_ = {track_file()};
        TrackWorld::SetUp();
        load_track(sr::track::synthetic_track_id);
    }
    virtual std::vector<uint8_t> track_file() const {
        return sr::track::track_file(sr::track::course_track(course_), true);
    }

    const sr::track::CourseDescription course_ = sr::track::synthetic_course();
    const CourseGeometry geometry_{course_};
};

class RacedCourse : public CourseLap {
protected:
    std::vector<uint8_t> track_file() const override { return image_track_file(); }
};

TEST_F(RacedCourse, TheImageCarriesTheCoursesLapsEndToEndAndDistancesGrowOverThem) {
    const uint32_t laps = sr::track::synthetic_track_laps;
    const size_t run_on = course_.straight_segments + course_.bend_segments;
    EXPECT_EQ(image_track_file(), sr::track::track_file(sr::track::course_race_track(course_, laps), true));
    ASSERT_EQ(static_cast<size_t>(tdta_call(tdta::slot::segment_total).v0), laps * geometry_.chords() + run_on);
    // Each lap's first segment starts a whole number of laps along; the run-on starts after the last.
    const uint32_t table = cell(tdta::state::start_distances);
    for (uint32_t lap = 0; lap <= laps; ++lap) {
        EXPECT_NEAR(float_at(table + 4 * static_cast<uint32_t>(lap * geometry_.chords())), lap * geometry_.total(),
                    1.0e-3 * (lap + 1));
    }
    // A point driven over the line of the first lap goes on into the second, its distance
    // a lap more than the same place's on the first.
    const uint32_t pos = new_pos();
    const CourseGeometry::Place before = geometry_.at(geometry_.total() - 3.0, 0.0);
    move(pos, static_cast<float>(geometry_.total() - 3.0),
         vec3(static_cast<float>(before.x), static_cast<float>(before.y), 0.0f));
    const CourseGeometry::Place after = geometry_.at(4.0, 0.0);
    move(pos, 7.0f, vec3(static_cast<float>(after.x), static_cast<float>(after.y), 0.0f));
    EXPECT_NEAR(pos_distance(pos), geometry_.total() + 4.0, 2.0e-2);
    EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {pos_key(pos)}).v0, static_cast<int32_t>(geometry_.chords()));
}

TEST_F(CourseLap, APointDrivenAroundGivesTheIndependentDistancesHeadingsAndLaps) {
    const double total = geometry_.total();
    // The wrap sends a position past the trigger one lap back.
    const float trigger = static_cast<float>(total) - 0.01f;
    ram.write_u32(tdta::infinite_laps, 1);
    put_floats(scene_record_ + game::world::scene::scene_record::lap_wrap_target,
               {trigger - static_cast<float>(total), trigger});

    const uint32_t pos = new_pos();
    const uint32_t world = vec3(0, 0, 0);
    constexpr double step = 1.7;
    constexpr int laps = 3;
    const int samples = static_cast<int>(laps * total / step);
    const double offsets[] = {0.0, 2.5, 5.0};
    int crossings = 0;
    int lagging = 0;
    float previous = 0.0f;
    for (int k = 1; k <= samples; ++k) {
        const double along = k * step;
        const CourseGeometry::Place p = geometry_.at(along, offsets[k % 3]);
        const double u = std::fmod(along, total);
        ASSERT_FALSE(u > trigger && u < total) << "no sample between the trigger and the line";
        put_floats(world, {static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
        move(pos, static_cast<float>(step), world);
        const float d = pos_distance(pos);
        if (d < previous - total / 2) {
            ++crossings;
        }
        previous = d;
        const CourseGeometry::Projection e = geometry_.project(p);
        if (u < step && std::abs(d - total) < 1.0e-2) {
            // The first point past the line: the wrap acts on the distance before the move,
            // so this update still ends on the last segment, at its end.
            ++lagging;
            continue;
        }
        SCOPED_TRACE(k);
        EXPECT_NEAR(d, e.distance, 2.0e-2);
        EXPECT_NEAR(pos_lateral(pos), e.lateral, 1.0e-4);
        const uint32_t key = pos_key(pos);
        EXPECT_EQ(tdta_call(tdta::slot::index_from_key, {key}).v0, e.chord);
        EXPECT_NEAR(tdta_call(tdta::slot::heading, {key}).f0, e.heading, 1.0e-5);
    }
    EXPECT_EQ(crossings, laps - 1);
    EXPECT_EQ(lagging, laps - 1);
}

TEST_F(CourseLap, TheTeleportZoneCountsACutAcrossTheInfield) {
    const sr::track::TeleportZone z = sr::track::course_teleport_zone(course_);
    const uint32_t pos = new_pos();
    // Along the bottom straight to the bend, then across the infield to the top straight.
    const CourseGeometry::Place bend = geometry_.at(course_.straight - 0.5, 0.0);
    move(pos, course_.straight - 0.5f, vec3(static_cast<float>(bend.x), static_cast<float>(bend.y), 0.0f));
    const uint32_t landing = vec3(z.x, z.y, 0.0f);
    const uint32_t cut = new_pos();
    ram.write_u32(cut, pos_key(pos));
    put_floats(cut + tdta::track_pos::distance, {pos_distance(pos)});
    ram.write_u16(cut + tdta::track_pos::fraction, pos_fraction(pos));
    move(pos, 0.0f, landing);
    EXPECT_LT(pos_distance(pos), z.target_distance - 100.0f) << "without the zone the cut stays on the bend";

    const uint32_t zone = alloc(tdta::warp_zone::size);
    put_floats(zone, {z.x, z.y, z.half_size, z.min_distance, z.max_distance, z.target_distance});
    tdta_call(tdta::slot::add_warp_zone, {zone});
    move(cut, 0.0f, landing);
    EXPECT_NEAR(pos_distance(cut), z.target_distance, 1.0e-2);
    EXPECT_NEAR(pos_distance(cut), geometry_.project({z.x, z.y}).distance, 1.0e-2);
}

} // namespace
} // namespace track_course_lap_test
} // namespace engine_test
