// An open box in memory over its file: failed writes undone, clears against later writes.
#include "box_bytes.h"
#include "run_task.h"
#include "store/box.h"
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/serial_worker.h"
#include "store/type_adapter.h"
#include "store_test_support.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using namespace zelvan::store;
using namespace storetest;
using testsupport::runTask;

namespace {

class BoxTest : public ::testing::Test {
protected:
    // runTask drives the opening coroutine, which runs on the shared SerialWorker, to its end.
    std::unique_ptr<Box> open(const std::string& name) {
        return runTask(Box::open(worker, folder.path(), name, registry));
    }
    static std::string valueOf(const Box& box, const BoxKey& key) {
        const BoxValue* value = box.get(key);
        return value ? describe(*value) : "absent";
    }
    // It opens the file directly, so the Box must be destroyed first. A second opener in the same
    // process is refused.
    std::string valueInFile(const std::string& name, const BoxKey& key) {
        const auto opened = BoxFile::open(folder.path(), name, registry);
        const auto it = opened.values.find(key);
        return it == opened.values.end() ? "absent" : describe(it->second);
    }

    TempFolder folder;
    std::shared_ptr<AdapterRegistry> registry = std::make_shared<AdapterRegistry>();
    std::shared_ptr<SerialWorker> worker = std::make_shared<SerialWorker>();
};

TEST_F(BoxTest, AFailedWriteLeavesTheValueOfTheLastWriteThatReachedTheFile) {
    // The file may grow by 24 bytes: room for the short frame, not for the long one.
    const std::string small = "new";
    const std::string large(200, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> writes; // in call order, none awaited before the next is made
        std::string expected;
    };
    const Case cases[] = {
        {"one failing write", {large}, "text:old"},
        {"two failing writes", {large, large + "y"}, "text:old"},
        {"failing, then reaching the file", {large, small}, "text:new"},
        {"reaching the file, then failing", {small, large}, "text:new"},
    };
    int boxNumber = 0;
    for (const Case& c : cases) {
        const std::string name = "box" + std::to_string(boxNumber++);
        auto box = open(name);
        runTask(box->put(std::string("k"), std::string("old")));
        int changes = 0;
        QObject::connect(box.get(), &Box::changed, [&changes] { ++changes; });
        {
            FileSizeLimit limit(fs::file_size(folder.path() / (name + ".hive")) + 24);
            std::vector<QCoro::Task<void>> writes;
            for (const std::string& value : c.writes) {
                // put updates memory at once and returns a task that writes the file. All writes
                // are queued before any is awaited.
                writes.push_back(box->put(std::string("k"), value));
                EXPECT_EQ(valueOf(*box, std::string("k")), "text:" + value) << c.name << ": at once in memory";
            }
            for (auto& write : writes) {
                try {
                    // A failure rolls memory back to the value of the last write that reached the
                    // file, even with later writes already in memory.
                    runTask(std::move(write));
                } catch (const BoxError&) {
                }
            }
        }
        EXPECT_EQ(valueOf(*box, std::string("k")), c.expected) << c.name;
        // At least one change signal per put. Rollbacks may add more.
        EXPECT_GE(changes, int(c.writes.size())) << c.name;
        // Destroying the box lets valueInFile open the same file.
        box.reset();
        EXPECT_EQ(valueInFile(name, std::string("k")), c.expected) << c.name << ": the file agrees";
    }
}

TEST_F(BoxTest, AFailedFirstWriteOfAKeyRemovesItAgain) {
    auto box = open("data");
    // A limit of 0 lets the file grow by no bytes, so the very first frame fails.
    FileSizeLimit limit(0);
    EXPECT_THROW(runTask(box->put(std::string("k"), std::string("v"))), BoxError);
    // With no earlier value to return to, the key is removed rather than left in memory.
    EXPECT_EQ(box->get(std::string("k")), nullptr);
}

TEST_F(BoxTest, AClearEmptiesTheBoxButKeepsWhatWasWrittenAfterIt) {
    auto box = open("vpnClassBox");
    // add hands out integer keys counting from 0.
    EXPECT_EQ(runTask(box->add(std::string("a"))), 0u);
    EXPECT_EQ(runTask(box->add(std::string("b"))), 1u);
    auto clearing = box->clear();
    EXPECT_EQ(valueOf(*box, 0u), "text:a") << "the clear reaches the memory only after the file";
    // This put is issued after the clear but before the clear finishes. The clear must not wipe
    // it.
    auto adding = box->put(5u, std::string("after the clear"));
    runTask(std::move(clearing));
    runTask(std::move(adding));
    // Only key 5 is left: a and b went with the clear.
    EXPECT_EQ(box->size(), 1u);
    EXPECT_EQ(valueOf(*box, 5u), "text:after the clear");
    box.reset();
    EXPECT_EQ(valueInFile("vpnClassBox", 0u), "absent");
    EXPECT_EQ(valueInFile("vpnClassBox", 5u), "text:after the clear");
}

TEST_F(BoxTest, AJobLetsGoOfWhatItHoldsBeforeItsAwaiterResumes) {
    // A slow release widens the window in which the awaiter could overtake it.
    struct SlowRelease {
        std::atomic<bool>* released;
        ~SlowRelease() {
            if (!released)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            released->store(true);
        }
    };
    std::atomic<bool> released = false;
    // The destructor sleeps and then sets the flag, so a late release would show as false below.
    auto held = std::make_shared<SlowRelease>(&released);
    // std::exchange moves the only reference into the job's lambda. The release therefore happens
    // when the worker destroys that lambda, and it must finish before runTask returns.
    runTask(worker->run([held = std::exchange(held, nullptr)] { return held != nullptr; }));
    EXPECT_TRUE(released.load());
}

TEST_F(BoxTest, AClosedBoxOpensAgainAtOnce) {
    // Each round reopens straight after the previous Box is destroyed, so the file lock must be
    // gone by then.
    for (int round = 0; round < 20; ++round) {
        auto box = open("vpnClassBox");
        runTask(box->put(std::string("round"), std::to_string(round)));
        box.reset();
        EXPECT_EQ(valueInFile("vpnClassBox", std::string("round")), "text:" + std::to_string(round));
    }
}

TEST_F(BoxTest, AddNumbersFromZeroAgainAfterAClear) {
    auto box = open("vpnClassBox");
    runTask(box->add(std::string("a")));
    runTask(box->add(std::string("b")));
    runTask(box->clear());
    // After the clear, add starts again at key 0 instead of continuing at 2.
    EXPECT_EQ(runTask(box->add(std::string("c"))), 0u);
}

} // namespace
