#pragma once
// A world for the track modules' set-ups: every neighbour a set-up calls stands in as a
// spy, and each call that reaches one is written into a trace line at the moment of the
// call (tag, slot, then the arguments as their kinds show them: integers, floats,
// addresses in the track's image as +offset, a matrix with its translation row, a
// pointed-to float, key lists with their doubles), as are the set-up's asset
// acquisitions. The spies answer as far as a set-up reads: volume trackers named by
// their ids, trigger records whose word 0 is a display object, effect indices, the
// scene record, FMTX's identity, and sound handles given an emitter byte.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine_world.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/boot.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/world/scene.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace engine_test {

namespace track_setup {

/// The four characters of a tag given as a string.
inline uint32_t tag_of(const char* t) {
    // Going through uint8_t keeps a character of 0x80 or more from being sign-extended over its
    // neighbours. "tk01" gives 0x746B3031. The string must have at least four characters.
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
           uint32_t(uint8_t(t[3]));
}

inline std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
}

// Unpacks the type into its four characters, highest byte first, and shows the id in decimal. The
// answer is 0, so the set-up gets no asset address.
TRELIC_FUNC inline void logged_asset_acquire(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t type = args.word(0);
    const char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    trace().push_back(std::string("asset ") + name + " " + std::to_string(args.word(1)));
    game::kit::return_unsigned(ctx, 0);
}

/// How a call's words read: one letter a word (i integer, f float, a address, m matrix,
/// p pointer to a float, v volume tracker), then optionally `:trig`, `:upfx`, `:emit`
/// (the rest is that module's key list) or `:parts` (words up to -1).
using Formats = std::map<std::pair<uint32_t, uint32_t>, std::string>;

} // namespace track_setup

class TrackSetUpWorld : public EngineWorld {
protected:
    // Volume 0x12 gets 0x80700120, and word_text turns that back into V12.
    static constexpr uint32_t tracker_base = 0x80700000u; // + 16 x id: a volume's tracker

    // The module is kept by reference and must outlive the fixture.
    TrackSetUpWorld(uint32_t tag, const game::kit::GuestModule& module)
        : EngineWorld(spied_tags()), tag_(tag), module_(module) {
        main_segment_stand_ins_ = {
            {game::main_segment::qzAssetAcquire_address, track_setup::logged_asset_acquire, true}};
    }

    // Static because it runs while the base class is being built, before this class's members
    // exist. FMTX is not in the list; answer_as_neighbours adds it to the traced tags.
    static std::set<uint32_t> spied_tags() {
        std::set<uint32_t> tags;
        for (const char* t : {"tdta", "trig", "volt", "scen", "lght", "envm", "esnd", "caud", "rply", "sndm", "EMIT",
                              "UPFX", "DOBJ", "MODL", "flag", "rain", "race", "GMGR"}) {
            tags.insert(track_setup::tag_of(t));
        }
        return tags;
    }

    void SetUp() override {
        track_setup::trace().clear();
        EngineWorld::SetUp();
        namespace words = game::tracks::track_module::module_words;
        // Writing std::pair out once fixes the element type, so the other rows can be plain
        // braces.
        for (const auto& [tag, word] : {std::pair{"DOBJ", words::display_objects},
                                        {"EMIT", words::emitters},
                                        {"FMTX", words::float_matrices},
                                        {"MODL", words::models},
                                        {"UPFX", words::particle_effects},
                                        {"sndm", words::sound_manager},
                                        {"scen", words::scene},
                                        {"lght", words::scene_lights},
                                        {"rply", words::replay},
                                        {"envm", words::environment_zones},
                                        {"caud", words::car_audio},
                                        {"esnd", words::environment_sound},
                                        {"GMGR", game::main_segment::module_slots::graphics_manager}}) {
            ram.write_u32(word, acquire(track_setup::tag_of(tag)));
        }
        scene_record_ = alloc(0x40);
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(words::scene) + 4 * game::world::scene::slot::scene_record, scene_record_);
        // Room for 64 records of 16 bytes, the number at which answer wraps round. They start at
        // zero so that words no spy has filled read as 0.
        trigger_records_ = alloc(0x400);
        for (uint32_t k = 0; k < 0x400; k += 4) {
            ram.write_u32(trigger_records_ + k, 0);
        }
        // An ordinary race state with one player; a test overrides these before load_track.
        set_global(game::main_segment::game_globals::current_game_state, 5);
        set_global(game::main_segment::game_globals::players, 1);
        answer_as_neighbours();
    }
    void TearDown() override {
        track_setup::trace().clear();
        EngineWorld::TearDown();
    }

    void set_global(uint32_t field, int32_t value) {
        ram.write_u32(game::main_segment::game_globals::record + field, static_cast<uint32_t>(value));
    }
    /// Loads the track module (its set-up runs) and keeps its table.
    void load_track() {
        track_setup::trace().clear();
        // Handles start again at each load, so two loads in one test give the same numbers and
        // their traces can be compared.
        triggers_ = objects_ = sounds_ = effects_ = 0;
        table_ = acquire(tag_);
        // The assertion leaves this function only, and it can stand here because the function
        // returns void.
        ASSERT_NE(table_, 0u);
    }
    // Reads the loaded copy in guest memory, as the set-up left it; image_f32 reads the image's
    // own value to compare with.
    uint32_t cell(uint32_t offset) { return ram.read_u32(module_.address_of(offset)); }
    float cell_f32(uint32_t offset) { return float_at(module_.address_of(offset)); }
    float image_f32(uint32_t offset) { return std::bit_cast<float>(image_word(tag_, offset)); }

    /// Compares the trace with the golden file of that name beside the tests; a
    /// difference shows the whole trace, ready to be checked and put in the file.
    void expect_golden(const std::string& name, const std::vector<std::string>& lines) {
        // Found through this header's source path, so the source tree must be present where the
        // tests run.
        const auto path = std::filesystem::path(__FILE__).parent_path() / "golden" / name;
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::vector<std::string> golden;
        for (std::string line; std::getline(in, line);) {
            golden.push_back(line);
        }
        // Order and number of lines both count, not just which calls were made.
        if (lines != golden) {
            std::string all;
            for (const std::string& line : lines) {
                all += line + '\n';
            }
            ADD_FAILURE() << name << " differs; the trace is:\n" << all;
        }
    }

    std::string render(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot) {
        const game::kit::Arguments args(rdram, ctx);
        // Must be set before any word is rendered, since address_text uses it to recognise the
        // caller's temporaries.
        current_sp_ = static_cast<uint32_t>(ctx->r29);
        const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
        std::ostringstream line;
        line << name << '.' << slot;
        const auto format = formats().find({tag, slot});
        // A slot without a format shows as its tag and number alone, for example tdta.9.
        const std::string layout = format != formats().end() ? format->second : "";
        const size_t colon = layout.find(':');
        // Without a colon the position is npos and the whole layout is taken. "t:trig" splits into
        // one fixed word and the key family, so the key list starts at word 1.
        const std::string fixed = layout.substr(0, colon);
        uint32_t n = 0;
        for (const char kind : fixed) {
            line << ' ' << word_text(rdram, kind, args.word(n++));
        }
        if (colon != std::string::npos) {
            line << key_list(rdram, args, layout.substr(colon + 1), n);
        }
        return line.str();
    }

    std::string word_text(uint8_t* rdram, char kind, uint32_t w) {
        char text[96];
        switch (kind) {
        // Nine significant digits are enough to tell any two different floats apart.
        case 'f': std::snprintf(text, sizeof text, "%.9g", std::bit_cast<float>(w)); return text;
        case 'v': std::snprintf(text, sizeof text, "V%02X", (w - tracker_base) / 16); return text;
        case 'm': {
            const uint32_t at = w;
            // Bytes 0x30, 0x34 and 0x38 are the first three floats of the fourth row of a 4 by 4
            // matrix.
            std::snprintf(text, sizeof text, "%s t=(%.9g %.9g %.9g)", address_text(at).c_str(), float_at(at + 0x30),
                          float_at(at + 0x34), float_at(at + 0x38));
            return text;
        }
        case 'p': std::snprintf(text, sizeof text, "%s=%.9g", address_text(w).c_str(), float_at(w)); return text;
        case 'a': return address_text(w);
        case 't': return "T" + std::to_string((w - trigger_records_) / 16);
        // Signed, so that a terminator or a missing handle reads as -1.
        default: return std::to_string(static_cast<int32_t>(w));
        }
        (void)rdram;
    }
    std::string address_text(uint32_t w) {
        char text[32];
        // The offset, not the address, goes into the line, so the golden trace holds wherever the
        // module is loaded.
        if (w >= module_.base() && w < module_.base() + 0x4000) {
            std::snprintf(text, sizeof text, "+0x%X", w - module_.base());
        } else if (w >= current_sp_ && w < current_sp_ + 0x10000) {
            return "stack"; // a temporary of the set-up's frame
        } else if (w == 0) {
            return "0";
        } else {
            std::snprintf(text, sizeof text, "0x%08X", w);
        }
        return text;
    }
    // Reads a variable argument list from word n on. Each key decides how many words follow it, so
    // one wrong width here would shift all the keys after it.
    std::string key_list(uint8_t* rdram, const game::kit::Arguments& args, const std::string& family, uint32_t n) {
        std::ostringstream out;
        const auto word = [&]() { return args.word(n++); };
        const auto dbl = [&]() {
            // A double starts at an even word, with its high half first. In a trigger list key 3
            // at word 1 has its double in words 2 and 3; a key at word 4 skips word 5 and reads 6
            // and 7.
            n += n % 2;
            const uint64_t hi = args.word(n), lo = args.word(n + 1);
            n += 2;
            char text[32];
            std::snprintf(text, sizeof text, "%.9gd", std::bit_cast<double>((hi << 32) | lo));
            return std::string(text);
        };
        // Bounds the walk should a list's terminator not be met.
        for (int guard = 0; guard < 20; ++guard) {
            const auto key = static_cast<int32_t>(word());
            out << ' ' << key;
            // The key is already written, so the terminator shows in the line too: -1 for parts, 0
            // for the other families.
            if (family == "parts" ? key == -1 : key == 0) {
                break;
            }
            if (family == "parts") {
                continue;
            }
            out << ':';
            if (family == "trig") {
                if (key == 3) {
                    out << dbl();
                } else if (key == 7) {
                    // The operands of << are evaluated left to right since C++17, so these reads
                    // advance n in argument order.
                    out << word_text(rdram, 'i', word()) << ',' << dbl();
                } else {
                    const auto value = static_cast<int32_t>(word());
                    out << value;
                    // Key 1 takes a second word only when its value is 1 or 2.
                    if (key == 1 && (value == 1 || value == 2)) {
                        out << ',' << static_cast<int32_t>(word());
                    }
                }
            } else if (family == "upfx") {
                if (key == 4112 || key == 4099) {
                    out << dbl() << ',' << dbl() << ',' << dbl();
                } else if (key == 4136) {
                    out << address_text(word()) << ',' << static_cast<int32_t>(word());
                } else {
                    out << static_cast<int32_t>(word());
                }
            } else {
                out << dbl(); // the emitter's distances
            }
        }
        return out.str();
    }

    // A new spied slot needs a row here before its arguments show in the trace. Each letter takes
    // one argument word in order, so the letters must match the callee's signature.
    static const track_setup::Formats& formats() {
        static const track_setup::Formats table = {
            {{four_cc("tdta"), 1}, "i"},        {{four_cc("tdta"), 24}, "a"},
            {{four_cc("tdta"), 25}, "ff"},      {{four_cc("tdta"), 28}, "ia"},
            {{four_cc("volt"), 1}, "i"},        {{four_cc("volt"), 3}, "vii"},
            {{four_cc("trig"), 1}, "iimfipa"},  {{four_cc("trig"), 3}, "t:trig"},
            {{four_cc("trig"), 4}, "t:parts"},  {{four_cc("trig"), 6}, "aafii"},
            {{four_cc("trig"), 2}, ""},         {{four_cc("lght"), 5}, "vfffffffff"},
            {{four_cc("envm"), 1}, "vf"},       {{four_cc("envm"), 3}, "aaai"},
            {{four_cc("envm"), 5}, "a"},        {{four_cc("envm"), 7}, "vi"},
            {{four_cc("esnd"), 1}, "ia"},       {{four_cc("caud"), 17}, "viiif"},
            {{four_cc("rply"), 1}, "ffffffff"}, {{four_cc("rply"), 2}, "ffff"},
            {{four_cc("sndm"), 51}, "a"},       {{four_cc("sndm"), 27}, "aiii"},
            {{four_cc("EMIT"), 20}, "i:emit"},  {{four_cc("UPFX"), 2}, "i"},
            {{four_cc("UPFX"), 5}, "i:upfx"},   {{four_cc("UPFX"), 10}, "i"},
            {{four_cc("DOBJ"), 5}, "ii"},       {{four_cc("DOBJ"), 9}, "iia"},
            {{four_cc("DOBJ"), 11}, "ii"},      {{four_cc("DOBJ"), 13}, "i"},
            {{four_cc("DOBJ"), 14}, "ii"},      {{four_cc("DOBJ"), 15}, ""},
            {{four_cc("MODL"), 19}, "ia"},      {{four_cc("FMTX"), 7}, "a"},
            {{four_cc("FMTX"), 10}, "afi"},     {{four_cc("flag"), 1}, "fffffiifffiii"},
            {{four_cc("rain"), 7}, "fffff"},    {{four_cc("rain"), 8}, "vffff"},
            {{four_cc("GMGR"), 17}, "ffff"},
        };
        return table;
    }

    void answer_as_neighbours() {
        std::set<uint32_t> traced = spied_tags();
        traced.insert(four_cc("FMTX"));
        for (const uint32_t tag : traced) {
            // The line is written before the answer, so it shows memory as the caller left it. The
            // lambda holds this fixture, which is why SetUp installs the behaviours anew for each
            // test.
            test::spies::neighbour_behaviours()[tag] = [this, tag](uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
                track_setup::trace().push_back(render(rdram, ctx, tag, slot));
                answer(rdram, ctx, tag, slot);
            };
        }
    }

    // Slots not named here set no return value and write nothing to memory.
    void answer(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t slot) {
        const game::kit::Arguments args(rdram, ctx);
        namespace kit = game::kit;
        if (tag == four_cc("volt") && slot == 1) {
            kit::return_unsigned(ctx, tracker_base + 16 * args.word(0));
        } else if (tag == four_cc("volt") && slot == 3) {
            // The third argument is what inside_ is asked about, and by default nothing is inside.
            kit::return_unsigned(ctx, inside_(args.word(2)) ? 1 : 0);
        } else if (tag == four_cc("trig") && slot == 1) {
            // The 65th trigger reuses the first record's memory but still gets a new handle, 60 +
            // 64 = 124.
            const uint32_t record = trigger_records_ + 16 * (triggers_ % 64);
            ram.write_u32(record, 60 + triggers_++);
            kit::return_unsigned(ctx, record);
        } else if (tag == four_cc("UPFX") && slot == 2) {
            kit::return_signed(ctx, effect_answer_(args.word(0)));
        } else if (tag == four_cc("DOBJ") && slot == 15) {
            // Handles for objects start at 40, for triggers at 60 and for effects at 70, so a
            // number in the trace hints at the neighbour it came from.
            kit::return_unsigned(ctx, 40 + objects_++);
        } else if (tag == four_cc("DOBJ") && slot == 13) {
            kit::return_unsigned(ctx, 0x0F);
        } else if (tag == four_cc("FMTX") && slot == game::engine::float_matrices::slot::identity) {
            for (uint32_t k = 0; k < 16; ++k) {
                // Elements 0, 5, 10 and 15 are the diagonal.
                kit::guest_put_f32(rdram, args.word(0) + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
            }
        } else if (tag == four_cc("sndm") && slot == 27) {
            // The emitter number goes into byte 4 of the caller's sound handle, from 100 up; being
            // one byte, it would wrap to 0 at the 157th sound.
            kit::guest_put_u8(rdram, args.word(0) + 4, static_cast<uint8_t>(100 + sounds_++));
        }
    }

    uint32_t tag_;
    const game::kit::GuestModule& module_;
    // The table from the latest load_track, through which tests reach the track's exports.
    uint32_t table_ = 0;
    uint32_t scene_record_ = 0;
    uint32_t trigger_records_ = 0;
    uint32_t triggers_ = 0;
    uint32_t objects_ = 0;
    uint32_t sounds_ = 0;
    uint32_t effects_ = 0;
    uint32_t current_sp_ = 0;
    // A fixture may replace this and effect_answer_ before load_track to steer the set-up down
    // another branch.
    std::function<bool(uint32_t)> inside_ = [](uint32_t) { return false; };
    // Ignores the effect asked for and counts up from 70; a replacement can return a negative
    // index, since the answer is signed.
    std::function<int32_t(uint32_t)> effect_answer_ = [this](uint32_t) {
        return static_cast<int32_t>(70 + effects_++);
    };
};

} // namespace engine_test
