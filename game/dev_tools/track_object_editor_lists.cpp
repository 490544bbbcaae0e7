// The editor's four object lists: adding an item at the camera's position, with a display
// object that draws it, and deleting the selected item. The lists stay packed: a delete
// moves the items behind it down one place and registers their display objects' draw
// callbacks again with their new indices. The list's edit values follow the selection.
#include <cstdint>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace track_object_editor_lists_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace dobj = game::engine::display_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fvec_slot = game::engine::vectors::slot;

// Slots count 4-byte entries of a module's export table, so each index times four is the byte
// offset checked here: alloc is index 15, at 0x3C.
static_assert(4 * dobj_slot::alloc == 0x3C && 4 * dobj_slot::free == 0x40 && 4 * dobj_slot::set_model == 0x14 &&
              4 * dobj_slot::set == 0x1C && 4 * fvec_slot::copy == 0x1C);

/// The marker model every marker's display object shows.
constexpr uint32_t marker_model = 52;

/// What differs between the lists' add and delete.
struct ListRoutines {
    // Besides sizes and offsets, the list's `records` offset serves as its identity: the helpers
    // below compare it with that of `markers`, `props` or `power_ups` to pick the record layout.
    ObjectList list;
    // Kept as a routine offset because it is used in two ways: called directly through the module,
    // and turned into an address when it is registered with a display object.
    uint32_t frame;   // the display callback
    uint32_t panel;   // the list's panel builder
    bool panel_first; // the panel is rebuilt before the main menu
};
constexpr ListRoutines marker_routines{markers, tedt_markerObjectFrame_offset, tedt_buildMarkerPanel_offset, true};
constexpr ListRoutines prop_routines{props, tedt_propObjectFrame_offset, tedt_buildPropPanel_offset, false};
constexpr ListRoutines power_up_routines{power_ups, tedt_powerUpObjectFrame_offset, tedt_buildPowerUpPanel_offset,
                                         false};
constexpr ListRoutines letter_routines{letters, tedt_letterObjectFrame_offset, tedt_buildLetterPanel_offset, false};

// The counts, the selection, the camera position and the edit values all lie in this one record. A
// list's `count` is an offset into it, while `records` and `handles` are offsets of module cells
// that hold array addresses.
kit::GuestRecord editor_state(uint8_t* rdram) {
    return module.record(rdram, state::editor);
}
// The index is not checked and is cast to unsigned, so callers must pass one from 0 to below the
// capacity.
uint32_t record_of(uint8_t* rdram, const ObjectList& list, int32_t index) {
    return module.cells(rdram).u32(list.records) + list.record_bytes * static_cast<uint32_t>(index);
}
// Gives the address of the slot, not the handle in it, so callers can both read and overwrite it;
// index 3 lies 12 bytes into the array.
uint32_t handle_slot(uint8_t* rdram, const ObjectList& list, int32_t index) {
    return module.cells(rdram).u32(list.handles) + 4 * static_cast<uint32_t>(index);
}

void copy_vector(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy, {destination, source});
}
// The index is stored with the callback as its argument, so it goes stale when an item changes
// place and must then be registered again. The end key closes the key and value list.
void set_draw_callback(uint8_t* rdram, trelic_context* ctx, uint32_t handle, uint32_t function, uint32_t index) {
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set,
                          {handle, static_cast<uint32_t>(dobj::set_key::pre_draw), function, index,
                           static_cast<uint32_t>(dobj::set_key::end)});
}
void rebuild(uint8_t* rdram, trelic_context* ctx, const ListRoutines& r) {
    if (r.panel_first) {
        module.call(rdram, ctx, r.panel);
        module.call(rdram, ctx, tedt_buildMainMenu_offset);
    } else {
        module.call(rdram, ctx, tedt_buildMainMenu_offset);
        module.call(rdram, ctx, r.panel);
    }
}

/// The marker edit values of a new marker, also those of an empty list.
void default_marker_values(const kit::GuestRecord& e) {
    // The flag is a whole word among the edit values but a single byte in the marker record.
    e.set_s32(editor::marker_flag, 0);
    e.set_f32(editor::marker_red, 1.0f);
    e.set_f32(editor::marker_green, 1.0f);
    e.set_f32(editor::marker_blue, 1.0f);
    e.set_f32(editor::marker_scale, 1.0f);
    e.set_f32(editor::marker_param_0, 0.0f);
    e.set_f32(editor::marker_param_1, 0.0f);
    e.set_f32(editor::marker_param_2, 0.0f);
}

/// A new item's record at the camera's position and the list's edit values reset to it.
void start_record(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, uint32_t record) {
    const kit::GuestRecord e = editor_state(rdram);
    const kit::GuestRecord r(rdram, record);
    const uint32_t camera = e.address() + editor::position;
    // Every field of the layout is written, because a delete does not clear the record it vacates
    // at the end and a new item may land on those old values.
    if (list.records == markers.records) {
        r.set_u8(marker::flag, 0);
        for (uint32_t k = 0; k < 3; ++k) {
            r.set_f32(marker::params + 4 * k, 0.0f);
        }
        for (uint32_t k = 0; k < 3; ++k) {
            r.set_f32(marker::colour + 4 * k, 1.0f);
        }
        r.set_f32(marker::scale, 1.0f);
        copy_vector(rdram, ctx, record + marker::position, camera);
        default_marker_values(e);
    } else if (list.records == props.records) {
        r.set_u8(prop::byte_0, 0);
        r.set_u8(prop::kind, 0);
        r.set_u8(prop::byte_2, 0);
        r.set_f32(prop::word_4, 0.0f);
        copy_vector(rdram, ctx, record + prop::position, camera);
        for (uint32_t k = 0; k < 3; ++k) {
            r.set_f32(prop::angles + 4 * k, 0.0f);
        }
        for (uint32_t k = 0; k < 3; ++k) {
            r.set_f32(prop::scale + 4 * k, 1.0f);
        }
        e.set_s32(editor::prop_kind, 0);
    } else {
        // Power-ups and letters share one record layout, so only the edit value to reset tells
        // them apart.
        r.set_s32(pickup::kind, 0);
        copy_vector(rdram, ctx, record + pickup::position, camera);
        e.set_s32(list.records == power_ups.records ? editor::power_up_kind : editor::letter_kind, 0);
    }
}

void add_item(uint8_t* rdram, trelic_context* ctx, const ListRoutines& r) {
    const ObjectList& list = r.list;
    const kit::GuestRecord e = editor_state(rdram);
    const uint8_t count = e.u8(list.count);
    // A full list is left as it is, before a display object is taken that would have no slot.
    if (count >= list.capacity) {
        return;
    }
    // Only the low 16 bits of the result are the handle; they are masked so that the comparison
    // with `no_object` and the stored word see no upper bits.
    const uint32_t handle =
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0 & 0xFFFFu;
    // Nothing has been changed up to here, so running out of display objects leaves the list and
    // the selection as they were.
    if (handle == dobj::no_object) {
        return;
    }
    // The old count is the new item's index: with 4 items the new one gets record 4, the count
    // becomes 5 and item 4 is selected.
    const int32_t i = count;
    e.set_u8(list.count, static_cast<uint8_t>(count + 1));
    e.set_s32(editor::item_count, count + 1);
    e.set_s32(editor::selected, i);
    kit::guest_word(rdram, handle_slot(rdram, list, i)) = handle;
    // Must come before the focus call below, which moves the camera position that this copies into
    // the record.
    start_record(rdram, ctx, list, record_of(rdram, list, i));
    if (list.records == markers.records) {
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model, {handle, marker_model});
    }
    // Run once by hand with the new index, before the display object has it as its draw callback.
    module.call(rdram, ctx, r.frame, {static_cast<uint32_t>(i)});
    set_draw_callback(rdram, ctx, handle, module.address_of(r.frame), static_cast<uint32_t>(i));
    // The focus reads size and position from the display object, not from the record, so it
    // follows the model and the first callback run. For an object of size 10 at z 100, seen along
    // +z, the camera ends at z 40.
    module.call(rdram, ctx, tedt_focusCamera_offset, {handle});
    rebuild(rdram, ctx, r);
}

/// Moves record `from` into record `from - 1`, field by field as the game does.
void move_record_down(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, int32_t from) {
    // `from` must be at least 1, since the record before it is overwritten.
    const uint32_t source = record_of(rdram, list, from);
    const uint32_t destination = record_of(rdram, list, from - 1);
    const kit::GuestRecord s(rdram, source);
    const kit::GuestRecord d(rdram, destination);
    if (list.records == markers.records) {
        // Copies every word from the colour through the scale as raw bits, so it depends on the
        // scale lying behind the colour in the record.
        for (uint32_t field = marker::colour; field <= marker::scale; field += 4) {
            d.set_u32(field, s.u32(field));
        }
        d.set_u8(marker::flag, s.u8(marker::flag));
        copy_vector(rdram, ctx, destination + marker::position, source + marker::position);
        copy_vector(rdram, ctx, destination + marker::params, source + marker::params);
    } else if (list.records == props.records) {
        d.set_u8(prop::byte_0, s.u8(prop::byte_0));
        d.set_u8(prop::kind, s.u8(prop::kind));
        d.set_u8(prop::byte_2, s.u8(prop::byte_2));
        d.set_u32(prop::word_4, s.u32(prop::word_4));
        copy_vector(rdram, ctx, destination + prop::angles, source + prop::angles);
        copy_vector(rdram, ctx, destination + prop::scale, source + prop::scale);
        copy_vector(rdram, ctx, destination + prop::position, source + prop::position);
    } else {
        d.set_u32(pickup::kind, s.u32(pickup::kind));
        copy_vector(rdram, ctx, destination + pickup::position, source + pickup::position);
    }
}

/// The list's edit values from record `index`.
void load_edit_values(uint8_t* rdram, const ObjectList& list, int32_t index) {
    const kit::GuestRecord e = editor_state(rdram);
    const kit::GuestRecord r(rdram, record_of(rdram, list, index));
    // Floats are copied as raw words; the marker's flag and the prop's kind are bytes in the
    // record and are widened to words.
    if (list.records == markers.records) {
        e.set_u32(editor::marker_red, r.u32(marker::colour));
        e.set_u32(editor::marker_green, r.u32(marker::colour + 4));
        e.set_u32(editor::marker_blue, r.u32(marker::colour + 8));
        e.set_u32(editor::marker_scale, r.u32(marker::scale));
        e.set_s32(editor::marker_flag, r.u8(marker::flag));
        e.set_u32(editor::marker_param_0, r.u32(marker::params));
        e.set_u32(editor::marker_param_1, r.u32(marker::params + 4));
        e.set_u32(editor::marker_param_2, r.u32(marker::params + 8));
    } else if (list.records == props.records) {
        e.set_s32(editor::prop_kind, r.u8(prop::kind));
    } else {
        e.set_u32(list.records == power_ups.records ? editor::power_up_kind : editor::letter_kind, r.u32(pickup::kind));
    }
}

// Used when a delete empties the list, so the edit values match those a newly added item would
// start with.
void clear_edit_values(uint8_t* rdram, const ObjectList& list) {
    const kit::GuestRecord e = editor_state(rdram);
    if (list.records == markers.records) {
        default_marker_values(e);
    } else if (list.records == props.records) {
        e.set_s32(editor::prop_kind, 0);
    } else {
        e.set_s32(list.records == power_ups.records ? editor::power_up_kind : editor::letter_kind, 0);
    }
}

void delete_item(uint8_t* rdram, trelic_context* ctx, const ListRoutines& r) {
    const ObjectList& list = r.list;
    const kit::GuestRecord e = editor_state(rdram);
    // One selection field serves all four lists, so it must refer to the list being deleted from;
    // a negative value means nothing is selected.
    int32_t s = e.s32(editor::selected);
    if (s < 0) {
        return;
    }
    const uint32_t slot_s = handle_slot(rdram, list, s);
    const int32_t handle = kit::guest_s32(rdram, slot_s);
    // An item can lack a display object, as a load keeps a record even when none could be
    // allocated for it.
    if (handle != no_handle) {
        // The callback is taken off while the handle still belongs to this item, before the object
        // goes back to the pool.
        set_draw_callback(rdram, ctx, static_cast<uint32_t>(handle), 0, 0);
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::free,
                              {static_cast<uint32_t>(handle)});
        kit::guest_word(rdram, slot_s) = static_cast<uint32_t>(no_handle);
    }
    const int32_t count = e.u8(list.count);
    // Goes upward so that each record is copied before the next one overwrites it. With 5 items
    // and item 1 selected, items 2, 3 and 4 move to 1, 2 and 3.
    for (int32_t j = s + 1; j < count; ++j) {
        move_record_down(rdram, ctx, list, j);
        const uint32_t from = handle_slot(rdram, list, j);
        const int32_t moved = kit::guest_s32(rdram, from);
        kit::guest_word(rdram, handle_slot(rdram, list, j - 1)) = static_cast<uint32_t>(moved);
        if (moved != no_handle) {
            set_draw_callback(rdram, ctx, static_cast<uint32_t>(moved), module.address_of(r.frame),
                              static_cast<uint32_t>(j - 1));
        }
        // Leaves the last slot empty after the loop. Loading a file frees every handle it finds up
        // to the capacity, so a copy left behind here would be freed twice.
        kit::guest_word(rdram, from) = static_cast<uint32_t>(no_handle);
    }
    const uint8_t left = static_cast<uint8_t>(count - 1);
    e.set_u8(list.count, left);
    e.set_s32(editor::item_count, left);
    // Only deleting the last item moves the selection: of 3 items with 2 selected, 1 is selected
    // next. Elsewhere the index stays and now names the item that followed. Deleting a sole item
    // gives -1.
    if (s >= left) {
        s = left - 1;
        e.set_s32(editor::selected, s);
    }
    if (s < 0) {
        clear_edit_values(rdram, list);
    } else {
        load_edit_values(rdram, list, s);
        // The focus routine returns at once for a negative handle, leaving the camera where it is.
        module.call(rdram, ctx, tedt_focusCamera_offset, {kit::guest_word(rdram, handle_slot(rdram, list, s))});
    }
    rebuild(rdram, ctx, r);
}

TRELIC_FUNC void tedt_addMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    add_item(rdram, ctx, marker_routines);
}

TRELIC_FUNC void tedt_deleteMarker(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    delete_item(rdram, ctx, marker_routines);
}

TRELIC_FUNC void tedt_addProp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    add_item(rdram, ctx, prop_routines);
}

TRELIC_FUNC void tedt_deleteProp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    delete_item(rdram, ctx, prop_routines);
}

TRELIC_FUNC void tedt_addPowerUp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    add_item(rdram, ctx, power_up_routines);
}

TRELIC_FUNC void tedt_deletePowerUp(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    delete_item(rdram, ctx, power_up_routines);
}

TRELIC_FUNC void tedt_addLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    add_item(rdram, ctx, letter_routines);
}

TRELIC_FUNC void tedt_deleteLetter(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    delete_item(rdram, ctx, letter_routines);
}

} // namespace track_object_editor_lists_cpp
