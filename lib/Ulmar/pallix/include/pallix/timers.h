#pragma once
// The game's timers (osSetTimer, osStopTimer): guest OSTimer records armed on a
// host "Timer Thread" that posts each expired timer's message to the external
// message queue.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <variant>

#include "trelic/abi.h"

namespace pallix {

// ---- OSTimer (guest record, 32 bytes) ------------------------------------
// next (+0x00) and prev (+0x04) are not used. interval and value are kept as
// host 64-bit values over their two words, so the word at the lower guest
// address holds the low half (the opposite of the console's order).
namespace os_timer {
constexpr uint32_t interval_offset = 0x08;
constexpr uint32_t value_offset = 0x10; // absolute count at which the timer expires
constexpr uint32_t mq_offset = 0x18;
constexpr uint32_t msg_offset = 0x1C;
} // namespace os_timer

inline uint64_t read_timer_u64(uint8_t* rdram, uint32_t timer, uint32_t offset) {
    uint64_t value;
    std::memcpy(&value, trelic::guest_ptr32(rdram, timer + offset), sizeof(value));
    return value;
}
inline void write_timer_u64(uint8_t* rdram, uint32_t timer, uint32_t offset, uint64_t value) {
    std::memcpy(trelic::guest_ptr32(rdram, timer + offset), &value, sizeof(value));
}
inline uint32_t& timer_word(uint8_t* rdram, uint32_t timer, uint32_t offset) {
    return *reinterpret_cast<uint32_t*>(trelic::guest_ptr32(rdram, timer + offset));
}

inline uint64_t timer_interval(uint8_t* rdram, uint32_t t) { return read_timer_u64(rdram, t, os_timer::interval_offset); }
inline uint64_t timer_value(uint8_t* rdram, uint32_t t) { return read_timer_u64(rdram, t, os_timer::value_offset); }
inline uint32_t timer_mq(uint8_t* rdram, uint32_t t) { return timer_word(rdram, t, os_timer::mq_offset); }
inline uint32_t timer_msg(uint8_t* rdram, uint32_t t) { return timer_word(rdram, t, os_timer::msg_offset); }
inline void set_timer_interval(uint8_t* rdram, uint32_t t, uint64_t v) { write_timer_u64(rdram, t, os_timer::interval_offset, v); }
inline void set_timer_value(uint8_t* rdram, uint32_t t, uint64_t v) { write_timer_u64(rdram, t, os_timer::value_offset, v); }
inline void set_timer_mq(uint8_t* rdram, uint32_t t, uint32_t mq) { timer_word(rdram, t, os_timer::mq_offset) = mq; }
inline void set_timer_msg(uint8_t* rdram, uint32_t t, uint32_t msg) { timer_word(rdram, t, os_timer::msg_offset) = msg; }

// ---- Commands to the timer thread ----------------------------------------
struct AddTimerAction {
    uint32_t timer; // guest address of the OSTimer
};
struct RemoveTimerAction {
    uint32_t timer;
};
using TimerAction = std::variant<AddTimerAction, RemoveTimerAction>;

/// Queues a command for the timer thread (lock-free, any thread).
void post_timer_action(const TimerAction& action);

/// osSetTimer: a countdown of 0 is replaced by the interval. Writes interval,
/// value = count now + countdown, mq and msg into the record at `t` and arms it.
/// A timer must not be set again while armed: stop it first. Returns 0.
int32_t set_timer(uint8_t* rdram, uint32_t t, uint64_t countdown, uint64_t interval, uint32_t mq, uint32_t msg);

/// osStopTimer: disarms `t` (nothing when it is not armed). Returns 0.
int32_t stop_timer(uint32_t t);

/// One expiry of the timer `t`: reads its message and, when it is periodic, writes its
/// next value (returned) into the record; then hands the message to `post`. The record
/// is not touched after `post`, which may give it back to the game.
std::optional<uint64_t> expire_timer(uint8_t* rdram, uint32_t t,
                                     const std::function<void(uint32_t mq, uint32_t msg)>& post);

/// Before the emulated RAM is released at shut-down: from now on no timer fires and
/// the timer thread no longer touches the RAM. Returns once the thread is outside it.
void release_timer_ram();

/// Starts the detached timer thread over `rdram`; it runs until the process ends.
void init_timers(uint8_t* rdram);

/// Body of the timer thread; never returns.
[[noreturn]] void timer_thread_func(uint8_t* rdram);

} // namespace pallix
