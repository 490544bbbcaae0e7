// LGHT as the engine loads it: its configuration and the start state built from its
// image's constants, the colour words of groups, slots, the fallback and responses,
// the counted responses, the light blocks and colours it appends (read back by a small
// F3DEX2 decoder), and the light buffers that swap at every frame's end.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "../frame_world.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/lights.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/engine_parameters.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace lights_test {
namespace {

namespace lg = game::engine::lights;
using game::kit::GuestRecord;

constexpr uint32_t physical(uint32_t address) {
    // Takes a KSEG0 address to its physical one, as light loads carry it: 0x80001000 becomes
    // 0x1000.
    return address - 0x80000000u;
}

/// One command as the microcode reads it.
struct Decoded {
    std::string op; // "sync", "count", "load", "colour", "colour+4" or "?"
    uint32_t light; // the light number (from 1), or the count of lights
    uint32_t value; // the address loaded (physical) or the colour word
    // Memberwise equality lets a whole decoded list be compared with an expected one in a single
    // EXPECT_EQ.
    bool operator==(const Decoded&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Decoded& d) {
    // GoogleTest prints mismatched commands through this operator. std::hex is sticky, so std::dec
    // puts the stream back for the next light number.
    return out << d.op << "(" << d.light << ", 0x" << std::hex << d.value << std::dec << ")";
}

// Turns each two-word command into one entry, in order. Anything that does not match a known form
// exactly becomes "?", so a stray or malformed command makes a comparison fail instead of being
// dropped.
std::vector<Decoded> decode(const std::vector<std::pair<uint32_t, uint32_t>>& list) {
    std::vector<Decoded> out;
    for (const auto& [w0, w1] : list) {
        const uint32_t opcode = w0 >> 24;
        // The two move commands keep their index in different places: move-word (0xDB) in bits 16
        // to 23, move-memory (0xDC) in the low byte.
        const uint32_t index = opcode == 0xDB ? (w0 >> 16) & 0xFFu : w0 & 0xFFu;
        if (opcode == 0xE7 && (w0 & 0xFFFFFFu) == 0 && w1 == 0) {
            out.push_back({"sync", 0, 0});
        } else if (opcode == 0xDB && index == 0x02 && (w0 & 0xFFFFu) == 0 && w1 % 24 == 0) {
            // The microcode takes the number of lights as a byte size at 24 bytes a light, so 48
            // means 2. The ambient light is not counted.
            out.push_back({"count", w1 / 24, 0});
        } else if (opcode == 0xDB && index == 0x0A) {
            // The offset counts from the first light, 24 bytes apiece, and each light holds its
            // colour twice, at +0 and +4. Offset 28 is therefore "colour+4" of light 28 / 24 + 1 =
            // 2.
            const uint32_t offset = w0 & 0xFFFFu;
            out.push_back({offset % 24 == 0 ? "colour" : offset % 24 == 4 ? "colour+4" : "?", offset / 24 + 1, w1});
        } else if (opcode == 0xDC && index == 0x0A && ((w0 >> 19) & 0x1Fu) == 1 && ((w0 >> 16) & 0x7u) == 0) {
            // The destination is stored in units of 8 bytes, and two 24-byte look-at records come
            // before the lights. A field of 6 is byte 48, record 2, hence light 1; a field of 9 is
            // byte 72, hence light 2. The condition above also requires the size field to be 1,
            // which encodes a 16-byte transfer.
            out.push_back({"load", ((w0 >> 8) & 0xFFu) * 8 / 24 - 1, w1});
        } else {
            // The raw words are kept in the light and value fields so that a failure message shows
            // the command itself.
            out.push_back({"?", w0, w1});
        }
    }
    return out;
}

// The commands expected when lights are loaded. `count` covers the directional lights only, while
// `loads` also ends with the ambient light, so it has one entry more: block(1, {light, ambient})
// loads numbers 1 and 2.
std::vector<Decoded> block(uint32_t count, const std::vector<uint32_t>& loads) {
    std::vector<Decoded> out = {{"sync", 0, 0}, {"count", count, 0}};
    for (uint32_t k = 0; k < loads.size(); ++k) {
        out.push_back({"load", k + 1, physical(loads[k])});
    }
    return out;
}

std::vector<Decoded> colour(uint32_t light, uint32_t word) {
    // One colour change is a sync and two writes of the same word, one for each copy of the colour
    // in the light record.
    return {{"sync", 0, 0}, {"colour", light, word}, {"colour+4", light, word}};
}

// Joins expected lists in emission order. The left operand is taken by value, so appending leaves
// the caller's list alone.
std::vector<Decoded> operator+(std::vector<Decoded> a, const std::vector<Decoded>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The colour word of three floats, as the module packs it.
uint32_t packed(float r, float g, float b) {
    // Red ends in the top byte and blue in bits 8 to 15; the low byte stays 0.
    uint32_t word = 0;
    int shift = 24;
    for (const float c : {r, g, b}) {
        const float scaled = c * 255.0f;
        // The fraction is cut off, not rounded: 0.5 * 255 = 127.5 gives 127. The limits are tested
        // before the conversion because converting a float too large for int32_t is undefined: 1.5
        // gives 382.5, so 255, and -0.2 gives 0.
        const int32_t channel = scaled < 0.0f ? 0 : scaled >= 256.0f ? 255 : static_cast<int32_t>(scaled);
        word |= static_cast<uint32_t>(std::min(channel, 255)) << shift;
        shift -= 8;
    }
    return word;
}

struct Rgb {
    float r, g, b;
};

class Lights : public FrameWorld {
protected:
    // The tags in `spied` go to FrameWorld before SetUp runs; with the default empty set no module
    // is spied on.
    explicit Lights(std::set<uint32_t> spied = {}) : FrameWorld(std::move(spied)) {}

    /// Engine parameter 15: response count, group count, lights per group.
    void configure(uint32_t responses, uint32_t groups, uint8_t lights) {
        const uint32_t block = alloc(12);
        ram.write_u32(block, responses);
        ram.write_u32(block + 4, groups);
        ram.write_u32(block + 8, static_cast<uint32_t>(lights) << 24);
        ram.write_u32(game::main_segment::engine_parameter_word(lg::configuration_parameter), block);
    }

    uint32_t load() {
        const uint32_t handle = acquire(lg::module.tag());
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns one.
        EXPECT_NE(handle, 0u);
        return handle;
    }

    // The state is looked up afresh on each call, so buffer pointers read through it follow a
    // reload or a swap at a frame's end.
    GuestRecord cells() { return lg::module.record(rdram(), 0); }
    // Read from the module, not written out here, so expected values go through the same float
    // multiplications and can be compared exactly.
    float k() { return cells().f32(lg::state::colour_scale); }
    Rgb floats(uint32_t address) { return {float_at(address), float_at(address + 4), float_at(address + 8)}; }
    Rgb cell_colour(uint32_t offset) { return floats(lg::module.address_of(offset)); }

    /// A colour description: the three RGBA words at +36, +40, +44.
    uint32_t description(uint32_t base, uint32_t light, uint32_t ambient) {
        // Only the three words are filled in. The floats that a response record holds before them,
        // and its use count after them, are worked out by the module.
        const uint32_t d = alloc(lg::response::size);
        ram.write_u32(d + lg::response::ambient_base_word, base);
        ram.write_u32(d + lg::response::light_word, light);
        ram.write_u32(d + lg::response::ambient_word, ambient);
        return d;
    }

    int32_t acquire_response(uint32_t base, uint32_t light, uint32_t ambient) {
        // The index comes back in an unsigned register, and the cast restores the negative
        // results: -1 when no record is free and the default index for one particular set of
        // words.
        return static_cast<int32_t>(
            call_slot(lights_, lg::slot::acquire_response, {description(base, light, ambient)}).v0);
    }

    /// A word's three colour bytes times k.
    Rgb scaled(uint32_t word) {
        // The low byte of the word takes no part: 0xC8C8C8FF gives 200 * k in all three channels.
        return {static_cast<float>(word >> 24) * k(), static_cast<float>((word >> 16) & 0xFF) * k(),
                static_cast<float>((word >> 8) & 0xFF) * k()};
    }
    uint32_t light_word(uint32_t response_word, const Rgb& c) {
        const Rgb s = scaled(response_word);
        // Each channel is the response's byte times k times the colour, packed only at the end.
        // Packing earlier would truncate twice and could miss by one.
        return packed(s.r * c.r, s.g * c.g, s.b * c.b);
    }
    uint32_t ambient_word(uint32_t base_word, uint32_t response_word, const Rgb& c) {
        const Rgb b = scaled(base_word);
        const Rgb s = scaled(response_word);
        // The base colour is added unscaled by the group's or fallback's colour, so with a black
        // ambient colour the base alone remains. The sum is clamped in the packing.
        return packed(b.r + s.r * c.r, b.g + s.g * c.g, b.b + s.b * c.b);
    }

    void set_slot_colour(uint32_t slot, uint32_t group, Rgb c) {
        // The colour is passed as three separate floats after two integers, so the call is built
        // argument by argument and not from a list of words.
        caller().word(slot).word(group).single(c.r).single(c.g).single(c.b).call_export(lights_,
                                                                                        lg::slot::set_slot_colour);
    }
    void set_group_ambient(uint32_t group, Rgb c) {
        caller().word(group).single(c.r).single(c.g).single(c.b).call_export(lights_, lg::slot::set_group_ambient);
    }
    // Negative indices go through as their 32-bit pattern, so -2 reaches the module as 0xFFFFFFFE.
    void apply(int32_t index) { call_slot(lights_, lg::slot::apply, {static_cast<uint32_t>(index)}); }
    void select(int32_t group) { call_slot(lights_, lg::slot::select_group, {static_cast<uint32_t>(group)}); }
    // Taking the commands also consumes them, so each call returns what was appended since the
    // previous one. An empty result means the calls between added nothing.
    std::vector<Decoded> emitted() { return decode(take_commands()); }

    uint32_t light_entry(uint32_t slot, uint32_t group) {
        // Slot is the outer index here, unlike in the colour words, where group is. With 3 groups,
        // slot 1 of group 1 is entry 1 * 3 + 1 = 4, at byte 64 of the current buffer.
        return cells().u32(lg::state::current_lights) + (slot * cells().u8(lg::state::group_count) + group) * 16;
    }
    // An ambient light is 8 bytes, one per group, and has a current and an other buffer as the
    // directional lights do.
    uint32_t ambient_entry(uint32_t group) { return cells().u32(lg::state::current_ambients) + group * 8; }
    // The fallback structures lie in the module's image, so their addresses stay the same when the
    // light buffers swap.
    uint32_t fallback_light() { return lg::module.address_of(lg::state::fallback_light); }
    uint32_t fallback_ambient() { return lg::module.address_of(lg::state::fallback_ambient); }
    uint32_t fallback_light_word(uint32_t i) {
        // One word per response, indexed by the response alone because there is a single fallback.
        return ram.read_u32(cells().u32(lg::state::fallback_light_words) + 4 * i);
    }
    uint32_t fallback_ambient_word(uint32_t i) {
        return ram.read_u32(cells().u32(lg::state::fallback_ambient_words) + 4 * i);
    }
    // The three signed direction bytes sit at +8 to +10; the shift drops the fourth byte of the
    // word.
    uint32_t direction_bytes(uint32_t light) { return ram.read_u32(light + 8) >> 8; }

    uint32_t lights_ = 0;
};

TEST_F(Lights, LoadsAtTwoAddressesAnswersThroughItsSlotsAndAReloadStartsOver) {
    configure(3, 4, 2);
    uint32_t first = 0;
    for (int load_number = 0; load_number < 2; ++load_number) {
        // Allocated before the free total is taken, so that the memory check at the end of the
        // pass measures the module alone.
        const uint32_t colours = description(0x10101000, 0x20202000, 0x30303000);
        const uint32_t before = free_total();
        lights_ = load();
        // On the second pass this shows that the module really moved, without which the address
        // checks below would prove nothing about relocation.
        EXPECT_NE(lights_, first);
        first = lights_;
        const uint32_t image = image_of(lg::module.tag(), lights_);
        EXPECT_EQ(lg::module.base(), image);
        for (uint32_t slot = 0; slot < lg::slot::count; ++slot) {
            // The export table must hold relocated addresses, that is, each slot's position in the
            // image plus where this load put the image.
            EXPECT_EQ(game::kit::export_slot(rdram(), lights_, slot), image + lg::module.exports()[slot]) << slot;
        }
        for (const game::kit::Routine& routine : lg::module.routines()) {
            // Guest addresses must also resolve to the native functions, and at this load's
            // positions, not at those of the load before.
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
        EXPECT_NE(get(four_cc("FVEC")), 0u) << "its neighbours are acquired with it";
        EXPECT_TRUE(list_holds(frame_opening_list(), image + lg::qzLightFrameStart_offset));
        EXPECT_TRUE(list_holds(frame_end_list(), image + lg::qzLightFrameEnd_offset));
        // These three calls change the module's state, and the second pass expects 0 from them
        // again. That is what shows a reload starting from fresh counters and responses.
        EXPECT_EQ(call_slot(lights_, lg::slot::alloc_group).v0, 0u) << "no group handed out yet";
        EXPECT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 0u) << "no slot in use yet";
        EXPECT_EQ(call_slot(lights_, lg::slot::acquire_response, {colours}).v0, 0u) << "every response free";

        release(lg::module.tag());
        EXPECT_EQ(get(four_cc("FVEC")), 0u) << "and released at its shutdown";
        EXPECT_FALSE(list_holds(frame_opening_list(), image + lg::qzLightFrameStart_offset));
        EXPECT_FALSE(list_holds(frame_end_list(), image + lg::qzLightFrameEnd_offset));
        EXPECT_EQ(free_total(), before) << "every block comes back";
        // Holding on to a block where the module lay pushes the second load to another address.
        ASSERT_NE(alloc(0x400), 0u); // the next load lies elsewhere
    }
}

TEST_F(Lights, TheConfigurationSetsTheCountsAsBytesAndSizesTheBlocks) {
    struct Case {
        bool block;
        uint32_t responses, groups;
        uint8_t lights;
        uint32_t want_responses, want_groups, want_lights;
    };
    // A missing block and a count of 0 both select the defaults of 10 responses, 40 groups and 7
    // lights. The last row keeps 0x105 & 0xFF = 5 and 0x203 & 0xFF = 3.
    const Case cases[] = {
        {false, 0, 0, 0, 10, 40, 7},
        {true, 0, 0, 0, 10, 40, 7},
        {true, 3, 5, 2, 3, 5, 2},
        {true, 0x105, 0x203, 1, 5, 3, 1}, // only the low byte of each count is kept
    };
    for (const Case& c : cases) {
        if (c.block) {
            configure(c.responses, c.groups, c.lights);
        } else {
            // A zero parameter word stands for having no configuration block.
            ram.write_u32(game::main_segment::engine_parameter_word(lg::configuration_parameter), 0);
        }
        // Taken after configure(), so the configuration block, which is not given back, stays out
        // of both measurements.
        const uint32_t before = free_total();
        lights_ = load();
        EXPECT_EQ(cells().u8(lg::state::response_count), c.want_responses);
        EXPECT_EQ(cells().u8(lg::state::group_count), c.want_groups);
        EXPECT_EQ(cells().u8(lg::state::lights_per_group), c.want_lights);
        for (const uint32_t buffer : {lg::state::current_lights, lg::state::other_lights, lg::state::current_ambients,
                                      lg::state::other_ambients}) {
            EXPECT_EQ(cells().u32(buffer) % 16, 0u) << "light structures are 16-aligned";
        }
        const uint32_t responses = c.want_responses, groups = c.want_groups, lights = c.want_lights;
        // Each response needs one ambient word per group, one light word per group and slot, and
        // two fallback words. For 3 responses, 5 groups and 2 lights that is 3 * (5 + 10 + 2) * 4
        // = 204 bytes.
        const uint32_t words = responses * (groups + groups * lights + 2) * 4;
        // The lights and ambients count twice because there are two buffers of each, and a
        // response record takes 52 bytes. The same case needs at least 320 + 80 + 156 + 204 = 760
        // bytes. It is a lower bound, as the image and allocation overhead come on top.
        EXPECT_GE(before - free_total(), 2 * groups * lights * 16 + 2 * groups * 8 + responses * 52 + words);
        // Released inside the loop so that the next case is a real load that reads its own
        // configuration.
        release(lg::module.tag());
        EXPECT_EQ(free_total(), before);
    }
}

TEST_F(Lights, StartStateComesFromTheModulesConstants) {
    configure(3, 4, 2);
    lights_ = load();
    // Start direction (0, 3, -4) normalised: (0, 0.6, -0.8), times 127 truncated: 0, 76, -101.
    const uint32_t start_bytes = 0x004C9Bu;
    // The start direction is in all slots of all groups, including those not yet added or handed
    // out.
    for (uint32_t g = 0; g < 4; ++g) {
        for (uint32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(direction_bytes(light_entry(s, g)), start_bytes) << g << " " << s;
        }
    }
    EXPECT_EQ(direction_bytes(fallback_light()), start_bytes);
    const Rgb start = cell_colour(lg::state::start_colour);
    for (const uint32_t kept : {lg::state::fallback_light_colour, lg::state::fallback_ambient_colour}) {
        const Rgb c = cell_colour(kept);
        EXPECT_EQ(c.r, start.r);
        EXPECT_EQ(c.g, start.g);
        EXPECT_EQ(c.b, start.b);
    }
    EXPECT_EQ(start.r, 0.3f) << "the image's unusual start colour";
    EXPECT_EQ(cells().s32(lg::state::default_response), 1) << "the image's default response";
    EXPECT_EQ(cells().u8(lg::state::slots_in_use), 0u);
    EXPECT_EQ(cells().u8(lg::state::groups_handed_out), 0u);
    // An added slot takes the added-slot direction (-1, 2, 2) / 3 in every group: -42, 84, 84.
    EXPECT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 0u);
    for (uint32_t g = 0; g < 4; ++g) {
        // -42 is 0xD6 and 84 is 0x54: a third of 127 is 42.33 and two thirds are 84.67, both cut
        // towards zero.
        EXPECT_EQ(direction_bytes(light_entry(0, g)), 0xD65454u);
    }
    // Adding slot 0 must leave slot 1, not yet in use, with the start direction.
    EXPECT_EQ(direction_bytes(light_entry(1, 0)), start_bytes);
}

TEST_F(Lights, PackingTruncatesAndClampsEachChannel) {
    lights_ = load();
    struct Case {
        float r, g, b;
        uint32_t word;
    };
    // 0.999 * 255 = 254.7 packs as 0xFE, which rounding would turn into 0xFF. The last row fixes
    // the extremes: far below zero gives 0, far above gives 255, and a NaN also gives 255.
    const Case cases[] = {
        {1.0f, 1.5f, -0.2f, 0xFFFF0000u},
        {0.5f, 0.0f, 0.999f, 0x7F00FE00u},
        {-1000.0f, 1000.0f, std::nanf(""), 0x00FFFF00u},
    };
    for (const Case& c : cases) {
        const uint32_t word =
            caller().single(c.r).single(c.g).single(c.b).call(lg::module.address_of(lg::qzLightPackColour_offset)).v0;
        EXPECT_EQ(word, c.word) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(Lights, ResponsesAreCountedSharedAndReused) {
    configure(2, 3, 2);
    lights_ = load();
    // This one set of words stands for the default response. It yields the default index and takes
    // no record, which is why the next acquisition still gets index 0.
    EXPECT_EQ(acquire_response(0x01010100u, 0x12345600u, 0x65432100u), lg::default_response_index);

    const int32_t a = acquire_response(0x80402000u, 0xC8C8C8FFu, 0x10203040u);
    ASSERT_EQ(a, 0);
    const uint32_t record = call_slot(lights_, lg::slot::get_response, {0}).v0;
    // Index 0 is the first record, so its address equals the start of the table.
    EXPECT_EQ(record, cells().u32(lg::state::responses));
    const GuestRecord r(rdram(), record);
    const struct {
        uint32_t offset;
        float value;
    } floats_at_offsets[] = {
        {0, 128 * k()},  {4, 64 * k()},  {8, 32 * k()},  {12, 200 * k()}, {16, 200 * k()},
        {20, 200 * k()}, {24, 16 * k()}, {28, 32 * k()}, {32, 48 * k()},
    };
    for (const auto& f : floats_at_offsets) {
        EXPECT_EQ(r.f32(f.offset), f.value) << f.offset;
    }
    EXPECT_EQ(r.u32(36), 0x80402000u);
    EXPECT_EQ(r.u32(40), 0xC8C8C8FFu);
    EXPECT_EQ(r.u32(44), 0x10203040u);
    EXPECT_EQ(r.s32(48), 1);
    // Its fallback words from the kept fallback colours (the start colour).
    const Rgb start = cell_colour(lg::state::start_colour);
    // Acquiring a record fills in its fallback words at once, without a call to set_fallback.
    EXPECT_EQ(fallback_light_word(0), light_word(0xC8C8C8FFu, start));
    EXPECT_EQ(fallback_ambient_word(0), ambient_word(0x80402000u, 0x10203040u, start));

    EXPECT_EQ(acquire_response(0x80402000u, 0xC8C8C8FFu, 0x10203040u), a) << "the same words share the record";
    EXPECT_EQ(r.s32(48), 2);
    // Only the low byte differs from the words before, yet it makes a new record: sharing compares
    // whole words, not just the colour bytes.
    EXPECT_EQ(acquire_response(0x80402000u, 0xC8C8C8FFu, 0x10203000u), 1);
    EXPECT_EQ(acquire_response(1, 2, 3), -1) << "every record in use";

    // Neither "no response" nor the default index is counted, so callers may hand back whatever
    // they were given. The count is still 2 after both calls and falls to 1 with the third.
    call_slot(lights_, lg::slot::release_response, {static_cast<uint32_t>(-1)});
    call_slot(lights_, lg::slot::release_response, {static_cast<uint32_t>(-2)});
    call_slot(lights_, lg::slot::release_response, {0});
    EXPECT_EQ(r.s32(48), 1);
    call_slot(lights_, lg::slot::release_response, {0});
    // This release comes when the count is already 0. Going below it would leave a record that
    // looks neither free nor properly in use.
    call_slot(lights_, lg::slot::release_response, {0});
    EXPECT_EQ(r.s32(48), 0) << "a free record stays at 0";
    // `r` still points at record 0, so its new words can be read through it below.
    EXPECT_EQ(acquire_response(0x01020300u, 0x04050600u, 0x07080900u), 0) << "the free record is reused";
    EXPECT_EQ(r.u32(36), 0x01020300u);

    struct Default {
        int32_t index;
        int32_t stored;
    };
    // Both records are in use here, so 1 and 0 are accepted. Index 2 is just past the two records
    // and -2 cannot name itself as the default; both store -1. The call returns what it stored.
    for (const Default d : {Default{1, 1}, Default{0, 0}, Default{2, -1}, Default{-2, -1}}) {
        EXPECT_EQ(static_cast<int32_t>(
                      call_slot(lights_, lg::slot::set_default_response, {static_cast<uint32_t>(d.index)}).v0),
                  d.stored);
        EXPECT_EQ(cells().s32(lg::state::default_response), d.stored);
    }
    // Record 1 had a single user, so this frees it, and an index that was accepted a moment ago is
    // now refused.
    call_slot(lights_, lg::slot::release_response, {1});
    EXPECT_EQ(static_cast<int32_t>(call_slot(lights_, lg::slot::set_default_response, {1}).v0), -1)
        << "a response out of use is no default";
}

TEST_F(Lights, GroupSlotAndFallbackColoursBecomeWordsForEveryResponseInUse) {
    configure(3, 2, 2);
    lights_ = load();
    // Two of the three responses are taken, so one colour set below has to produce words for more
    // than one response, each from that response's own bytes.
    const int32_t a = acquire_response(0x20406000u, 0x80FF4000u, 0x40404000u);
    const int32_t b = acquire_response(0x00000000u, 0xFF000000u, 0x00FF0000u);
    const Rgb slot_colour{0.5f, 1.0f, 2.0f};
    const Rgb ambient{0.25f, 0.75f, 1.0f};
    set_slot_colour(1, 1, slot_colour);
    set_group_ambient(1, ambient);
    set_slot_colour(2, 1, {1, 1, 1}); // past the lights per group: nothing
    set_group_ambient(2, {1, 1, 1});  // past the groups: nothing
    const uint32_t light_words = cells().u32(lg::state::group_light_words);
    const uint32_t ambient_words = cells().u32(lg::state::group_ambient_words);
    // [g][s][r] at ((g x lights + s) x responses + r), [g][r] at (g x responses + r).
    EXPECT_EQ(ram.read_u32(light_words + 4 * ((1 * 2 + 1) * 3 + 0)), light_word(0x80FF4000u, slot_colour));
    EXPECT_EQ(ram.read_u32(light_words + 4 * ((1 * 2 + 1) * 3 + 1)), light_word(0xFF000000u, slot_colour));
    // Ambient words have no slot index: group 1 starts at word 1 * 3 = 3, at byte 12.
    EXPECT_EQ(ram.read_u32(ambient_words + 4 * (1 * 3 + 0)), ambient_word(0x20406000u, 0x40404000u, ambient));
    EXPECT_EQ(ram.read_u32(ambient_words + 4 * (1 * 3 + 1)), ambient_word(0, 0x00FF0000u, ambient));

    const uint32_t direction = alloc(12);
    // A length of 2 shows that the fallback direction is normalised before it is scaled to bytes.
    put_floats(direction, {0.0f, 0.0f, -2.0f});
    const uint32_t fallback_colour = alloc(12);
    put_floats(fallback_colour, {1.0f, 0.5f, 0.25f});
    call_slot(lights_, lg::slot::set_fallback, {direction, fallback_colour, fallback_colour});
    EXPECT_EQ(direction_bytes(fallback_light()), 0x000081u) << "(0, 0, -1) x 127";
    const Rgb kept{1.0f, 0.5f, 0.25f};
    // Changing the fallback rewrites the words of responses acquired earlier, so a response need
    // not be acquired again to pick up the new colour.
    EXPECT_EQ(fallback_light_word(static_cast<uint32_t>(a)), light_word(0x80FF4000u, kept));
    EXPECT_EQ(fallback_ambient_word(static_cast<uint32_t>(b)), ambient_word(0, 0x00FF0000u, kept));
    EXPECT_EQ(cell_colour(lg::state::fallback_light_colour).b, 0.25f);
}

TEST_F(Lights, WithNoGroupTheFirstApplicationLoadsTheFallbackThenNothingForTheSameResponse) {
    configure(3, 2, 2);
    lights_ = load();
    const int32_t a = acquire_response(0x20406000u, 0x80FF4000u, 0x40404000u);
    start_frame();
    // Discards what opening the frame appended, leaving only the commands of the calls below.
    take_commands();
    apply(a);
    const auto i = static_cast<uint32_t>(a);
    // With no group selected, apply itself loads the fallback: one directional light, then the
    // ambient as number 2. The colours follow the loads because each load overwrites the light's
    // whole record.
    EXPECT_EQ(emitted(), block(1, {fallback_light(), fallback_ambient()}) + colour(1, fallback_light_word(i)) +
                             colour(2, fallback_ambient_word(i)));
    apply(a);
    EXPECT_EQ(emitted(), std::vector<Decoded>{});
    select(-1);
    EXPECT_EQ(emitted(), std::vector<Decoded>{}) << "no group: nothing to load";
    apply(a);
    EXPECT_EQ(emitted(), std::vector<Decoded>{}) << "the fallback stays loaded for the frame";
    // Index 3 is the first one past the three configured responses.
    apply(3);
    apply(-1);
    EXPECT_EQ(emitted(), std::vector<Decoded>{}) << "indices outside the responses do nothing";
}

TEST_F(Lights, SelectingAGroupLoadsItsBlockAndTheNextApplicationEmitsEveryColour) {
    configure(3, 3, 3);
    lights_ = load();
    const int32_t a = acquire_response(0x20406000u, 0x80FF4000u, 0x40404000u);
    // Responses a and b differ in base and ambient words only, which lets the test tell a skipped
    // directional colour from a skipped ambient one.
    const int32_t b = acquire_response(0x10101000u, 0x80FF4000u, 0x08080800u); // same directional word
    const auto ia = static_cast<uint32_t>(a), ib = static_cast<uint32_t>(b);
    EXPECT_EQ(call_slot(lights_, lg::slot::alloc_group).v0, 0u);
    const auto group = static_cast<int32_t>(call_slot(lights_, lg::slot::alloc_group).v0);
    // Group 0 is passed over so that wrong strides in the light, ambient or word tables would
    // show.
    ASSERT_EQ(group, 1);
    ASSERT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 0u);
    ASSERT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 1u);
    set_slot_colour(0, 1, {1.0f, 0.5f, 0.25f});
    set_slot_colour(1, 1, {0.25f, 0.5f, 1.0f});
    set_group_ambient(1, {0.5f, 0.5f, 0.5f});
    const auto word = [&](uint32_t slot, uint32_t r) {
        return ram.read_u32(cells().u32(lg::state::group_light_words) + 4 * ((1 * 3 + slot) * 3 + r));
    };
    const auto ambient = [&](uint32_t r) {
        return ram.read_u32(cells().u32(lg::state::group_ambient_words) + 4 * (1 * 3 + r));
    };
    start_frame();
    take_commands();

    select(group);
    // Two of the three configured lights per group are in use, so the count is 2, and the ambient
    // light takes number 3 directly after them. The third slot's light is not loaded.
    EXPECT_EQ(emitted(), block(2, {light_entry(0, 1), light_entry(1, 1), ambient_entry(1)}));
    apply(a);
    EXPECT_EQ(emitted(), colour(1, word(0, ia)) + colour(2, word(1, ia)) + colour(3, ambient(ia)));
    apply(a);
    EXPECT_EQ(emitted(), std::vector<Decoded>{});
    apply(b);
    // Colours are compared with those of the response applied before: a and b share the
    // directional word, so lights 1 and 2 already show the right colour.
    EXPECT_EQ(emitted(), colour(3, ambient(ib))) << "equal directional words: only the ambient colour";
    apply(a);
    EXPECT_EQ(emitted(), colour(3, ambient(ia)));

    // Selecting reloads the light structures, so the colours applied earlier no longer count as
    // present. The commands are taken only after apply, which also fixes the order: block first,
    // then colours.
    select(group);
    apply(a);
    EXPECT_EQ(emitted(), block(2, {light_entry(0, 1), light_entry(1, 1), ambient_entry(1)}) + colour(1, word(0, ia)) +
                             colour(2, word(1, ia)) + colour(3, ambient(ia)))
        << "selecting again re-emits the block and then every colour, even for the same response";

    // A slot past lights per group: -1 and nothing changes.
    ASSERT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 2u);
    EXPECT_EQ(static_cast<int32_t>(call_slot(lights_, lg::slot::add_slot).v0), -1);
    EXPECT_EQ(cells().u8(lg::state::slots_in_use), 3u);
    EXPECT_EQ(static_cast<int32_t>(call_slot(lights_, lg::slot::alloc_group).v0), 2);
    // Three groups are configured, so 2 was the last index and a further request yields -1.
    EXPECT_EQ(static_cast<int32_t>(call_slot(lights_, lg::slot::alloc_group).v0), -1) << "groups are never returned";
}

TEST_F(Lights, TheDefaultResponseAppliesForMinusTwo) {
    configure(3, 2, 2);
    lights_ = load();
    const int32_t a = acquire_response(0x20406000u, 0x80FF4000u, 0x40404000u);
    start_frame();
    // The image starts with default response 1, so it is cleared first to test the case of no
    // default.
    call_slot(lights_, lg::slot::set_default_response, {static_cast<uint32_t>(-1)});
    take_commands();
    apply(lg::default_response_index);
    EXPECT_EQ(emitted(), std::vector<Decoded>{}) << "no default: nothing";
    call_slot(lights_, lg::slot::set_default_response, {static_cast<uint32_t>(a)});
    apply(lg::default_response_index);
    const auto i = static_cast<uint32_t>(a);
    EXPECT_EQ(emitted(), block(1, {fallback_light(), fallback_ambient()}) + colour(1, fallback_light_word(i)) +
                             colour(2, fallback_ambient_word(i)));
    // The index recorded as applied last is the resolved one, a, and not -2; otherwise the same
    // colours would be sent again.
    apply(a);
    EXPECT_EQ(emitted(), std::vector<Decoded>{}) << "the default was the response applied last";
}

TEST_F(Lights, TheLightBuffersSwapAtEveryFrameEndAndEachFrameStartsWithNoGroup) {
    configure(2, 2, 1);
    lights_ = load();
    const int32_t a = acquire_response(0x20406000u, 0x80FF4000u, 0x40404000u);
    ASSERT_EQ(call_slot(lights_, lg::slot::alloc_group).v0, 0u);
    ASSERT_EQ(call_slot(lights_, lg::slot::add_slot).v0, 0u);
    // Both pairs of addresses are noted before any frame ends, because the state cells exchange
    // them from then on.
    const uint32_t first_lights = cells().u32(lg::state::current_lights);
    const uint32_t first_ambients = cells().u32(lg::state::current_ambients);
    const uint32_t second_lights = cells().u32(lg::state::other_lights);
    const uint32_t second_ambients = cells().u32(lg::state::other_ambients);
    const uint32_t direction = alloc(12);
    put_floats(direction, {5.0f, 0.0f, 0.0f});

    // Two buffers take turns, so three frames are needed to see the first one come back. This
    // keeps the lights of a submitted list untouched while the next frame writes its own.
    const uint32_t expected_lights[] = {first_lights, second_lights, first_lights};
    const uint32_t expected_ambients[] = {first_ambients, second_ambients, first_ambients};
    for (uint32_t frame = 0; frame < 3; ++frame) {
        start_frame();
        take_commands();
        // Selection, last response and fallback flag are cleared at the frame's start, so a new
        // display list loads its lights again and does not rely on what an earlier list left
        // behind.
        EXPECT_EQ(cells().s32(lg::state::current_group), -1);
        EXPECT_EQ(cells().s32(lg::state::last_applied), -1);
        EXPECT_EQ(cells().u8(lg::state::fallback_loaded), 0u);
        select(0);
        apply(a);
        const std::vector<Decoded> commands = emitted();
        // Sync and count come first, so the loads are entries 2 and 3; the assertion keeps the
        // indexing below within the list. Group 0 and slot 0 put both structures at the very start
        // of their buffers.
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(commands[2], (Decoded{"load", 1, physical(expected_lights[frame])})) << frame;
        EXPECT_EQ(commands[3], (Decoded{"load", 2, physical(expected_ambients[frame])})) << frame;
        if (frame == 0) {
            // A direction set now reaches only this frame's buffer.
            call_slot(lights_, lg::slot::set_slot_direction, {0, 0, direction});
            // (5, 0, 0) normalises to (1, 0, 0), and 1 * 127 is 0x7F in the x byte.
            EXPECT_EQ(direction_bytes(first_lights), 0x7F0000u);
            EXPECT_NE(direction_bytes(second_lights), 0x7F0000u);
        }
        end_frame();
        // After the swap the buffer used by this frame's commands is the other one, so later
        // direction changes do not reach it.
        EXPECT_EQ(cells().u32(lg::state::other_lights), expected_lights[frame]) << "the submitted frame's buffer rests";
    }
}

class LightsWithVectorSpy : public Lights {
protected:
    LightsWithVectorSpy() : Lights({four_cc("FVEC")}) {}
};

TEST_F(LightsWithVectorSpy, DirectionsAreNormalisedThroughTheVectorModulesSlot) {
    configure(2, 2, 2);
    // Installed before load(), which already normalises the start directions. The replacement
    // writes a fixed vector that is not of unit length, so bytes matching it can only have come
    // from this slot's output. The output address is the first argument, in r4.
    spy_behaviours()[{four_cc("FVEC"), game::engine::vectors::slot::normalize}] = [](uint8_t* rdram,
                                                                                     trelic_context* ctx) {
        const uint32_t out = static_cast<uint32_t>(ctx->r4);
        game::kit::guest_put_f32(rdram, out, 0.5f);
        game::kit::guest_put_f32(rdram, out + 4, -0.25f);
        game::kit::guest_put_f32(rdram, out + 8, 1.0f);
    };
    // One call for each of the 2 * 2 group and slot pairs and one for the fallback, 5 in all.
    lights_ = load();
    // Every group and slot at the start, and the fallback.
    EXPECT_EQ(calls_to(four_cc("FVEC"), game::engine::vectors::slot::normalize).size(), 2u * 2u + 1u);
    // Drops the calls made during the load, so that the count of 1 below belongs to
    // set_slot_direction alone.
    spy_calls().clear();
    const uint32_t direction = alloc(12);
    call_slot(lights_, lg::slot::set_slot_direction, {1, 0, direction});
    const auto calls = calls_to(four_cc("FVEC"), game::engine::vectors::slot::normalize);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].word(1), direction);
    // The result goes to a separate vector, so the caller's direction is left as it was passed in.
    EXPECT_NE(calls[0].word(0), direction) << "into a vector of its own";
    // 0.5 * 127 = 63.5 becomes 63 (0x3F), -0.25 * 127 = -31.75 becomes -31 (0xE1), and 1.0 gives
    // 127 (0x7F).
    EXPECT_EQ(direction_bytes(light_entry(1, 0)), 0x3FE17Fu) << "63, -31, 127";
    call_slot(lights_, lg::slot::set_slot_direction, {2, 0, direction});
    call_slot(lights_, lg::slot::set_slot_direction, {0, 2, direction});
    // Slot 2 and group 2 are each the first index past the configured 2. The count staying at 1
    // shows that the range is checked before the direction is normalised.
    EXPECT_EQ(calls_to(four_cc("FVEC"), game::engine::vectors::slot::normalize).size(), 1u)
        << "a slot or group out of range does nothing";
}

} // namespace
} // namespace lights_test
} // namespace engine_test
