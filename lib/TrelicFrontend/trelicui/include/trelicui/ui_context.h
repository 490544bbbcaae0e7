#pragma once
// UI contexts: every UI document lives in one, reached only through a generational
// handle. A thread works inside at most one open context at a time; opening a context
// locks it. Breaking these rules ends the program through context_error.
#include <cstdint>
#include <mutex>

#include "trelicui/slot_map.h"
#include "uidoc/document.h"

namespace trelicui {

class Element;

/// A handle to a style or element owned by a context.
struct ResourceId {
    uint32_t slot_map_handle = handle_bits::null_handle;
    friend bool operator==(const ResourceId&, const ResourceId&) = default;
};

struct ContextId {
    uint32_t slot_map_handle = handle_bits::null_handle;
    friend bool operator==(const ContextId&, const ContextId&) = default;

    /// Makes this the calling thread's open context, waiting while another thread has it open.
    void open();
    void close();
    /// Opens unless already the thread's open context; true when this call opened it.
    bool open_if_not_already();

    uidoc::Document* get_rml_document();
    /// False for an invalid handle, without an error; the setters ignore one.
    bool captures_input();
    bool captures_mouse();
    void set_captures_input(bool captures);
    void set_captures_mouse(bool captures);
    Element* get_autofocus_element();
    void set_autofocus_element(Element* element);
};

inline constexpr ContextId null_context_id{};

/// One context's record; it stays at one address while the context table grows.
struct ContextDetails {
    explicit ContextDetails(uidoc::Document* document) : document(document) {}
    std::mutex context_lock;
    uidoc::Document* document;
    Element* autofocus_element = nullptr;
    bool captures_input = true;
    bool captures_mouse = true;
};

/// A context for an existing document, or for the shared placeholder when null.
ContextId create_context(uidoc::Document* document);
void destroy_context(ContextId id);
void destroy_all_contexts();
ContextId get_current_context();
/// Closes the thread's open context if it has one and returns it, else the null handle.
ContextId try_close_current_context();
/// The context recorded for a document, or the null handle.
ContextId get_context_from_document(uidoc::Document* document);

/// Reports a fatal misuse of the UI context rules and ends the process.
[[noreturn]] void context_error(int index);
/// The text reported for an error index.
const char* context_error_text(int index);

} // namespace trelicui
