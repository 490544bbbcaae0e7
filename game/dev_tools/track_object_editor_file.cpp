// The editor file, the track's placement file: a version byte, then the marker, prop,
// power-up and letter lists, each a count byte and that many records as they lie in
// memory. Save writes the lists through the file interface that misc hands out; load
// reads the whole file into a scratch block first and replaces the lists, with their
// display objects, only when every list fits and every read went through.
#include <algorithm>
#include <initializer_list>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace track_object_editor_file_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace dobj = game::engine::display_objects;
namespace dobj_slot = game::engine::display_objects::slot;
namespace filr_slot = game::front_end::file_reader::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_record = game::world::scene::scene_record;

static_assert(misc_slot::acquire_file_reader * 4 == 0xF0);
static_assert(filr_slot::write * 4 == 0x04 && filr_slot::read * 4 == 0x08 && filr_slot::open * 4 == 0x0C &&
              filr_slot::close * 4 == 0x10);
static_assert(dobj_slot::set_model * 4 == 0x14 && dobj_slot::set * 4 == 0x1C && dobj_slot::alloc * 4 == 0x3C &&
              dobj_slot::free * 4 == 0x40);
static_assert(scen_slot::scene_record * 4 == 0x2C);

/// A list as the file and its display objects see it.
struct FileList {
    ObjectList list;
    uint32_t display_callback; // routine offset
    bool marker_model;         // markers get their model before the callback runs
};
constexpr FileList file_lists[] = {{markers, tedt_markerObjectFrame_offset, true},
                                   {props, tedt_propObjectFrame_offset, false},
                                   {power_ups, tedt_powerUpObjectFrame_offset, false},
                                   {letters, tedt_letterObjectFrame_offset, false}};

/// The scratch block a load reads into: per list its count byte, then its records from
/// the next word on, room for a full list each.
constexpr uint32_t records_at = 4;
constexpr uint32_t section_bytes(const ObjectList& list) {
    return records_at + (list.capacity * list.record_bytes + 3) / 4 * 4;
}
constexpr uint32_t section_at(uint32_t index) {
    uint32_t at = 0;
    for (uint32_t k = 0; k < index; ++k) {
        at += section_bytes(file_lists[k].list);
    }
    return at;
}
constexpr uint32_t scratch_bytes = section_at(std::size(file_lists));

/// Takes the file interface from misc into `fileModule`.
void take_file_module(uint8_t* rdram, trelic_context* ctx) {
    module.cells(rdram).set_u32(
        state::file_module, kit::call_module_slot(rdram, ctx, slot_words::utility, misc_slot::acquire_file_reader).v0);
}

/// MENDED: misc counts a reference to the file module at every hand-out and the editor
/// never gave one back, so each save or load kept it loaded for good; now it goes back.
void give_file_module_back(uint8_t* rdram, trelic_context* ctx) {
    kit::call_module_slot(rdram, ctx, slot_words::utility, misc_slot::release_file_reader);
}

/// Formats the file's name into `name` from a format text, a fixed part and the current
/// scene's track tag.
void format_name(uint8_t* rdram, trelic_context* ctx, uint32_t name, uint32_t format, uint32_t part) {
    const uint32_t scene = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::scene), scen_slot::scene_record);
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(name)
        .word(module.address_of(format))
        .word(module.address_of(part))
        .word(scene + scene_record::track_tag)
        .call(game::main_segment::c_library::sprintf_address);
}

/// Export `slot` of the file interface in `fileModule`.
kit::CallResult file_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, module.address_of(state::file_module), slot, words);
}

/// Opens the file whose name `format_name` makes into `name` with the open flags: its
/// handle, or a negative one when it does not open, the file module then given back.
int32_t open_file(uint8_t* rdram, trelic_context* ctx, uint32_t name, uint32_t format, uint32_t part, uint32_t flags) {
    format_name(rdram, ctx, name, format, part);
    const auto handle =
        static_cast<int32_t>(file_call(rdram, ctx, filr_slot::open, {name, flags, editor_file::open_mode}).v0);
    if (handle < 0) {
        give_file_module_back(rdram, ctx);
    }
    return handle;
}

void write_list(uint8_t* rdram, trelic_context* ctx, const ObjectList& list) {
    const uint32_t handle = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t count = module.address_of(state::editor + list.count);
    file_call(rdram, ctx, filr_slot::write, {handle, count, 1});
    const uint32_t records = s.u32(list.records);
    for (uint32_t i = 0; i < kit::guest_u8(rdram, count); ++i) {
        file_call(rdram, ctx, filr_slot::write, {handle, records + list.record_bytes * i, list.record_bytes});
    }
}

void set_pre_draw(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t function, uint32_t argument) {
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(object)
        .signed_word(dobj::set_key::pre_draw)
        .word(function)
        .word(argument)
        .signed_word(dobj::set_key::end)
        .call_export(kit::guest_word(rdram, slot_words::display_objects), dobj_slot::set);
}

/// Replaces one list with the section of a sound file that `source` holds: its count
/// byte, then its records from `records_at` on.
void read_list(uint8_t* rdram, trelic_context* ctx, const FileList& file_list) {
    const ObjectList& list = file_list.list;
    const uint32_t source = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord handles(rdram, s.u32(list.handles));
    for (uint32_t i = 0; i < list.capacity; ++i) {
        const int32_t object = handles.s32(4 * i);
        if (object == no_handle) {
            continue;
        }
        set_pre_draw(rdram, ctx, static_cast<uint32_t>(object), 0, 0);
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::free,
                              {static_cast<uint32_t>(object)});
        handles.set_s32(4 * i, no_handle);
    }
    // MENDED: a count above the capacity was taken as it came and its records written
    // past the arrays; the load refuses such a file, and the list holds no more here.
    const uint32_t count = std::min<uint32_t>(kit::guest_u8(rdram, source), list.capacity);
    s.set_u8(state::editor + list.count, static_cast<uint8_t>(count));
    const uint32_t records = s.u32(list.records);
    const uint32_t callback = module.address_of(file_list.display_callback);
    for (uint32_t j = 0; j < count; ++j) {
        kit::copy_guest_bytes(rdram, records + list.record_bytes * j, source + records_at + list.record_bytes * j,
                              list.record_bytes);
        const uint32_t object = kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
        // MENDED: without a free display object the next record was read into the same
        // slot while the count kept the file's, so the list's tail held stale records
        // and handles; now every record keeps its slot, without an object it has none.
        if (object == dobj::no_object) {
            continue;
        }
        handles.set_s32(4 * j, static_cast<int32_t>(object));
        if (file_list.marker_model) {
            kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_model,
                                  {object, editor_file::marker_model});
        }
        module.call(rdram, ctx, file_list.display_callback, {j});
        set_pre_draw(rdram, ctx, object, callback, j);
    }
}

/// Reads every list's section of the open file into the scratch block: false when a
/// read does not go through or a count is above its list's capacity.
bool read_sections(uint8_t* rdram, trelic_context* ctx, uint32_t handle, uint32_t scratch) {
    for (uint32_t k = 0; k < std::size(file_lists); ++k) {
        const ObjectList& list = file_lists[k].list;
        const uint32_t section = scratch + section_at(k);
        if (file_call(rdram, ctx, filr_slot::read, {handle, section, 1}).v0 != 0) {
            return false;
        }
        const uint8_t count = kit::guest_u8(rdram, section);
        if (count > list.capacity) {
            return false;
        }
        if (count != 0 &&
            file_call(rdram, ctx, filr_slot::read, {handle, section + records_at, list.record_bytes * count}).v0 != 0) {
            return false;
        }
    }
    return true;
}

TRELIC_FUNC void tedt_saveFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    take_file_module(rdram, ctx);
    kit::GuestStackFrame frame(ctx, editor_file::name_bytes + 8);
    const uint32_t name = frame.reserve(editor_file::name_bytes);
    const uint32_t version = frame.reserve(4);
    const int32_t handle =
        open_file(rdram, ctx, name, editor_file::save_format, editor_file::save_part, editor_file::save_flags);
    if (handle < 0) {
        return;
    }
    kit::guest_put_u8(rdram, version, editor_file::version);
    file_call(rdram, ctx, filr_slot::write, {static_cast<uint32_t>(handle), version, 1});
    for (const uint32_t writer :
         {tedt_writeMarkers_offset, tedt_writeProps_offset, tedt_writePowerUps_offset, tedt_writeLetters_offset}) {
        module.call(rdram, ctx, writer, {static_cast<uint32_t>(handle)});
    }
    file_call(rdram, ctx, filr_slot::close, {static_cast<uint32_t>(handle)});
    give_file_module_back(rdram, ctx);
}

TRELIC_FUNC void tedt_loadFile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    take_file_module(rdram, ctx);
    kit::GuestStackFrame frame(ctx, editor_file::name_bytes + 8);
    const uint32_t name = frame.reserve(editor_file::name_bytes);
    const uint32_t version = frame.reserve(4);
    const int32_t handle =
        open_file(rdram, ctx, name, editor_file::load_format, editor_file::load_part, editor_file::load_flags);
    if (handle < 0) {
        return;
    }
    const auto file = static_cast<uint32_t>(handle);
    // MENDED: the readers replaced each list as they went and looked at no read's result,
    // so a file too short or with a count above a list's capacity left lists half
    // replaced, filled with what lay past the file or written past their arrays; now the
    // whole file is read and checked first, and a file that fails changes nothing.
    const bool read_version = file_call(rdram, ctx, filr_slot::read, {file, version, 1}).v0 == 0;
    if (!read_version || kit::guest_u8(rdram, version) != editor_file::version) {
        file_call(rdram, ctx, filr_slot::close, {file});
        give_file_module_back(rdram, ctx);
        return;
    }
    const uint32_t scratch = kit::engine_heap_allocate(rdram, ctx, scratch_bytes);
    const bool sound = scratch != 0 && read_sections(rdram, ctx, file, scratch);
    file_call(rdram, ctx, filr_slot::close, {file});
    if (sound) {
        const uint32_t readers[] = {tedt_readMarkers_offset, tedt_readProps_offset, tedt_readPowerUps_offset,
                                    tedt_readLetters_offset};
        for (uint32_t k = 0; k < std::size(readers); ++k) {
            module.call(rdram, ctx, readers[k], {scratch + section_at(k)});
        }
    }
    kit::engine_heap_free(rdram, ctx, scratch);
    give_file_module_back(rdram, ctx);
    if (!sound) {
        return;
    }
    module.call(rdram, ctx, tedt_onModeChanged_offset, {module.cells(rdram).u32(state::mode_slider)});
    module.call(rdram, ctx, tedt_buildMainMenu_offset);
}

TRELIC_FUNC void tedt_writeMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_list(rdram, ctx, markers);
}

TRELIC_FUNC void tedt_writeProps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_list(rdram, ctx, props);
}

TRELIC_FUNC void tedt_writePowerUps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_list(rdram, ctx, power_ups);
}

TRELIC_FUNC void tedt_writeLetters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_list(rdram, ctx, letters);
}

TRELIC_FUNC void tedt_readMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    read_list(rdram, ctx, file_lists[0]);
}

TRELIC_FUNC void tedt_readProps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    read_list(rdram, ctx, file_lists[1]);
}

TRELIC_FUNC void tedt_readPowerUps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    read_list(rdram, ctx, file_lists[2]);
}

TRELIC_FUNC void tedt_readLetters(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    read_list(rdram, ctx, file_lists[3]);
}

} // namespace track_object_editor_file_cpp
