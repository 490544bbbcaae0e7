// The scrape drag and the rebound yaw limit on a car made by the create export, its matrix
// set to the identity: which contact kinds and steering signs drag, the gates of speed,
// wheel count, parallel and upright contacts, and the rebound's promotion, release, end of
// a hit by the approach of the struck corner, and the yaw bound of each side.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "car_motion_world.h"

namespace car_motion_wall_scrape_test {
namespace {

using namespace vehicle_test;
namespace body_contact = game::vehicle::car_motion::body_contact;

constexpr uint32_t yaw_rate = car::angular_velocity + 8;

class WallScrape : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        p_ = ram.read_u32(r_ + car::params);
        put_floats(r_ + car::transform, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 3, 1});
        put_floats(r_ + car::ground_normal, {0, 0, 1});
        put_floats(r_ + car::wall_cos_limit, {0.5f});
        ram.write_u16(r_ + car::ground_wheel_count, 3);
    }
    struct Contact {
        int16_t kind;
        float x, y, z; // the contact normal
    };
    void contacts(const std::vector<Contact>& list) {
        ram.write_u16(r_ + car::body_contact_count, static_cast<uint16_t>(list.size()));
        uint32_t entry = r_ + car::body_contacts;
        for (const Contact& c : list) {
            ram.write_u16(entry + body_contact::kind, static_cast<uint16_t>(c.kind));
            put_floats(entry + body_contact::vector, {c.x, c.y, c.z});
            ram.write_u16(entry + body_contact::car_class, 3);
            entry += body_contact::size;
        }
    }
    /// The forward speed after one scrape-drag call from `speed` with steering `k`.
    float scraped(float speed, float k) {
        put_floats(r_ + car::forward_velocity, {speed});
        routine(motn::motn_scrapeDrag_offset, {r_, bits(k)});
        return float_at(r_ + car::forward_velocity);
    }
    float dragged(float speed) { return speed * (1.0f - float_at(p_ + params::scrape_drag)); }
    void rebound(uint16_t state) {
        ram.write_u16(r_ + car::rebound_state, state);
        routine(motn::motn_reboundYawLimit_offset, {r_});
    }
    /// A wall vector at `angle` radians from the forward axis, on the lateral side.
    void wall_at(float angle) { put_floats(r_ + car::rebound_wall_vector, {std::sin(angle), std::cos(angle), 0.0f}); }
    /// The angle the rebound finds for a wall at `angle`: MATH's own arc tangent of the
    /// sine and cosine, an approximation the bounds inherit.
    float found_angle(float angle) {
        const float g = std::cos(angle);
        game::kit::GuestCall call = caller();
        const float q =
            call.single(1.0f - g * g)
                .call_export(ram.read_u32(motn::neighbours::scalar_math), game::engine::scalar_math::slot::sqrt)
                .f0;
        game::kit::GuestCall atan = caller();
        return atan.single(q)
            .single(g)
            .call_export(ram.read_u32(motn::neighbours::scalar_math), game::engine::scalar_math::slot::atan2)
            .f0;
    }
    float left_bound(float angle) {
        return -(image_float(motn_state::rebound_left_angle) - found_angle(angle)) /
               image_float(motn_state::rebound_left_slope);
    }
    float right_bound(float angle) {
        return (image_float(motn_state::rebound_right_angle) - found_angle(angle)) /
               image_float(motn_state::rebound_right_slope);
    }
    uint32_t r_ = 0, p_ = 0;
};

TEST_F(WallScrape, TheKindsAndTheSteeringSignDecideTheDrag) {
    struct Case {
        std::vector<Contact> list;
        float k;
        bool drags;
    };
    const Contact side = {0, 1, 0, 0};
    const auto kinds = [side](int16_t a) { return Contact{a, side.x, side.y, side.z}; };
    const Case cases[] = {
        {{kinds(4)}, 0.0f, true},
        {{kinds(4)}, 0.5f, true},
        {{kinds(4)}, -0.5f, false},
        {{kinds(6)}, 0.5f, true},
        {{kinds(5)}, 0.0f, true},
        {{kinds(5)}, -0.5f, true},
        {{kinds(7)}, 0.5f, false},
        {{kinds(8)}, 0.0f, false},
        {{kinds(4), kinds(6)}, 0.0f, true},
        {{kinds(6), kinds(4)}, 0.5f, true},
        {{kinds(4), kinds(6)}, -0.5f, false},
        {{kinds(5), kinds(7)}, 0.0f, false},
        {{kinds(5), kinds(7)}, -0.5f, false},
        {{kinds(7), kinds(5)}, 0.5f, true},
        {{kinds(4), kinds(5)}, 0.5f, false},
        {{kinds(4), kinds(6), kinds(4)}, 0.0f, false},
        {{}, 0.0f, false},
    };
    for (const Case& c : cases) {
        contacts(c.list);
        const float speed = 30.0f;
        EXPECT_EQ(scraped(speed, c.k), c.drags ? dragged(speed) : speed)
            << c.list.size() << " contacts, first kind " << (c.list.empty() ? -1 : c.list[0].kind) << ", k " << c.k;
    }
}

TEST_F(WallScrape, SpeedWheelsAndTheContactsDirectionGateTheDrag) {
    const float least = image_float(motn_state::scrape_least_speed);
    contacts({{4, 1, 0, 0}});
    EXPECT_EQ(scraped(-30.0f, 0.0f), dragged(-30.0f)) << "backwards too: the size of the speed counts";
    EXPECT_EQ(scraped(least, 0.0f), dragged(least));
    EXPECT_EQ(scraped(std::nextafter(least, 0.0f), 0.0f), std::nextafter(least, 0.0f));
    ram.write_u16(r_ + car::ground_wheel_count, 2);
    EXPECT_EQ(scraped(30.0f, 0.0f), 30.0f) << "fewer than three wheels on the ground";
    ram.write_u16(r_ + car::ground_wheel_count, 4);

    const float parallel = image_float(motn_state::scrape_parallel);
    const float across = std::sqrt(1.0f - parallel * parallel);
    contacts({{4, across, parallel, 0}});
    EXPECT_EQ(scraped(30.0f, 0.0f), 30.0f) << "a wall along the car's axis is no scrape";
    contacts({{4, across, -parallel * 0.5f, 0}});
    EXPECT_EQ(scraped(30.0f, 0.0f), dragged(30.0f));
    contacts({{4, 0.0f, 0.0f, 1.0f}});
    EXPECT_EQ(scraped(30.0f, 0.0f), 30.0f) << "a floor under a corner is no wall";
    contacts({{4, 0.0f, 0.0f, 1.0f}, {6, 0.0f, 0.0f, 1.0f}});
    EXPECT_EQ(scraped(30.0f, 0.0f), 30.0f);
    contacts({{4, 0.0f, 0.0f, 1.0f}, {6, 1.0f, 0.0f, 0.0f}});
    EXPECT_EQ(scraped(30.0f, 0.0f), dragged(30.0f)) << "one of a pair upright enough is a wall";

    contacts({{5, 1, 0, 0}});
    ram.write_u16(r_ + car::body_contacts + body_contact::car_class, 1);
    EXPECT_EQ(scraped(30.0f, 0.0f), dragged(30.0f)) << "another car scrapes like a wall";
}

TEST_F(WallScrape, TheReboundHoldsWhileFastAndReleasesPastItsAngle) {
    const float a = 0.5f; // below the end angle of a hit and the release angle
    wall_at(a);
    put_floats(r_ + car::body_velocity, {0.0f, 20.0f, 0.0f});
    put_floats(r_ + car::angular_velocity, {0, 0, 0.25f});
    rebound(3);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 3) << "exactly 20 keeps rebounding";
    put_floats(r_ + car::forward_velocity, {19.99f});
    rebound(3);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 0);
    put_floats(r_ + car::forward_velocity, {-30.0f});
    rebound(4);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 0) << "backwards counts as slow";

    put_floats(r_ + car::forward_velocity, {30.0f});
    const float release = image_float(motn_state::rebound_release_angle);
    wall_at(release + 0.05f);
    ASSERT_GT(found_angle(release + 0.05f), release);
    put_floats(r_ + car::angular_velocity, {0, 0, 0.25f});
    rebound(3);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 0);
    EXPECT_EQ(float_at(r_ + yaw_rate), 0.25f) << "released without a bound";
}

TEST_F(WallScrape, EachSideBoundsTheYawRateByTheAngleFromTheWall) {
    struct Case {
        uint16_t state;
        float angle, yaw;
        uint16_t after;
        float bound; // NaN: the yaw rate stays
    };
    const float keep = std::nanf("");
    const Case cases[] = {
        {3, 1.0f, 0.5f, 3, left_bound(1.0f)},   {3, 1.0f, -1.0f, 3, keep},
        {4, 1.0f, -0.5f, 4, right_bound(1.0f)}, {4, 1.0f, 1.0f, 4, keep},
        {1, 0.5f, 0.5f, 3, left_bound(0.5f)}, // promoted, then bounded at once
        {2, 0.5f, -0.5f, 4, right_bound(0.5f)},
    };
    for (const Case& c : cases) {
        put_floats(r_ + car::body_velocity, {0.0f, 30.0f, 0.0f});
        put_floats(r_ + car::angular_velocity, {0, 0, c.yaw});
        wall_at(c.angle);
        rebound(c.state);
        EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), c.after) << c.state << " " << c.yaw;
        const float expected = std::isnan(c.bound) ? c.yaw : c.bound;
        EXPECT_NEAR(float_at(r_ + yaw_rate), expected, 1e-5f) << c.state << " " << c.yaw;
    }
}

TEST_F(WallScrape, AStruckCornerMovingOffTheWallEndsTheHitOnceTheYawTurnsAway) {
    // Corner (30, 0, 0): side 1 uses it as it is, side 2 mirrored, so with the yaw rate
    // turning the car away from the wall the corner's approach speed is
    // (20.5 - 2 * 30) * cos(1) < 0 for both, but would be positive from the other corner.
    put_floats(p_ + params::corner_bc, {30.0f, 0.0f, 0.0f});
    ASSERT_GT(found_angle(1.0f), image_float(motn_state::rebound_end_angle));
    struct Case {
        uint16_t state;
        float yaw;
        uint16_t after;
    };
    for (const Case& c : {Case{1, -2.0f, 0}, Case{2, 2.0f, 0}}) {
        put_floats(r_ + car::body_velocity, {0.0f, 20.5f, 0.0f});
        put_floats(r_ + car::angular_velocity, {0, 0, c.yaw});
        wall_at(1.0f);
        rebound(c.state);
        EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), c.after) << c.state;
        EXPECT_EQ(float_at(r_ + yaw_rate), c.yaw) << "no bound once the hit ends";
    }
    // Sliding off the wall with the yaw still turning into it: the hit waits, unbounded.
    put_floats(r_ + car::body_velocity, {-40.0f, 20.5f, 0.0f});
    put_floats(r_ + car::angular_velocity, {0, 0, 0.5f});
    rebound(1);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 1);
    EXPECT_EQ(float_at(r_ + yaw_rate), 0.5f);
    // Driving into it: the corner approaches, so the hit becomes a rebound and is bounded.
    put_floats(r_ + car::body_velocity, {40.0f, 20.5f, 0.0f});
    rebound(1);
    EXPECT_EQ(ram.read_u16(r_ + car::rebound_state), 3);
    EXPECT_NEAR(float_at(r_ + yaw_rate), left_bound(1.0f), 1e-5f);
}

} // namespace
} // namespace car_motion_wall_scrape_test
