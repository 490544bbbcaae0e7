#pragma once
// A world for the file access modules and the display-list command editor: the engine
// world with the module under test loaded from the synthetic image (its name tables and
// input names in its data), the program's STRG and a GMGR spy published in their words
// of the main data's module slot table, raw data assets of the tests' own files, and a
// log of the engine's memory copies (the cartridge reads).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine_world.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/game_globals.h"
#include "game/main_segment/memory_copy.h"

namespace front_end_test {

using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;

/// One call of the engine's memory copy.
struct MemoryCopy {
    uint32_t destination;
    uint32_t source;
    uint32_t count;
    bool operator==(const MemoryCopy&) const = default;
};

inline std::vector<MemoryCopy>& memory_copies() {
    static std::vector<MemoryCopy> copies;
    return copies;
}

/// The engine's copy, logged on its way.
inline void logged_memory_copy(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    memory_copies().push_back({args.word(0), args.word(1), args.word(2)});
    qzMemCopy(rdram, ctx);
}

class FileAccessWorld : public engine_test::EngineWorld {
protected:
    explicit FileAccessWorld(uint32_t tag) : EngineWorld({four_cc("GMGR")}), tag_(tag) {
        main_segment_stand_ins_ = {{game::main_segment::qzMemCopy_address, logged_memory_copy, true}};
    }

    void SetUp() override {
        memory_copies().clear();
        EngineWorld::SetUp();
        const uint32_t strings = acquire(four_cc("STRG"));
        ASSERT_NE(strings, 0u);
        ram.write_u32(strings_word, strings);
        const uint32_t graphics = acquire(four_cc("GMGR"));
        ASSERT_NE(graphics, 0u);
        ram.write_u32(game::main_segment::module_slots::graphics_manager, graphics);
        load();
    }

    std::vector<module_test::AssetFiles> asset_types() const override { return {{four_cc("QZRW"), raw_files_}}; }

    void load() {
        block_ = acquire(tag_);
        ASSERT_NE(block_, 0u);
    }
    uint32_t image() const { return image_of(tag_, block_); }

    game::kit::CallResult module_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, slot, words);
    }
    int32_t signed_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return static_cast<int32_t>(module_call(slot, words).v0);
    }

    /// A zero-terminated text in the heap.
    uint32_t text(std::string_view value) {
        const uint32_t at = alloc(static_cast<uint32_t>(value.size()) + 8);
        ram.write_string(at, value);
        return at;
    }

    /// Unloads the module and loads it again at another address, its freed block of
    /// `image_bytes` (and the export table) taken.
    void reload_elsewhere(uint32_t image_bytes) {
        const uint32_t first = block_;
        release(tag_);
        alloc(image_bytes + 0x40);
        load();
        ASSERT_NE(block_, first);
    }

    /// STRG's word of the main data's module slot table (slot 16).
    static constexpr uint32_t strings_word = game::main_segment::module_slots::audio_manager + 4 * 16;

    /// The raw data assets' files, by id (set before SetUp).
    std::vector<module_test::ModuleSlot> raw_files_;
    uint32_t block_ = 0;

private:
    uint32_t tag_;
};

} // namespace front_end_test
