// Light responses: reference-counted records of a material's three colours, shared by
// every description with the same words, and the default response that index -2
// stands for.
#include "game/engine/objects/lights_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace lights_responses_cpp {

using namespace game::engine::lights;
namespace kit = game::kit;

namespace {

// These two arrays run in step: words[w] is the packed colour whose three channels fill the floats
// starting at floats_of_word[w]. A change to the order of one must be made in the other too, or
// fill writes a colour's channels under another colour's floats.
constexpr uint32_t words[] = {response::ambient_base_word, response::light_word, response::ambient_word};
constexpr uint32_t floats_of_word[] = {response::ambient_base, response::light_response, response::ambient_response};

bool same_words(const kit::GuestRecord& a, const kit::GuestRecord& b) {
    for (const uint32_t word : words) {
        if (a.u32(word) != b.u32(word)) {
            return false;
        }
    }
    return true;
}

/// Fills a free record from the description, its floats each colour byte times k.
void fill(uint8_t* rdram, const kit::GuestRecord& r, const kit::GuestRecord& description) {
    // The scale comes from the module's own data cell, so each channel is stored as byte times k,
    // and a byte of 0 always gives 0.
    const float k = module.cells(rdram).f32(state::colour_scale);
    r.set_s32(response::references, 1);
    for (uint32_t w = 0; w < 3; ++w) {
        const uint32_t word = description.u32(words[w]);
        // The raw word is kept beside its floats because same_words compares the raw words when a
        // later description looks for a record to share.
        r.set_u32(words[w], word);
        for (uint32_t channel = 0; channel < 3; ++channel) {
            // The shifts are 24, 16 and 8: a word of 0xFF804000 gives 255, 128 and 64. The lowest
            // byte reaches no float but still counts in same_words, so two words that differ only
            // there get separate records.
            const auto byte = static_cast<float>((word >> (24 - 8 * channel)) & 0xFFu);
            r.set_f32(floats_of_word[w] + 4 * channel, byte * k);
        }
    }
}

} // namespace

TRELIC_FUNC void qzLightGetResponse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = kit::Arguments(rdram, ctx).word(0);
    // Plain address arithmetic from the base cell; the reference count is left as it was.
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::responses) + index * response::size);
}

TRELIC_FUNC void qzLightAcquireResponse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord description(rdram, kit::Arguments(rdram, ctx).word(0));
    // The first word alone decides this; the other two are not looked at. No record is searched or
    // counted for the default.
    if (description.u32(response::ambient_base_word) == default_response_word) {
        kit::return_signed(ctx, default_response_index);
        return;
    }
    const kit::GuestRecord s = module.cells(rdram);
    // The first free record is only remembered while the scan goes on, because a match may lie
    // further along. With record 0 free and record 1 holding the same words, the answer is 1 and
    // record 0 stays free.
    int32_t free_record = -1;
    for (uint32_t i = 0; i < s.u8(state::response_count); ++i) {
        const kit::GuestRecord r = response_record(rdram, i);
        const int32_t references = r.s32(response::references);
        // A record with no references still holds the words of its last use, so it is taken as
        // free and never compared.
        if (references == 0) {
            if (free_record < 0) {
                free_record = static_cast<int32_t>(i);
            }
        } else if (same_words(r, description)) {
            r.set_s32(response::references, references + 1);
            kit::return_signed(ctx, static_cast<int32_t>(i));
            return;
        }
    }
    // Every record is in use with other words: the caller gets -1 and no record has been changed.
    if (free_record < 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    const auto index = static_cast<uint32_t>(free_record);
    const kit::GuestRecord r = response_record(rdram, index);
    fill(rdram, r, description);
    // Its fallback words from the kept fallback colours; its group words wait for the next colour set.
    const auto light = [&](uint32_t i) { return r.f32(response::light_response + 4 * i); };
    const auto base = [&](uint32_t i) { return r.f32(response::ambient_base + 4 * i); };
    const auto ambient = [&](uint32_t i) { return r.f32(response::ambient_response + 4 * i); };
    const auto fallback_light = [&](uint32_t i) { return s.f32(state::fallback_light_colour + 4 * i); };
    const auto fallback_ambient = [&](uint32_t i) { return s.f32(state::fallback_ambient_colour + 4 * i); };
    // Directional light scales the response channel by channel, with no base added.
    const uint32_t light_word =
        pack(rdram, ctx, light(0) * fallback_light(0), light(1) * fallback_light(1), light(2) * fallback_light(2));
    // The two word tables have one 4-byte entry per record, under the same index as the record.
    kit::guest_word(rdram, s.u32(state::fallback_light_words) + 4 * index) = light_word;
    // Ambient starts from the base colour and adds the response times the fallback ambient, so a
    // black fallback still leaves the base.
    const uint32_t ambient_word =
        pack(rdram, ctx, base(0) + ambient(0) * fallback_ambient(0), base(1) + ambient(1) * fallback_ambient(1),
             base(2) + ambient(2) * fallback_ambient(2));
    kit::guest_word(rdram, s.u32(state::fallback_ambient_words) + 4 * index) = ambient_word;
    kit::return_signed(ctx, free_record);
}

TRELIC_FUNC void qzLightReleaseResponse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    if (!is_response_index(rdram, index)) {
        return;
    }
    const kit::GuestRecord r = response_record(rdram, static_cast<uint32_t>(index));
    const int32_t references = r.s32(response::references);
    // The count stops at zero, where the record becomes free for the next acquire. Its words and
    // floats are left in place.
    if (references > 0) {
        r.set_s32(response::references, references - 1);
    }
}

TRELIC_FUNC void qzLightSetDefaultResponse(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t index = kit::Arguments(rdram, ctx).signed_word(0);
    // The index is tested before the record is read, so a bad index never becomes an address. An
    // index in range whose record has no references is refused as well.
    const bool usable = is_response_index(rdram, index) &&
                        response_record(rdram, static_cast<uint32_t>(index)).s32(response::references) != 0;
    // A refused index clears the default rather than keeping the old one: asking for a record with
    // no references stores -1 and returns -1.
    const int32_t stored = usable ? index : -1;
    module.cells(rdram).set_s32(state::default_response, stored);
    kit::return_signed(ctx, stored);
}

} // namespace lights_responses_cpp
