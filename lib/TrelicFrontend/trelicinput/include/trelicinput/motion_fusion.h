#pragma once
// Gyro calibration and a gravity estimate for one controller's motion sensors.
// A resting gyro still reports a small rate (its bias); while the pad lies still
// the bias is measured and taken off every later sample. The gravity direction
// follows the gyro between samples and is pulled toward the accelerometer
// whenever that reads about one standard gravity, so quick turns stay smooth and
// slow drift is corrected.
#include <array>

namespace trelicinput {

using MotionVector = std::array<float, 3>;

class MotionFusion {
public:
    /// The pad counts as still while every gyro axis stays within this span
    /// (degrees per second) and every accelerometer axis within `still_accel_span`.
    static constexpr float still_gyro_span = 1.0f;
    static constexpr float still_accel_span = 0.05f;
    /// A steady turn about the gravity axis looks still to the spans; no gyro's
    /// bias comes near this rate (degrees per second) on any axis.
    static constexpr float still_max_rate = 10.0f;
    /// Stillness must last this long (seconds) before it is trusted as a bias.
    static constexpr float still_settle_time = 0.5f;
    /// Accelerometer readings within this distance of 1 g correct the gravity estimate.
    static constexpr float gravity_trust_band = 0.2f;
    /// Time constant (seconds) of the pull toward the accelerometer.
    static constexpr float gravity_time_constant = 0.5f;

    /// One sensor sample: gyro rates in degrees per second, acceleration in units
    /// of standard gravity (a pad at rest reads about +1 along "up"), `dt` the
    /// seconds since the previous sample. Non-finite samples are ignored.
    void process(const MotionVector& gyro_dps, const MotionVector& accel_g, float dt);

    /// The last gyro sample with the measured bias taken off.
    MotionVector calibrated_gyro() const { return calibrated_; }
    /// Unit vector toward the ground in the pad's frame; (0, -1, 0) until a sample arrives.
    MotionVector gravity() const { return gravity_; }
    MotionVector gyro_bias() const { return bias_; }
    /// True once a still period has given a bias.
    bool is_calibrated() const { return calibrated_once_; }

    void reset() { *this = MotionFusion{}; }

private:
    void update_stillness(const MotionVector& gyro, const MotionVector& accel, float dt);
    void update_gravity(const MotionVector& gyro, const MotionVector& accel, float dt);

    MotionVector bias_{};
    MotionVector calibrated_{};
    MotionVector gravity_{0.0f, -1.0f, 0.0f};
    bool has_gravity_ = false;
    bool calibrated_once_ = false;

    // The current still window: the span of every axis and the gyro sum since it began.
    MotionVector gyro_min_{}, gyro_max_{}, accel_min_{}, accel_max_{};
    std::array<double, 3> gyro_sum_{};
    int window_samples_ = 0;
    float window_time_ = 0.0f;
};

} // namespace trelicinput
