// The draw sort layers: creation and the layer order, attachment to view channels
// as callbacks at their ids, and the ordering of each layer's items when the
// channel's list reaches it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "registered_functions.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "render_core_world.h"

namespace sort_layers_test {

using namespace render_core_test;
namespace rc = game::engine;
namespace sl = game::engine::sort_layers;
namespace vc = game::engine::view_channels;

// Export slots of the sorter, counted from 1: add_item is 4 and set_layer_options is 5.
enum Slot : uint32_t { create_layer = 1, nop, attach_channel, add_item, set_layer_options };
// The slots of the view-channel module that these tests call by name; the numbers are its own and
// are not consecutive.
enum ChannelSlot : uint32_t { chan_set_flags = 3, chan_open = 7, chan_close = 8, chan_draw = 9 };

// The address under which draw_item is registered. Every item added here names it as its function,
// so drawing an item ends up in drawn().
constexpr uint32_t item_function = 0x80450000u;

/// The items drawn: (channel, user word) in drawing order.
std::vector<std::pair<uint32_t, uint32_t>>& drawn() {
    // Static because draw_item is a plain function with no access to the fixture. It outlives each
    // test and has to be cleared before use.
    static std::vector<std::pair<uint32_t, uint32_t>> items;
    return items;
}

// Stands in for an item's drawing function: argument 0 is the channel index, argument 1 the user
// word given to add_item.
void draw_item(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    drawn().emplace_back(args.word(0), args.word(1));
}

// Loads the sorter, registers the recording item function and offers short forms for creating
// layers, adding items and reading the tables back from RAM.
class SortLayers : public RenderCoreWorld {
protected:
    void SetUp() override {
        RenderCoreWorld::SetUp();
        // Drops whatever an earlier test in the same process recorded.
        drawn().clear();
        functions_.add(item_function, draw_item);
        sort_ = acquire(four_cc("SORT"));
        ASSERT_NE(sort_, 0u);
        chan_ = get(four_cc("CHAN"));
    }

public:
    // Returns the new layer's record index, or -1 when the id is already taken or no record is
    // free.
    int32_t create(uint32_t id) { return static_cast<int32_t>(call_slot(sort_, create_layer, {id}).v0); }
    void add(int32_t layer, uint32_t user, float key) {
        // The key is a float carried in an integer argument word, so its bits are passed
        // unchanged; a numeric cast would alter the value.
        call_slot(sort_, add_item, {static_cast<uint32_t>(layer), item_function, user, std::bit_cast<uint32_t>(key)});
    }
    // Reads position k of the draw order, not a property of layer k. Each record lends one byte to
    // the order, and that byte is the index of the layer drawn at that position. layer_table holds
    // a pointer, hence the two reads.
    uint8_t order_entry(uint32_t k) {
        return ram.read_u8(ram.read_u32(sl::module.address_of(sl::layer_table)) + k * sl::layer::record_bytes +
                           sl::layer::order_entry);
    }
    int32_t open_drawn_channel() {
        const auto index = static_cast<int32_t>(call_slot(chan_, chan_open).v0);
        // A channel opens with its flags clear and is then skipped by drawing, so the flag is set
        // here.
        call_slot(chan_, chan_set_flags, {static_cast<uint32_t>(index), vc::flag::drawn});
        return index;
    }
    /// The (function, order) entries of a channel's callback list.
    std::vector<std::pair<uint32_t, uint32_t>> channel_list(int32_t index) {
        // The list starts with its capacity, followed by 8-byte entries of function and order.
        const uint32_t list = ram.read_u32(vc::channel_address(rdram(), index) + vc::channel::callbacks);
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        for (uint32_t i = 0; i < ram.read_u32(list); ++i) {
            // A zero function marks a free entry, so unused capacity is left out.
            if (ram.read_u32(list + 4 + 8 * i) != 0) {
                entries.emplace_back(ram.read_u32(list + 4 + 8 * i), ram.read_u32(list + 8 + 8 * i));
            }
        }
        return entries;
    }
    std::vector<uint32_t> users_drawn() {
        std::vector<uint32_t> users;
        for (const auto& item : drawn()) {
            users.push_back(item.second);
        }
        return users;
    }

    test::RegisteredFunctions functions_;
    uint32_t sort_ = 0;
    uint32_t chan_ = 0;
};

// Ids 100, 50 and 150 get records 0, 1 and 2 in creation order, while the draw order by id reads
// 1, 0, 2.
TEST_F(SortLayers, LayersAreCreatedOnceEachAndKeptInIdOrder) {
    EXPECT_EQ(ram.read_u32(sl::module.address_of(sl::layer_count)), 4u);
    EXPECT_EQ(ram.read_u32(sl::module.address_of(sl::capacity)), 50u);
    EXPECT_EQ(ram.read_u32(sl::module.address_of(sl::channel_count)), 4u);
    EXPECT_EQ(create(100), 0);
    EXPECT_EQ(create(50), 1);
    EXPECT_EQ(create(150), 2);
    // 255 fills a position that has no layer yet.
    EXPECT_EQ((std::vector<uint8_t>{order_entry(0), order_entry(1), order_entry(2), order_entry(3)}),
              (std::vector<uint8_t>{1, 0, 2, 255}));
    // A second layer with an id in use is refused and takes no record: the next creation still
    // gets index 3.
    EXPECT_EQ(create(50), -1);
    EXPECT_EQ(create(0x17D), 3); // the id is a byte: 0x7D
    EXPECT_EQ(create(200), -1);  // no free record
    // 0x7D is 125, so record 3 goes between 100 and 150 and pushes record 2 to the last position.
    EXPECT_EQ((std::vector<uint8_t>{order_entry(0), order_entry(1), order_entry(2), order_entry(3)}),
              (std::vector<uint8_t>{1, 0, 3, 2}));
}

TEST_F(SortLayers, AttachingAddsTheResetAndEveryLayerAndLaterLayersFollow) {
    // Three channels are opened because the list under test is that of channel 2; channel 1 stays
    // unattached for comparison.
    ASSERT_EQ(open_drawn_channel(), 0);
    ASSERT_EQ(open_drawn_channel(), 1);
    ASSERT_EQ(open_drawn_channel(), 2);
    create(80);
    create(110);
    const uint32_t reset = sl::module.address_of(sl::qzSortReset_offset);
    const uint32_t layer = sl::module.address_of(sl::qzSortDrawLayer_offset);
    const uint32_t set_up = vc::module.address_of(vc::qzChanBeginDraw_offset);
    call_slot(sort_, attach_channel, {2});
    // Each layer enters at an order equal to its id, so 80 and 110 fall between the channel's two
    // set-up calls at 30 and 200.
    EXPECT_EQ(channel_list(2), (std::vector<std::pair<uint32_t, uint32_t>>{
                                   {reset, 1}, {set_up, 30}, {layer, 80}, {layer, 110}, {set_up, 200}}));
    call_slot(sort_, attach_channel, {2});
    // The five entries from before plus one reset. The layers are not added again, or each would
    // be drawn twice.
    EXPECT_EQ(channel_list(2).size(), 6u) << "only a second reset";
    EXPECT_EQ(channel_list(2)[1], (std::pair<uint32_t, uint32_t>{reset, 1}));
    // One bit per attached channel: 1 << 2 is 4.
    EXPECT_EQ(ram.read_u32(sl::module.address_of(sl::channel_mask)), 0x4u);

    create(90);
    // A layer created later is entered into every channel already attached. Entries 0 to 3 are the
    // two resets, the set-up at 30 and layer 80, so 90 comes at 4.
    EXPECT_EQ(channel_list(2)[4], (std::pair<uint32_t, uint32_t>{layer, 90}));
    // Just the channel's own two set-up entries.
    EXPECT_EQ(channel_list(1).size(), 2u) << "channel 1 was never attached";
    // The begin-frame list holds the sorter's empty frame function.
    const uint32_t begin_frame = ram.read_u32(graphics_base() + graphics_stand_in::begin_frame_list);
    bool found = false;
    for (uint32_t i = 0; i < ram.read_u32(begin_frame); ++i) {
        // The begin-frame list has the same layout as a channel's; the search accepts the function
        // at any position.
        found = found || ram.read_u32(begin_frame + 4 + 8 * i) == sl::module.address_of(sl::qzSortFrameNop_offset);
    }
    EXPECT_TRUE(found);
}

// Gives two layers the same items, one sorting by key and one set to keep the order of submission.
// The layer callbacks are called directly, without a channel drawing.
TEST_F(SortLayers, ItemsAreDrawnByDescendingKeyOrInTheOrderTheyCame) {
    const int32_t sorted = create(100);
    const int32_t kept = create(120);
    caller()
        .signed_word(kept)
        .word(sl::option::submission_order)
        .word(1)
        .word(sl::option::end)
        .call_export(sort_, set_layer_options);
    const uint32_t reset = sl::module.address_of(sl::qzSortReset_offset);
    const uint32_t draw_layer = sl::module.address_of(sl::qzSortDrawLayer_offset);

    struct OrderCase {
        // The expected user words are 1-based positions: keys 3, 1, 2 sort to users 1, 3, 2.
        std::vector<float> keys; // user word = position + 1
        std::vector<uint32_t> sorted_order;
    };
    // Equal keys keep their order: 2, 2, 5 gives users 3, 1, 2. In the third case only 9 and 0.5
    // exceed the floor and come first as users 4 and 1; 0.0625 itself, -4 and 0 follow as 2, 3, 5.
    // The empty case must draw nothing.
    const OrderCase cases[] = {
        {{3.0f, 1.0f, 2.0f}, {1, 3, 2}},
        {{2.0f, 2.0f, 5.0f}, {3, 1, 2}},
        // Keys not above the floor (0.0625 in the image) follow in the order they came.
        {{0.5f, 0.0625f, -4.0f, 9.0f, 0.0f}, {4, 1, 2, 3, 5}},
        {{}, {}},
    };
    for (const OrderCase& c : cases) {
        drawn().clear();
        // Empties both layers and puts the draw position back to the first one. Without it, items
        // of the previous case would be drawn again.
        caller().word(0).call(reset);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            add(sorted, static_cast<uint32_t>(k + 1), c.keys[k]);
            // Same keys, but user words from 101 up, so the two layers can be told apart in the
            // one drawing record.
            add(kept, static_cast<uint32_t>(k + 101), c.keys[k]);
        }
        // Layer 100 is the first of the layer order, 120 the second.
        caller().word(2).call(draw_layer);
        // The callback takes no layer argument: each call draws the layer at the current position
        // and moves the position on, so the second call draws layer 120.
        caller().word(2).call(draw_layer);
        std::vector<uint32_t> expected = c.sorted_order;
        for (size_t k = 0; k < c.keys.size(); ++k) {
            expected.push_back(static_cast<uint32_t>(k + 101));
        }
        EXPECT_EQ(users_drawn(), expected);
        for (const auto& item : drawn()) {
            EXPECT_EQ(item.first, 2u) << "drawn with the channel index";
        }
        // After ordering every key holds its absolute value.
        const uint32_t items = ram.read_u32(ram.read_u32(sl::module.address_of(sl::layer_table)) +
                                            static_cast<uint32_t>(sorted) * sl::layer::record_bytes + sl::layer::items);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            // Also shows that ordering leaves the item records where they were: item k still has
            // key k, with -4 now stored as 4.
            EXPECT_EQ(ram.read_f32(items + 16 * static_cast<uint32_t>(k) + sl::item::key), std::fabs(c.keys[k]));
        }
    }
}

// The fixture as seen from the registered callback, which is a lambda without captures and so
// cannot hold a pointer itself.
SortLayers* running_world = nullptr;

// Runs the whole path: the channel's draw goes through its callback list, which resets the sorter,
// lets the pre-callback add items and then draws each layer.
TEST_F(SortLayers, AChannelsDrawingResetsThenDrawsEachLayerAtItsId) {
    const int32_t index = open_drawn_channel();
    // Created in the opposite order to their ids, so that drawing in creation order would show.
    const int32_t far_layer = create(90);
    const int32_t near_layer = create(40);
    call_slot(sort_, attach_channel, {static_cast<uint32_t>(index)});
    // Items from before the drawing are dropped by the reset at order 1; those a
    // drawing module adds afterwards (here a pre-callback, also at order 1) are drawn.
    add(far_layer, 99, 1.0f);
    running_world = this;
    // Static for the same reason as running_world: the lambda cannot capture locals.
    static int32_t layers[2];
    layers[0] = far_layer;
    layers[1] = near_layer;
    functions_.add(0x80460000u, [](uint8_t*, trelic_context*) {
        running_world->add(layers[0], 1, 2.0f);
        running_world->add(layers[0], 2, 8.0f);
        running_world->add(layers[1], 3, 4.0f);
    });
    // Slot 6 sets a draw callback, and 0 selects the one before drawing. The sorter was attached
    // earlier, and its reset has to run before this callback, or the three new items would be
    // dropped along with item 99.
    call_slot(chan_, 6, {static_cast<uint32_t>(index), 0, 0x80460000u});
    call_slot(chan_, chan_draw, {static_cast<uint32_t>(index)});
    // Within layer 90, item 2 with key 8 precedes item 1 with key 2.
    EXPECT_EQ(users_drawn(), (std::vector<uint32_t>{3, 2, 1})) << "layer 40 before layer 90";
    // One step for each of the two layers drawn since the reset.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(sl::module.address_of(sl::draw_position))), 2);
}

// The default capacity is 50 items; the 51st is dropped and the count stays at 50.
TEST_F(SortLayers, AFullLayerIgnoresFurtherItems) {
    const int32_t layer = create(60);
    for (uint32_t k = 0; k < 51; ++k) {
        add(layer, k, 1.0f + static_cast<float>(k));
    }
    const uint32_t record = ram.read_u32(sl::module.address_of(sl::layer_table)) +
                            static_cast<uint32_t>(layer) * sl::layer::record_bytes;
    EXPECT_EQ(ram.read_u16(record + sl::layer::count), 50);
}

TEST_F(SortLayers, ParameterSixteenSetsLayersAndCapacity) {
    release(four_cc("SORT"));
    // The two values are the number of layers and the items per layer. They are set while the
    // module is unloaded, so that the next acquire works with them.
    set_parameter(rc::parameter::sort_layers, {2, 3});
    sort_ = acquire(four_cc("SORT"));
    EXPECT_EQ(create(10), 0);
    EXPECT_EQ(create(20), 1);
    EXPECT_EQ(create(30), -1);
    for (uint32_t k = 0; k < 5; ++k) {
        add(0, k, 1.0f);
    }
    // Five items were offered to a layer with room for three.
    EXPECT_EQ(ram.read_u16(ram.read_u32(sl::module.address_of(sl::layer_table)) + sl::layer::count), 3);
}

// Passes bad indices to the calls that take one and checks that neither the tables nor the
// channels change.
TEST_F(SortLayers, UncheckedIndicesAreBoundedAndAPositionPastTheLayersDrawsNothing) {
    const int32_t layer = create(70);
    const uint32_t table = ram.read_u32(sl::module.address_of(sl::layer_table));
    // Layer indices outside the table, channel indices past the mask or the channels.
    for (const uint32_t index : {4u, 0xFFFFFFFFu, 0x1000u}) {
        call_slot(sort_, add_item, {index, item_function, 1, std::bit_cast<uint32_t>(1.0f)});
        caller().word(index).word(sl::option::submission_order).word(1).word(0).call_export(sort_, set_layer_options);
    }
    // Clears the calls made so far, so a CBCK call found below can only come from the attachments.
    spy_calls().clear();
    // 4 is past the channels but still within a 32-bit mask; 32 and 40 are past the mask as well.
    for (const uint32_t channel : {4u, 32u, 40u, 0xFFFFFFFFu}) {
        call_slot(sort_, attach_channel, {channel});
    }
    EXPECT_TRUE(calls_to(four_cc("CBCK")).empty());
    EXPECT_EQ(ram.read_u32(sl::module.address_of(sl::channel_mask)), 0u);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram.read_u16(table + k * sl::layer::record_bytes + sl::layer::count), 0) << k;
    }
    EXPECT_EQ(ram.read_u8(table + sl::layer::flags), 0) << "the options of no other layer reached layer 0";

    // Before any reset the draw position is the image's 7, past the four layers:
    // the layer callback draws nothing there and reads nothing beyond the table.
    add(layer, 5, 2.0f);
    const uint32_t draw_layer = sl::module.address_of(sl::qzSortDrawLayer_offset);
    caller().word(0).call(draw_layer);
    EXPECT_TRUE(drawn().empty());
    // The position is not advanced either when it is out of range.
    EXPECT_EQ(static_cast<int32_t>(ram.read_u32(sl::module.address_of(sl::draw_position))), 7);
    // -1 disables drawing; after a reset the first layer draws.
    ram.write_u32(sl::module.address_of(sl::draw_position), 0xFFFFFFFFu);
    caller().word(0).call(draw_layer);
    EXPECT_TRUE(drawn().empty());
    // Written directly because calling the reset would also drop the item that this last draw
    // needs.
    ram.write_u32(sl::module.address_of(sl::draw_position), 0);
    caller().word(3).call(draw_layer);
    // The item survived both calls that drew nothing and now arrives with the channel index 3
    // given here.
    EXPECT_EQ(drawn(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}}));
}

} // namespace sort_layers_test
