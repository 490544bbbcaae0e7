/*
 * Answers the intro's skip test from a switch read once, and passes renderer aspect factors on to
 * the frustum hook.
 */
#include "qev/hooks/intro_and_aspect.h"
#include "qev/intro_skip.h"

#include "qev/hooks/frustum_state.h"
#include "platform/switches.h"

namespace qev {

bool intro_skip_enabled() {
    static const bool enabled = !platform::switches::on<platform::switches::Switch::QEV_NO_INTRO_SKIP>();
    return enabled;
}

float aspect_ratio_hook(float ratio) {
    // A NaN fails both comparisons, so the last accepted factor stays.
    if (ratio >= 1.0f && ratio <= 8.0f) {
        frustum_state::default_cull_widening.store(ratio, std::memory_order_relaxed);
    }
    return ratio;
}

} // namespace qev
