/*
 * Supplies the asset directory and the spy answers that environment tests run against. SetUp
 * reserves guest buffers, then installs lambdas keyed by module tag and slot number. The lambdas
 * read the world's fields when they are called, so a test can change the eye, the frustum or the
 * screen size after SetUp. What the spies receive goes into the recording vectors, and
 * display-list words are read back from guest RAM through the cursor cell. make_model links a
 * model id to a guest record, and the QZMD spy finds that record by the file's location.
 */
#include "environment_world.h"

#include <algorithm>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"
#include "synthetic_rom/chunk_file_writer.h"

namespace engine_test {

namespace environment_world {

// Room for 2048 commands of 8 bytes each.
constexpr uint32_t list_bytes = 0x4000;
// Two bytes a pixel for the default 320 by 240 screen, 153600 bytes; it does not follow later
// changes to screen_width or screen_height.
constexpr uint32_t depth_bytes = 320 * 240 * 2;

namespace chan_key {
// Zero cannot be a key, because the getter's argument list ends at a zero word.
constexpr uint32_t projection = 1;
constexpr uint32_t frustum = 4;
constexpr uint32_t callbacks = 6;
constexpr uint32_t eye = 7;
constexpr uint32_t count = 13;
} // namespace chan_key

// Only the low byte of the id goes into the chunk, as its second byte, so id 5 gives {0, 5}.
std::vector<uint8_t> model_file(uint16_t id) {
    return synthetic_rom::write_chunk_file(four_cc("QZMD"), {{four_cc("COMM"), {0, static_cast<uint8_t>(id)}}});
}

} // namespace environment_world

synthetic_rom::Environment plain_environment() {
    synthetic_rom::Environment e;
    // No two colours are alike, so a test can tell which one ended up where.
    e.clear_color = {0x12, 0x34, 0x56};
    e.fog_color = {0x9A, 0xBC, 0xDE};
    e.color_c = {1, 2, 3};
    e.color_d = {4, 5, 6};
    e.color_e = {7, 8, 9};
    e.color_f = {10, 11, 12};
    e.fog_enabled = 1;
    e.clear_enabled = 1;
    e.draw_models = 1;
    // These fractions are exact in binary, so tests may compare them with plain equality.
    e.fog_start = 0.375f;
    e.fog_strength = 0.625f;
    e.float_value = 17.5f;
    e.float_color = {200.0f, 100.0f, 50.0f};
    return e;
}

synthetic_rom::Environment backdrop_environment() {
    // Whatever is not overridden below, such as the colours and draw_models, keeps its plain
    // value.
    synthetic_rom::Environment e = plain_environment();
    e.fog_enabled = 0;
    e.table_fog_enabled = 1;
    e.clear_enabled = 0;
    e.fog_start = 0.5f;
    e.fog_strength = 0.25f;
    e.models = {{model_id::sky, game::engine::environment_model_flag::sky},
                {model_id::scenery, game::engine::environment_model_flag::fogged}};
    return e;
}

// The choice is made from the parameter because the base is constructed before
// real_callback_lists_ has a value. Leaving CBCK out of the set is what keeps the real module in
// place.
EnvironmentWorld::EnvironmentWorld(bool real_callback_lists)
    : EngineWorld(real_callback_lists ? std::set<uint32_t>{four_cc("GMGR"), four_cc("STAT"), four_cc("CHAN"),
                                                           four_cc("MODL"), four_cc("QZMD")}
                                      : std::set<uint32_t>{four_cc("GMGR"), four_cc("STAT"), four_cc("CHAN"),
                                                           four_cc("CBCK"), four_cc("MODL"), four_cc("QZMD")}),
      real_callback_lists_(real_callback_lists) {}

std::vector<module_test::AssetFiles> EnvironmentWorld::asset_types() const {
    module_test::AssetFiles environments{env_asset::asset_type, {}};
    // A file's index is its asset id. Sizing the vector first leaves the absent id as an untouched
    // default entry.
    environments.files.resize(environment_id::count);
    environments.files[environment_id::plain] = synthetic_rom::write_environment_file(plain_environment());
    environments.files[environment_id::backdrop] = synthetic_rom::write_environment_file(backdrop_environment(), true);
    // A well-formed file of the right type whose only chunk is not COMM, so the record lookup is
    // what fails.
    environments.files[environment_id::no_record] =
        synthetic_rom::write_chunk_file(synthetic_rom::environment_form_type, {{four_cc("DATA"), {1, 2, 3, 4}}});
    module_test::AssetFiles models{env_asset::model_asset_type, {}};
    for (uint16_t id = 0; id < model_id::count; ++id) {
        models.files.push_back(environment_world::model_file(id));
    }
    return {environments, models};
}

void EnvironmentWorld::SetUp() {
    EngineWorld::SetUp();
    namespace ek = environment_world::chan_key;
    list_start = alloc(environment_world::list_bytes);
    list_cursor = alloc(4);
    // The cell holds the write position and starts at the list's first byte, which means an empty
    // list. GMGR hands out the cell's address, so whoever appends must advance the word inside it.
    ram.write_u32(list_cursor, list_start);
    depth_buffer = alloc(environment_world::depth_bytes);
    // One leading word, then room for eight entries of 8 bytes, 68 bytes in all.
    callback_list = alloc(4 + 8 * 8);
    ram.write_u32(callback_list, 8);

    auto& behave = spy_behaviours();
    behave[{four_cc("GMGR"), 2}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = list_cursor; };
    behave[{four_cc("GMGR"), 26}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = depth_buffer; };
    behave[{four_cc("GMGR"), 33}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = screen_height; };
    behave[{four_cc("GMGR"), 34}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = screen_width; };
    behave[{four_cc("CHAN"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        // Word 0 is skipped; from word 1 on come keys, each followed by its destination pointers,
        // up to a zero key. For example 13, p, 4, p0 to p5, 0 stores the count through p and the
        // six planes through p0 to p5.
        int n = 1;
        for (uint32_t key = args.word(n++); key != 0; key = args.word(n++)) {
            switch (key) {
            case ek::count: ram.write_u32(args.word(n++), static_cast<uint32_t>(channel_count)); break;
            case ek::callbacks: ram.write_u32(args.word(n++), callback_list); break;
            case ek::eye: put_floats(args.word(n++), {eye[0], eye[1], eye[2]}); break;
            case ek::frustum:
                for (const float plane : frustum) {
                    ram.write_f32(args.word(n++), plane);
                }
                break;
            case ek::projection: {
                const uint32_t m = args.word(n++);
                // Element k gets 100 + k, so element 5 is 105 and a moved or transposed element
                // shows.
                for (uint32_t k = 0; k < 16; ++k) {
                    ram.write_f32(m + 4 * k, 100.0f + static_cast<float>(k));
                }
                break;
            }
            // An unknown key has an unknown number of pointers, so the walk cannot go on past it.
            default: ADD_FAILURE() << "CHAN key " << key; return;
            }
        }
    };
    behave[{four_cc("FMTX"), 7}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t m = game::kit::Arguments(rdram, ctx).word(0);
        for (uint32_t k = 0; k < 16; ++k) {
            // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
            ram.write_f32(m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        }
    };
    // Copies the source, argument 1, to the destination, argument 0, without applying the eye, so
    // recorded placements are in the caller's own coordinates.
    behave[{four_cc("FMTX"), 2}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        std::array<float, 16> m{};
        for (uint32_t k = 0; k < 16; ++k) {
            m[k] = ram.read_f32(args.word(1) + 4 * k);
            ram.write_f32(args.word(0) + 4 * k, m[k]);
        }
        placements.push_back(m);
    };
    behave[{four_cc("FMTX"), 20}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        // The planes are kept as raw argument words, so a test has to compare float bit patterns.
        frustums.push_back(
            {args.word(0), args.word(1), args.word(2), args.word(3), args.word(4), args.word(5), args.word(6)});
    };
    behave[{four_cc("STAT"), 14}] = [this](uint8_t* rdram, trelic_context* ctx) {
        // Offset 4 is where make_model puts a surface's state word.
        surface_words_drawn.push_back(ram.read_u32(game::kit::Arguments(rdram, ctx).word(0) + 4));
    };
    behave[{four_cc("MODL"), 7}] = [this](uint8_t*, trelic_context* ctx) { ctx->r2 = level_choice; };
    behave[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const auto found = models_by_location_.find(game::kit::Arguments(rdram, ctx).word(0));
        // A model that make_model has not registered loads as 0.
        ctx->r2 = found != models_by_location_.end() ? found->second : 0;
    };
}

// Lays out a 0x24-byte model pointing to 12-byte level records, each pointing to one 44-byte part,
// which points to 24-byte surfaces. Call it before the environment loads the model, since the spy
// looks the record up at that moment.
uint32_t EnvironmentWorld::make_model(uint16_t id, const std::vector<TestLevel>& levels, float scale) {
    const uint32_t model = alloc(0x24);
    const uint32_t level_records = alloc(12 * static_cast<uint32_t>(levels.size()));
    test::RecordWriter(ram, model)
        .u32(0x00, level_records)
        .u8(0x04, static_cast<uint8_t>(levels.size()))
        .f32(0x10, scale);
    for (size_t k = 0; k < levels.size(); ++k) {
        const TestLevel& level = levels[k];
        const uint32_t part = alloc(44);
        const auto count = static_cast<uint32_t>(level.surface_words.size());
        // A level without surfaces still gets room for one, so its pointer is never a zero-byte
        // allocation.
        const uint32_t surfaces = alloc(std::max(24u * count, 24u));
        test::RecordWriter(ram, part).u32(0x00, surfaces).u8(0x04, static_cast<uint8_t>(count));
        for (uint32_t i = 0; i < 6; ++i) {
            ram.write_f32(part + 0x08 + 4 * i, level.box[i]);
        }
        for (uint32_t s = 0; s < count; ++s) {
            ram.write_u32(surfaces + 24 * s + 4, level.surface_words[s]);
        }
        test::RecordWriter(ram, level_records + 12 * static_cast<uint32_t>(k))
            .u32(0x00, part)
            .f32(0x04, level.limit)
            .u8(0x08, 1);
    }
    const uint32_t location = call(qzAssetGetLocation, {env_asset::model_asset_type, id});
    // The load spy is given a location and not an id, hence this key. A second call for the same
    // id replaces the earlier record.
    models_by_location_[location] = model;
    return model;
}

std::vector<std::pair<uint32_t, uint32_t>> EnvironmentWorld::commands() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // The cursor is the exclusive end: at list_start + 16 there are two commands.
    for (uint32_t at = list_start; at < ram.read_u32(list_cursor); at += 8) {
        out.emplace_back(ram.read_u32(at), ram.read_u32(at + 4));
    }
    return out;
}

void EnvironmentWorld::clear_commands() {
    // Rewinding is enough, as old words past the cursor are not read. Registered models and the
    // spies' answers stay.
    ram.write_u32(list_cursor, list_start);
    spy_calls().clear();
    surface_words_drawn.clear();
    frustums.clear();
    placements.clear();
}

} // namespace engine_test
