#pragma once
// The collision world with its providers answering as a test says: DOBJ's and TERR's
// segment and sphere queries hand out candidate tables placed in guest RAM (the sphere
// queries fill the real QERY buffer, whose flag table the sphere tests read), TERR's
// surface lookups and TEXT's attributes answer from tables, and model ids of the asset
// directory load (through a QZMD spy) as model records of the test's, with or without a
// pass value, for the pass-through tests. The module is loaded with the display-object
// test asking DOBJ (local mode 0).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "collision_world.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/asset_directory.h"

namespace engine_test {

namespace terr_slot = game::engine::terrain::slot;

/// One surface a provider reports.
struct Candidate {
    int32_t id;
    float t; // the segment parameter, or a sphere's depth
    std::array<float, 3> normal = {0.0f, 0.0f, 1.0f};
    int32_t flags = 0; // a sphere candidate's word of the query buffer's flag table
};

class ProviderWorld : public CollisionWorld {
protected:
    /// Model ids 0, 1, ...: a pass value, or none (a solid model).
    virtual std::vector<std::optional<float>> model_pass_values() const { return {}; }

    // Models stand in as records of the test's: a QZMD spy's load hands them out in turn.
    ProviderWorld() : CollisionWorld({four_cc("QZMD")}) {}

    void SetUp() override {
        CollisionWorld::SetUp();
        const std::vector<std::optional<float>> passes = model_pass_values();
        if (!passes.empty()) {
            install_assets({{four_cc("QZMD"),
                             std::vector<module_test::ModuleSlot>(passes.size(), std::vector<uint8_t>(8, 0x5A))}});
        }
        std::vector<uint32_t> models;
        for (const std::optional<float>& pass : passes) {
            // QzModel: +0x20 the address of a record whose first f32 is the pass value, or 0.
            const uint32_t model = alloc(0x24);
            ram.write_u32(model + 0x20, 0);
            if (pass) {
                const uint32_t extra = alloc(4);
                ram.write_u32(extra, bits(*pass));
                ram.write_u32(model + 0x20, extra);
            }
            models.push_back(model);
        }
        spy_behaviours()[{four_cc("QZMD"), game::main_segment::asset_load_slot}] =
            [models, next = size_t{0}](uint8_t*, trelic_context* ctx) mutable { ctx->r2 = models.at(next++); };
        load_module();
        cells().set_s32(isct::state::local_mode, 0);
        for (uint32_t id = 0; id < passes.size(); ++id) {
            ASSERT_EQ(call(qzAssetAcquire, {four_cc("QZMD"), id}), models[id]) << id;
        }
    }

    /// Candidate tables in guest RAM: ids, t (or keys) and 12-byte normals.
    struct Tables {
        uint32_t count;
        uint32_t ids;
        uint32_t t;
        uint32_t normals;
    };
    Tables place(const std::vector<Candidate>& candidates) {
        const uint32_t n = static_cast<uint32_t>(candidates.size());
        Tables tables{n, alloc(4 * n + 4), alloc(4 * n + 4), alloc(12 * n + 4)};
        for (uint32_t i = 0; i < n; ++i) {
            ram.write_u32(tables.ids + 4 * i, static_cast<uint32_t>(candidates[i].id));
            ram.write_u32(tables.t + 4 * i, bits(candidates[i].t));
            put_floats(tables.normals + 12 * i,
                       {candidates[i].normal[0], candidates[i].normal[1], candidates[i].normal[2]});
        }
        return tables;
    }

    /// A provider slot answers with these tables: their addresses go to the output
    /// pointers at argument words `ids_arg` on (ids, t and, unless `with_normals` is false, normals).
    void provide(uint32_t tag, uint32_t slot, const Tables& tables, uint32_t ids_arg, bool with_normals = true) {
        spy_behaviours()[{tag, slot}] = [tables, ids_arg, with_normals](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (tables.count != 0) {
                game::kit::guest_word(rdram, args.word(ids_arg)) = tables.ids;
                game::kit::guest_word(rdram, args.word(ids_arg + 1)) = tables.t;
                if (with_normals) {
                    game::kit::guest_word(rdram, args.word(ids_arg + 2)) = tables.normals;
                }
            }
            ctx->r2 = tables.count;
        };
    }
    Tables provide_segment_objects(const std::vector<Candidate>& c) {
        const Tables t = place(c);
        provide(four_cc("DOBJ"), isct::dobj_slot::collide_segment, t, 6);
        return t;
    }
    Tables provide_segment_placements(const std::vector<Candidate>& c) {
        const Tables t = place(c);
        provide(four_cc("TERR"), terr_slot::query_segment_placements, t, 7);
        return t;
    }
    Tables provide_segment_triangles(const std::vector<Candidate>& c) {
        const Tables t = place(c);
        provide(four_cc("TERR"), terr_slot::query_segment_pieces, t, 7, false);
        return t;
    }

    /// A sphere provider fills the query buffer's tables (flags included) and hands them out.
    void provide_sphere(uint32_t tag, uint32_t slot, const std::vector<Candidate>& candidates, uint32_t ids_arg) {
        const uint32_t qery = acquire(four_cc("QERY"));
        namespace qs = game::engine::query_buffer::slot;
        const uint32_t ids = call_slot(qery, qs::get_ids).v0;
        const uint32_t keys = call_slot(qery, qs::get_keys).v0;
        const uint32_t vectors = call_slot(qery, qs::get_vectors).v0;
        const uint32_t flags = call_slot(qery, qs::get_flags).v0;
        release(four_cc("QERY"));
        spy_behaviours()[{tag, slot}] = [=](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t n = static_cast<uint32_t>(candidates.size());
            for (uint32_t i = 0; i < n; ++i) {
                const Candidate& c = candidates[i];
                game::kit::guest_word(rdram, ids + 4 * i) = static_cast<uint32_t>(c.id);
                game::kit::guest_put_f32(rdram, keys + 4 * i, c.t);
                for (uint32_t k = 0; k < 3; ++k) {
                    game::kit::guest_put_f32(rdram, vectors + 12 * i + 4 * k, c.normal[k]);
                }
                game::kit::guest_word(rdram, flags + 4 * i) = static_cast<uint32_t>(c.flags);
            }
            if (n != 0) {
                game::kit::guest_word(rdram, args.word(ids_arg)) = ids;
                game::kit::guest_word(rdram, args.word(ids_arg + 1)) = keys;
                game::kit::guest_word(rdram, args.word(ids_arg + 2)) = vectors;
            }
            ctx->r2 = n;
        };
    }

    /// TERR's surface word of each triangle reference (4095 for others).
    void surface_words(std::map<uint32_t, uint32_t> words) {
        spy_behaviours()[{four_cc("TERR"), terr_slot::surface_word}] = [words](uint8_t* rdram, trelic_context* ctx) {
            const auto found = words.find(game::kit::Arguments(rdram, ctx).word(1));
            ctx->r2 = found != words.end() ? found->second : 4095u;
        };
    }
    /// TERR's plane of each triangle reference: height at (x, y) = h0 + gx x + gy y, and its normal.
    struct Plane {
        float h0;
        float gx;
        float gy;
        std::array<float, 3> normal;
    };
    void surface_planes(std::map<uint32_t, Plane> planes) {
        spy_behaviours()[{four_cc("TERR"), terr_slot::surface_height}] = [planes](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const auto found = planes.find(args.word(1));
            if (found == planes.end()) {
                return;
            }
            const Plane& p = found->second;
            const float x = std::bit_cast<float>(args.word(2));
            const float y = std::bit_cast<float>(args.word(3));
            game::kit::guest_put_f32(rdram, args.word(4), p.h0 + p.gx * x + p.gy * y);
            for (uint32_t k = 0; k < 3; ++k) {
                game::kit::guest_put_f32(rdram, args.word(5) + 4 * k, p.normal[k]);
            }
        };
    }
    /// TEXT's attribute of each texture code (0 for others).
    void texture_attributes(std::map<uint32_t, uint32_t> attributes) {
        spy_behaviours()[{four_cc("TEXT"), game::engine::texture_binding::slot::get_kind}] =
            [attributes](uint8_t* rdram, trelic_context* ctx) {
                const auto found = attributes.find(game::kit::Arguments(rdram, ctx).word(0));
                ctx->r2 = found != attributes.end() ? found->second : 0u;
            };
    }
    /// DOBJ's model id and state byte of each display object (model id = index, state 1 by default).
    void object_models(std::map<uint32_t, uint32_t> models) {
        spy_behaviours()[{four_cc("DOBJ"), isct::dobj_slot::get_model}] = [models](uint8_t* rdram,
                                                                                      trelic_context* ctx) {
            const auto found = models.find(game::kit::Arguments(rdram, ctx).word(0));
            ctx->r2 = found != models.end() ? found->second : 0xFFFFu;
        };
    }
    void placement_models(std::map<uint32_t, uint32_t> models) {
        spy_behaviours()[{four_cc("TERR"), terr_slot::get_placement_model}] = [models](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            const auto found = models.find(game::kit::Arguments(rdram, ctx).word(0));
            ctx->r2 = found != models.end() ? found->second : 0xFFFFu;
        };
    }

    /// The module's pass-code list.
    void pass_codes(std::initializer_list<uint32_t> codes) {
        uint32_t n = 0;
        for (const uint32_t code : codes) {
            cells().set_u32(isct::state::pass_codes + 4 * n++, code);
        }
        cells().set_s32(isct::state::pass_code_count, static_cast<int32_t>(n));
    }

    /// A hit record of the test's, zeroed.
    uint32_t new_hit() {
        const uint32_t h = alloc(isct::hit::size);
        for (uint32_t k = 0; k < isct::hit::size; k += 4) {
            ram.write_u32(h + k, 0);
        }
        return h;
    }
    uint32_t new_point(float x, float y, float z) {
        const uint32_t p = alloc(12);
        put_floats(p, {x, y, z});
        return p;
    }
    /// One of the module's routines that no slot exports, called at its place in the image.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall c = caller();
        for (const uint32_t w : words) {
            c.word(w);
        }
        return c.call(image_of(isct::module.tag(), block_) + offset);
    }
    float hit_t(uint32_t h) { return float_at(h + isct::hit::t); }
};

} // namespace engine_test
