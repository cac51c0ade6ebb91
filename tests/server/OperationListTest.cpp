// The operation list against a plain sorted vector: the same order after
// any mix of inserts and erases, across many chunks, and snapshots that
// stay as they were while a copy changes.
#include "server/OperationList.h"

#include "server/Books.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace qdm::server {
namespace {

OperationPtr Op(int month, int day, int position, int key, int seq = 0)
{
    // `seq` defaults to 0. The key comes from KeyFromNumber, so equal numbers give equal keys.
    auto o = std::make_shared<Operation>();
    o->month = month;
    o->day = day;
    o->position = position;
    o->key = KeyFromNumber(static_cast<std::uint64_t>(key));
    o->seq = seq;
    return o;
}

std::vector<const Operation *> Items(const OperationList &list)
{
    // Raw pointers in iteration order are collected, so comparisons check that the very same
    // objects are present, not merely equal values.
    std::vector<const Operation *> items;
    for (const auto &o : list)
        items.push_back(o.get());
    return items;
}

// The vector is taken by value, so sorting it leaves the caller's reference untouched.
std::vector<const Operation *> Sorted(std::vector<OperationPtr> all)
{
    std::sort(all.begin(), all.end(),
              [](const OperationPtr &a, const OperationPtr &b) { return OperationBefore(*a, *b); });
    std::vector<const Operation *> items;
    for (const auto &o : all)
        items.push_back(o.get());
    return items;
}

TEST(OperationList, KeepsTheJournalOrderThroughInsertsAndErases)
{
    // The fixed seed 7 makes every run build the same sequence.
    std::mt19937 random(7);
    OperationList list;
    std::vector<OperationPtr> reference;
    // Groups of one to three members; enough to split many chunks.
    for (int key = 1; key <= 3000; ++key) {
        const int month = 1 + static_cast<int>(random() % 12);
        const int day = 1 + static_cast<int>(random() % 28);
        // The position is one of -1, 0 or 1.
        const int position = static_cast<int>(random() % 3) - 1;
        // Each key gets one to three members with seq 0..n-1, all sharing month, day and position.
        for (int seq = 0, n = 1 + static_cast<int>(random() % 3); seq < n; ++seq) {
            auto o = Op(month, day, position, key, seq);
            reference.push_back(o);
            list.Insert(o);
        }
    }
    ASSERT_EQ(list.size(), reference.size());
    EXPECT_EQ(Items(list), Sorted(reference));
    EXPECT_EQ(list.front().get(), Sorted(reference).front());
    EXPECT_EQ(list[list.size() - 1].get(), Sorted(reference).back());

    // Every 1st to 4th key is erased. EraseGroup must report the same member count that erase_if
    // removed from the reference.
    for (int key = 1; key <= 3000; key += 1 + static_cast<int>(random() % 4)) {
        const auto n = std::erase_if(reference, [&](const OperationPtr &o) {
            return o->key == KeyFromNumber(static_cast<std::uint64_t>(key));
        });
        EXPECT_EQ(list.EraseGroup(KeyFromNumber(static_cast<std::uint64_t>(key))), n);
    }
    EXPECT_EQ(list.EraseGroup("ZZZZ-999"), 0u);
    ASSERT_EQ(list.size(), reference.size());
    EXPECT_EQ(Items(list), Sorted(reference));

    // This sweeps every key, including already-erased ones, which remove nothing.
    for (int key = 1; key <= 3000; ++key)
        list.EraseGroup(KeyFromNumber(static_cast<std::uint64_t>(key)));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(OperationList, ACopyChangesWithoutTouchingTheSnapshotItCameFrom)
{
    OperationList snapshot;
    // Added in ascending order with month 1 + key / 200: keys 1 to 199 go in month 1, and key 2000
    // goes in month 11.
    for (int key = 1; key <= 2000; ++key)
        snapshot.push_back(Op(1 + key / 200, 1, 0, key));
    const auto before = Items(snapshot);

    // The copy gains two operations and loses one, hence one more than before. The month-12 insert
    // sorts after every month-11 operation, so it must come last.
    OperationList next = snapshot;
    next.Insert(Op(5, 1, -1, 99999));
    next.Insert(Op(12, 31, 1, 99998));
    next.EraseGroup(KeyFromNumber(700));
    EXPECT_EQ(Items(snapshot), before);
    EXPECT_EQ(next.size(), before.size() + 1);
    EXPECT_EQ(next[next.size() - 1]->key, KeyFromNumber(99998));
}

} // namespace
} // namespace qdm::server
