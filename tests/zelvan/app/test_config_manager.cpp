/*
 * Tests the process-wide listener registry reached through sharedConfigManager. An entry is keyed
 * by both the object and its member function, and a pair added twice is held as two entries that
 * are removed one at a time. A FrameController adds one entry for as long as it lives. Every test
 * shares the same registry, so the fixture strips whatever its two listeners left behind, and
 * counts are compared with a value read inside the test rather than with fixed numbers.
 */
#include "app/frame_controller.h"
#include "helpers/config_manager.h"

#include <gtest/gtest.h>

namespace {

using zelvan::ConfigManager;
using zelvan::sharedConfigManager;

// Two methods with the same body, so that entries can differ by method alone while the object
// stays the same.
struct Listener {
    int calls = 0;
    void first() { ++calls; }
    void second() { ++calls; }
};

class ConfigManagerTest : public ::testing::Test {
protected:
    // hasListener is polled in a loop because one pair may be registered more than once, and each
    // removeListener call drops a single entry.
    void TearDown() override {
        // The notifier is process-wide: leave it as the test found it.
        for (Listener* l : {&a, &b}) {
            while (sharedConfigManager().hasListener(l, &Listener::first))
                sharedConfigManager().removeListener(l, &Listener::first);
            while (sharedConfigManager().hasListener(l, &Listener::second))
                sharedConfigManager().removeListener(l, &Listener::second);
        }
    }
    Listener a;
    Listener b;
};

TEST_F(ConfigManagerTest, SharedNotifierIsTheOneInstance) {
    EXPECT_EQ(&sharedConfigManager(), &ConfigManager::instance());
}

// Three adds and one remove should leave the count two above where it started. Only the exact
// object and method pair is removed, so the other two entries survive.
TEST_F(ConfigManagerTest, RemovesOnlyTheSameMethodOfTheSameObject) {
    auto& manager = sharedConfigManager();
    const auto before = manager.listenerCount();
    manager.addListener(&a, &Listener::first);
    manager.addListener(&b, &Listener::first);
    manager.addListener(&a, &Listener::second);

    manager.removeListener(&a, &Listener::first);
    EXPECT_FALSE(manager.hasListener(&a, &Listener::first));
    EXPECT_TRUE(manager.hasListener(&b, &Listener::first)) << "same method, other object";
    EXPECT_TRUE(manager.hasListener(&a, &Listener::second)) << "same object, other method";
    EXPECT_EQ(manager.listenerCount(), before + 2);
}

// A remove whose object or method matches no entry is a no-op. The count and the existing entry
// stay as they were.
TEST_F(ConfigManagerTest, RemovingAListenerNeverAddedChangesNothing) {
    auto& manager = sharedConfigManager();
    manager.addListener(&a, &Listener::first);
    const auto before = manager.listenerCount();
    manager.removeListener(&b, &Listener::first);
    manager.removeListener(&a, &Listener::second);
    EXPECT_EQ(manager.listenerCount(), before);
    EXPECT_TRUE(manager.hasListener(&a, &Listener::first));
}

// The second add makes a duplicate entry, so the first remove leaves the pair registered and only
// the second one clears it.
TEST_F(ConfigManagerTest, ListenerAddedTwiceIsRemovedOneEntryAtATime) {
    auto& manager = sharedConfigManager();
    manager.addListener(&a, &Listener::first);
    manager.addListener(&a, &Listener::first);
    manager.removeListener(&a, &Listener::first);
    EXPECT_TRUE(manager.hasListener(&a, &Listener::first));
    manager.removeListener(&a, &Listener::first);
    EXPECT_FALSE(manager.hasListener(&a, &Listener::first));
}

// The count is read before the scope, checked inside it and checked again after it. This shows
// that the FrameController's constructor adds exactly one entry and its destructor removes it.
TEST(RootListener, IsRegisteredWhileTheRootLivesAndRemovedAfter) {
    const auto before = sharedConfigManager().listenerCount();
    {
        zelvan::FrameController frame(false);
        EXPECT_EQ(sharedConfigManager().listenerCount(), before + 1);
    }
    EXPECT_EQ(sharedConfigManager().listenerCount(), before);
}

} // namespace
