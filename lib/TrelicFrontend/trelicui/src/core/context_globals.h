#pragma once
// The library-wide context state shared by the context and resource sources: the
// context table, the document map, the global lock and the thread's open context.
#include <mutex>
#include <unordered_map>

#include "trelicui/ui_context.h"

namespace trelicui::detail {

struct ContextGlobals {
    std::recursive_mutex lock; // the global context lock
    SlotMap<ContextDetails> contexts;
    std::unordered_map<uidoc::Document*, ContextId> document_map;
};

ContextGlobals& globals();

/// The record of a valid handle, else null; the caller holds the global lock.
inline ContextDetails* find_details(ContextId id) { return globals().contexts.get(id.slot_map_handle); }

/// The calling thread's open context (null and the null handle when none).
ContextDetails* open_details();
ContextId open_id();
void set_open(ContextDetails* details, ContextId id);

/// The record of `id` when it is the thread's open context, else the context error:
/// `no_context` when none is open, `other_context` when another one is.
ContextDetails& require_open(ContextId id, int no_context, int other_context);

/// Gives the record its root: a Document on the document and, under the root id, a
/// plain wrapper of the same document, so the root id is a valid resource handle.
void make_root(ContextDetails& details, uidoc::Document* document, ResourceId root_id);

/// In the thread's open context: the root's children and the loose elements go.
void clear_open_context(ContextDetails& details);

} // namespace trelicui::detail
