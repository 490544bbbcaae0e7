#include "trelicui/mod_ui_callbacks.h"

#include <cstring>

#include "trelic/function_lookup.h"

namespace trelicui {

moodycamel::ConcurrentQueue<QueuedCallback> mod_ui_callback_queue(1024);

void queue_mod_ui_callback(ResourceId resource, const Event& event, const UICallback& callback) {
    // A failed enqueue means no producer could be had for this thread: the record is lost.
    (void)mod_ui_callback_queue.enqueue(QueuedCallback{resource, event, callback});
}

bool write_guest_event(const Event& event, GuestEvent* out) {
    out->kind = static_cast<uint32_t>(event.type);
    out->word1 = 0;
    out->word2 = 0;
    const auto store_bool = [out](bool active) {
        // The lowest-addressed host byte of the cleared word: 1 or 0 to a guest word load.
        const uint8_t byte = active ? 1 : 0;
        std::memcpy(&out->word1, &byte, 1);
    };
    const auto float_bits = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    };
    switch (event.type) {
    case EventType::Click: {
        const EventClick& click = std::get<EventClick>(event.variant);
        out->word1 = float_bits(click.x);
        out->word2 = float_bits(click.y);
        return true;
    }
    case EventType::Focus: store_bool(std::get<EventFocus>(event.variant).active); return true;
    case EventType::Hover: store_bool(std::get<EventHover>(event.variant).active); return true;
    case EventType::Enable: store_bool(std::get<EventEnable>(event.variant).active); return true;
    case EventType::Drag: {
        const EventDrag& drag = std::get<EventDrag>(event.variant);
        out->word1 = float_bits(drag.x);
        out->word2 = float_bits(drag.y);
        out->word3 = static_cast<uint32_t>(drag.phase);
        return true;
    }
    case EventType::Update: return true;
    case EventType::MenuAction:
        out->word1 = static_cast<uint32_t>(std::get<EventMenuAction>(event.variant).action);
        return true;
    default: return false;
    }
}

void process_mod_ui_callbacks(uint8_t* rdram, trelic_context* ctx) {
    // The 16 bytes at sp are this function's argument save area in its caller's frame:
    // they take the record; the 16 below become the callbacks' own save area.
    const gpr sp = ctx->r29;
    ctx->r29 = sp - 16;
    QueuedCallback queued;
    while (mod_ui_callback_queue.try_dequeue(queued)) {
        GuestEvent* record = reinterpret_cast<GuestEvent*>(trelic::guest_ptr(rdram, sp));
        if (!write_guest_event(queued.event, record))
            continue;
        ContextId context = queued.callback.context;
        context.open();
        ctx->r4 = trelic::sign_extend_word(queued.resource.slot_map_handle);
        ctx->r5 = sp;
        ctx->r6 = trelic::sign_extend_word(queued.callback.userdata);
        get_function(static_cast<int32_t>(queued.callback.guest_function))(rdram, ctx);
        context.close();
    }
    ctx->r29 = sp;
}

} // namespace trelicui
