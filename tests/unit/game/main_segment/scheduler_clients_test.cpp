// The scheduler's client list, its command queue and the game's two setters.
#include <gtest/gtest.h>

#include <vector>

#include "scheduler_handlers_fixture.h"

namespace scheduler_clients_test {
namespace {

using game::kit::guest_word;

using namespace scheduler_test;

// Checks that the scheduler's clients form a linked list headed in the record, with new clients
// pushed at the head. The tests build lists with add_client, run the routine under test and
// compare guest memory, reading the chain back through client_list. osScRemoveClient and
// osScGetCmdQ take their record as an argument, while qzSchedClearClients finds it through
// sc::record_pointer. The last test covers two setters that each store one word.
class SchedulerClients : public SchedulerHandlers {
protected:
    std::vector<uint32_t> client_list() {
        std::vector<uint32_t> clients;
        // The cap of 10 ends the walk if a bad link makes the chain circular, so the comparison
        // fails instead of the test hanging.
        for (uint32_t c = word(record + sc::record::clientList); c != 0 && clients.size() < 10;
             c = word(c + sc::client::next)) {
            clients.push_back(c);
        }
        return clients;
    }
};

TEST_F(SchedulerClients, AddPushesAtTheHeadAndRecordsTheQueue) {
    add_client(0, 2);
    add_client(1, 2);
    add_client(2, 2);
    EXPECT_EQ(client_list(), (std::vector<uint32_t>{client_address(2), client_address(1), client_address(0)}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(word(client_address(i) + sc::client::msgQ), client_queue(i));
    }
}

TEST_F(SchedulerClients, RemoveUnlinksTheClientWhereverItStands) {
    struct Case {
        int removed;
        std::vector<int> left; // head first
    };
    const Case cases[] = {
        {2, {1, 0}}, // the head: the second becomes the first
        {1, {2, 0}},
        {0, {2, 1}},
        {5, {2, 1, 0}}, // not in the list: nothing changes
    };
    for (const Case& c : cases) {
        // Zeroing the head drops the list the previous case left, so each case starts from 2, 1,
        // 0, head first.
        guest_word(rdram(), record + sc::record::clientList) = 0;
        for (int i = 0; i < 3; ++i) {
            add_client(i, 2);
        }
        test::call(rdram(), osScRemoveClient, {record, client_address(c.removed)});
        std::vector<uint32_t> expected;
        for (int i : c.left) {
            expected.push_back(client_address(i));
        }
        EXPECT_EQ(client_list(), expected) << "removing client " << c.removed;
    }
    // The last client leaves an empty list.
    guest_word(rdram(), record + sc::record::clientList) = 0;
    add_client(0, 2);
    test::call(rdram(), osScRemoveClient, {record, client_address(0)});
    EXPECT_TRUE(client_list().empty());
}

TEST_F(SchedulerClients, ClearEmptiesTheListOfTheRecordNamedByThePointer) {
    add_client(0, 2);
    // A second record that the pointer does not name keeps its list.
    constexpr uint32_t other_record = 0x80360000u;
    guest_word(rdram(), other_record + sc::record::clientList) = client_address(1);
    call(qzSchedClearClients);
    EXPECT_EQ(word(record + sc::record::clientList), 0u);
    EXPECT_EQ(word(other_record + sc::record::clientList), client_address(1));

    // The new pointer must count on the very next call; a routine that remembered the earlier
    // record would leave this list standing.
    guest_word(rdram(), sc::record_pointer) = other_record;
    call(qzSchedClearClients);
    EXPECT_EQ(word(other_record + sc::record::clientList), 0u);
}

TEST_F(SchedulerClients, CommandQueueIsAtOffset0x78OfAnyRecord) {
    // The second address is not a record this test sets up: 0x801234CC must come back, so the
    // offset is added to the argument.
    for (const uint32_t r : {sc::record_address, 0x80123454u}) {
        const trelic_context ctx = test::call(rdram(), osScGetCmdQ, {r});
        EXPECT_EQ(test::v0(ctx), r + 0x78);
    }
}

TEST_F(SchedulerClients, SettersStoreTheirWholeWord) {
    // Bits in both halves show that the upper 16 survive; a halfword store would lose the 1.
    test::call(rdram(), qzSetFrameDivider, {0x00010003u});
    EXPECT_EQ(word(sc::frameDivider), 0x00010003u);
    test::call(rdram(), qzSchedHoldSwap, {0xFFFFFFFEu});
    EXPECT_EQ(word(sc::hold_swap), 0xFFFFFFFEu);
    test::call(rdram(), qzSchedHoldSwap, {0});
    EXPECT_EQ(word(sc::hold_swap), 0u);
}

} // namespace
} // namespace scheduler_clients_test
