/*
 * Checks what Event does when a handler changes things in the middle of a firing: adds another
 * handler, or marks as destroyed the Owner that was passed to Fire.
 */
#include "core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arbook {
namespace {

// Stands in for a widget that a handler can destroy.
class Owner final : public Lifetime {
  public:
    void Destroy() { MarkDestroyed(); }
};

TEST(Event, AHandlerAddedWhileFiringWaitsForTheNextFiring) {
    Owner owner;
    Event<int> event;
    std::vector<std::string> calls;
    event.Add([&](int value) {
        calls.push_back("first " + std::to_string(value));
        event.Add([&](int later) { calls.push_back("added " + std::to_string(later)); });
    });
    event.Add([&](int value) { calls.push_back("second " + std::to_string(value)); });

    event.Fire(owner, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second 1"}));
    calls.clear();
    // This firing adds a second late handler, which waits in its turn, so "added 2" comes once.
    event.Fire(owner, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second 2", "added 2"}));
}

TEST(Event, AHandlerThatDestroysTheOwnerEndsTheFiring) {
    Owner owner;
    Event<> event;
    int later = 0;
    // The owner itself stays on the test's stack; only its mark can stop the firing before the
    // next handler.
    event.Add([&] { owner.Destroy(); });
    event.Add([&] { ++later; });
    event.Fire(owner);
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace arbook
