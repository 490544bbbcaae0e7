/*
 * Turns raw gyro and accelerometer samples into a bias-corrected rotation rate and an estimate of
 * the gravity direction in the pad's frame. process first looks for stillness, which may renew the
 * gyro bias, then subtracts that bias, and then turns the gravity vector by the corrected rate.
 * Samples depend on those before them, so they must arrive in order with the time elapsed since
 * the previous one.
 */
#include "trelicinput/motion_fusion.h"

#include <algorithm>
#include <cmath>

namespace trelicinput {
namespace {

constexpr float degrees_to_radians = 0.017453292519943295f;

bool all_finite(const MotionVector& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float length(const MotionVector& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The negated comparison also catches a NaN length, which a plain test for a small value would let
// through to the division.
MotionVector normalised(const MotionVector& v, const MotionVector& fallback) {
    const float len = length(v);
    if (!(len > 1e-6f)) {
        return fallback;
    }
    return {v[0] / len, v[1] / len, v[2] / len};
}

} // namespace

void MotionFusion::process(const MotionVector& gyro_dps, const MotionVector& accel_g, float dt) {
    // One NaN or infinity would stay in the sums and the gravity vector for good, so such a sample
    // is dropped and the previous results remain.
    if (!all_finite(gyro_dps) || !all_finite(accel_g) || !std::isfinite(dt)) {
        return;
    }
    dt = std::max(dt, 0.0f);
    // Runs before the subtraction, so a bias learned from this sample already applies to it.
    update_stillness(gyro_dps, accel_g, dt);
    for (int i = 0; i < 3; ++i) {
        calibrated_[i] = gyro_dps[i] - bias_[i];
    }
    update_gravity(calibrated_, accel_g, dt);
}

// Keeps a window of samples in which the pad seems at rest. A sample joins if its raw rates are
// low and if, with it included, the spread of the gyro and accelerometer values stays within
// limits on all three axes.
void MotionFusion::update_stillness(const MotionVector& gyro, const MotionVector& accel, float dt) {
    bool still = window_samples_ > 0;
    for (int i = 0; still && i < 3; ++i) {
        still = std::fabs(gyro[i]) <= still_max_rate;
    }
    for (int i = 0; still && i < 3; ++i) {
        still = std::max(gyro_max_[i], gyro[i]) - std::min(gyro_min_[i], gyro[i]) <= still_gyro_span &&
                std::max(accel_max_[i], accel[i]) - std::min(accel_min_[i], accel[i]) <= still_accel_span;
    }
    if (!still) {
        // Motion (or the first sample): a new window begins with this sample.
        gyro_min_ = gyro_max_ = gyro;
        accel_min_ = accel_max_ = accel;
        gyro_sum_ = {gyro[0], gyro[1], gyro[2]};
        window_samples_ = 1;
        // The first sample only opens the window and its dt is not counted. At a dt of 0.01, 101
        // samples make a window of 1.00 seconds. The learned bias is kept when a window breaks.
        window_time_ = 0.0f;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        gyro_min_[i] = std::min(gyro_min_[i], gyro[i]);
        gyro_max_[i] = std::max(gyro_max_[i], gyro[i]);
        accel_min_[i] = std::min(accel_min_[i], accel[i]);
        accel_max_[i] = std::max(accel_max_[i], accel[i]);
        gyro_sum_[i] += gyro[i];
    }
    ++window_samples_;
    window_time_ += dt;
    if (window_time_ >= still_settle_time) {
        // The longer the pad rests, the more samples the mean holds.
        for (int i = 0; i < 3; ++i) {
            bias_[i] = static_cast<float>(gyro_sum_[i] / window_samples_);
        }
        calibrated_once_ = true;
    }
}

void MotionFusion::update_gravity(const MotionVector& gyro, const MotionVector& accel, float dt) {
    // At rest an accelerometer reports the push against gravity, so the sign is flipped: a reading
    // of (0, 1, 0) gives gravity (0, -1, 0). A reading near zero length has no direction and
    // leaves the present estimate.
    const MotionVector measured = normalised({-accel[0], -accel[1], -accel[2]}, gravity_);
    if (!has_gravity_) {
        gravity_ = measured;
        has_gravity_ = true;
        return;
    }
    // A direction fixed in the world turns against the pad's own rotation: dg/dt = -w x g.
    const MotionVector w{gyro[0] * degrees_to_radians, gyro[1] * degrees_to_radians, gyro[2] * degrees_to_radians};
    const MotionVector& g = gravity_;
    const MotionVector cross{w[1] * g[2] - w[2] * g[1], w[2] * g[0] - w[0] * g[2], w[0] * g[1] - w[1] * g[0]};
    // With 90 degrees per second about z, w is about (0, 0, 1.571). For g = (0, -1, 0) the cross
    // product is (1.571, 0, 0), and a dt of 0.01 gives (-0.0157, -1, 0), which is then scaled back
    // to length one.
    MotionVector turned{g[0] - cross[0] * dt, g[1] - cross[1] * dt, g[2] - cross[2] * dt};
    turned = normalised(turned, g);

    // Shakes and swings are not gravity: only a reading near 1 g corrects the estimate.
    if (std::fabs(length(accel) - 1.0f) <= gravity_trust_band) {
        // The share depends on elapsed time, so the pull is about the same at different sample
        // rates. A dt of zero gives 0 and a dt equal to the time constant gives about 0.63.
        const float k = 1.0f - std::exp(-dt / gravity_time_constant);
        for (int i = 0; i < 3; ++i) {
            turned[i] += (measured[i] - turned[i]) * k;
        }
        // Blending shortens the vector, and two opposite directions can cancel out; the measured
        // direction then takes over.
        turned = normalised(turned, measured);
    }
    gravity_ = turned;
}

} // namespace trelicinput
