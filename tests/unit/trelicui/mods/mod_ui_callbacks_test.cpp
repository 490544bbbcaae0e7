// The mods' UI callback queue between real threads: the UI side queues a record per
// registered callback as an element handles an event, and a game thread drains the queue
// with process_mod_ui_callbacks, calling guest functions (host functions registered at
// guest addresses) with the event record in guest memory and the callback's context open.
#include "trelicui/mod_ui_callbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "../core/ui_test_context.h"
#include "emulated_ram.h"
#include "trelic/overlays.h"

namespace mod_ui_callbacks_test {
namespace {

using trelicui::EventType;

// All three addresses have bit 31 set, so in a 64-bit register they read as 0xFFFFFFFF80..., and
// the expectations pass them through sign_extend_word.
constexpr uint32_t first_callback = 0x80400000u;
constexpr uint32_t second_callback = 0x80400010u;
constexpr uint32_t guest_sp = 0x80300000u;

/// What a guest callback saw.
struct Call {
    uint32_t function;
    uint64_t r4, r5, r6, r29;
    uint32_t words[4];
    trelicui::ContextId open_context;
};

// Guards the list while callbacks append to it on the game thread. The tests read it without the
// lock, which holds because they join that thread first.
std::mutex calls_lock;
std::vector<Call> calls;

// A guest function gets no argument that says which address it was called at, so the address is a
// template parameter and each registration has a function of its own.
template <uint32_t Address>
void record_call(uint8_t* rdram, trelic_context* ctx) {
    Call call{Address, ctx->r4, ctx->r5, ctx->r6, ctx->r29, {}, trelicui::get_current_context()};
    // The words are copied during the call because successive records use the same guest memory;
    // reading them after the drain would show the last one for all calls.
    std::memcpy(call.words, trelic::guest_ptr(rdram, ctx->r5), sizeof(call.words));
    std::lock_guard lock(calls_lock);
    calls.push_back(call);
}

// Gives the float's bit pattern as the guest sees it, for instance 0x3F800000 for 1.0f. The copy
// avoids reading a float through an integer pointer, which is undefined.
uint32_t bits(float value) {
    uint32_t out;
    std::memcpy(&out, &value, sizeof(out));
    return out;
}

class ModUiCallbacksTest : public ui_test::UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        trelic::overlays::add_loaded_function(first_callback, &record_call<first_callback>);
        trelic::overlays::add_loaded_function(second_callback, &record_call<second_callback>);
        calls.clear();
        ctx.r29 = trelic::sign_extend_word(guest_sp);
    }
    void TearDown() override {
        // The queue belongs to the process, so records a failed case left behind would otherwise
        // be delivered in the next one.
        QueuedCallback leftover;
        while (trelicui::mod_ui_callback_queue.try_dequeue(leftover)) {
        }
        trelic::overlays::add_loaded_function(first_callback, nullptr);
        trelic::overlays::add_loaded_function(second_callback, nullptr);
        UiContextTest::TearDown();
    }

    /// The events dispatched on a UI thread of their own, with the element's context open there.
    void dispatch_on_ui_thread(trelicui::Element* element, const std::vector<trelicui::Event>& events) {
        // The context is closed here before the UI thread opens it, and it stays closed on return.
        // drain_on_game_thread opens it again, so the two are called as a pair, in this order.
        id.close();
        std::thread ui([&] {
            id.open();
            for (const trelicui::Event& event : events)
                element->dispatch_event(event);
            id.close();
        });
        ui.join();
    }
    /// The drain on a game thread of its own; the context stays closed on this thread meanwhile.
    void drain_on_game_thread() {
        std::thread game([&] { trelicui::process_mod_ui_callbacks(ram.rdram(), &ctx); });
        game.join();
        id.open();
    }

    test::EmulatedRam ram;
    trelic_context ctx{};
};

TEST_F(ModUiCallbacksTest, TwoCallbacksOfAClickRunInOrderWithTheRecordInTheCallersSaveArea) {
    ui_test::RecordingElement* e = id.create_element<ui_test::RecordingElement>(root(), 0u);
    e->register_callback(id, first_callback, 11);
    // User data with its top bit set, to show below that it is widened with its sign.
    e->register_callback(id, second_callback, 0xFFFFFFF0u);
    dispatch_on_ui_thread(e, {{EventType::Click, trelicui::EventClick{3.5f, -2.0f}}});
    ASSERT_EQ(e->count(EventType::Click), 1) << "the element's own handler runs as well";

    const trelic_context before = ctx;
    drain_on_game_thread();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].function, first_callback);
    EXPECT_EQ(calls[1].function, second_callback);
    for (const Call& call : calls) {
        EXPECT_EQ(call.r4, trelic::sign_extend_word(e->get_resource_id().slot_map_handle));
        EXPECT_EQ(call.r5, trelic::sign_extend_word(guest_sp));
        // The callback runs on a stack pointer 16 bytes lower, at 0x802FFFF0, so the record at
        // 0x80300000 begins just above the 16 bytes at its sp.
        EXPECT_EQ(call.r29, trelic::sign_extend_word(guest_sp - 16));
        EXPECT_EQ(call.words[0], 1u);
        EXPECT_EQ(call.words[1], bits(3.5f));
        EXPECT_EQ(call.words[2], bits(-2.0f));
        EXPECT_EQ(call.open_context, id);
    }
    EXPECT_EQ(calls[0].r6, 11u);
    EXPECT_EQ(calls[1].r6, 0xFFFFFFFFFFFFFFF0ull) << "user data sign-extended";
    EXPECT_EQ(ctx.r29, before.r29) << "sp restored";
}

TEST_F(ModUiCallbacksTest, UndeliveredKindsAreDroppedAndEachKindFillsItsWords) {
    ui_test::RecordingElement* e = id.create_element<ui_test::RecordingElement>(root(), 0u);
    e->register_callback(id, first_callback, 0);
    // A marker in the fourth word, so that the expected rows tell a word the record fills from one
    // it leaves alone.
    ram.write_u32(guest_sp + 12, 0xDEADBEEFu);
    // Eight events go in and five calls come out. The drag is last on purpose for the marker: it
    // fills the fourth word, so any record after it would show 3 there instead.
    dispatch_on_ui_thread(e, {{EventType::Text, trelicui::EventText{"typed"}},
                              {EventType::Hover, trelicui::EventHover{true}},
                              {EventType::Navigate, trelicui::EventNavigate{}},
                              {EventType::MouseButton, trelicui::EventMouseButton{}},
                              {EventType::Focus, trelicui::EventFocus{false}},
                              {EventType::MenuAction, trelicui::EventMenuAction{trelicui::MenuAction::Back}},
                              {EventType::Update, std::monostate{}},
                              {EventType::Drag, trelicui::EventDrag{1.0f, 2.0f, trelicui::DragPhase::End}}});
    drain_on_game_thread();
    ASSERT_EQ(calls.size(), 5u) << "text, navigation and mouse-button records call nothing";
    struct Expected {
        uint32_t words[4];
    };
    const Expected expected[] = {
        {{3, 1, 0, 0xDEADBEEFu}}, // hover: word 3 as guest memory had it
        {{2, 0, 0, 0xDEADBEEFu}}, {{10, 3, 0, 0xDEADBEEFu}}, {{7, 0, 0, 0xDEADBEEFu}}, {{5, bits(1.0f), bits(2.0f), 3}},
    };
    for (size_t i = 0; i < calls.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::vector<uint32_t>(calls[i].words, calls[i].words + 4),
                  std::vector<uint32_t>(expected[i].words, expected[i].words + 4));
    }
}

TEST_F(ModUiCallbacksTest, AnEnableFromADisabledStateChangeAndAnEmptyDrainChangingNothing) {
    ui_test::RecordingElement* e =
        id.create_element<ui_test::RecordingElement>(root(), trelicui::event_mask(EventType::Enable));
    e->register_callback(id, first_callback, 5);
    id.close();
    std::thread ui([&] {
        id.open();
        // No event is dispatched by hand here; the state change itself has to raise it.
        e->set_enabled(false);
        id.close();
    });
    ui.join();
    drain_on_game_thread();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words[0], 4u);
    EXPECT_EQ(calls[0].words[1], 0u) << "active = not disabled";

    calls.clear();
    ram.write_u32(guest_sp, 0x12345678u);
    const trelic_context before = ctx;
    // The drain above left the context open on this thread, and it must be closed before another
    // thread drains.
    id.close();
    drain_on_game_thread();
    EXPECT_TRUE(calls.empty());
    // With nothing queued, neither the registers nor the stack memory may change, so the whole
    // context is compared byte for byte.
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof(ctx)), 0);
    EXPECT_EQ(ram.read_u32(guest_sp), 0x12345678u);
}

} // namespace
} // namespace mod_ui_callbacks_test
