// The box file on disk: frame layout, reopening, damaged tails, undecodable frames, leftovers of an
// interrupted compaction, compaction, the lock against other processes and failed writes.
#include "box_bytes.h"
#include "store/box_error.h"
#include "store/box_file.h"
#include "store/crc32.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"
#include "store_test_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace fs = std::filesystem;
using namespace zelvan::store;
using namespace storetest;
using Snapshot = std::map<std::string, std::string>;

namespace {

// Only the id and the ping vary between test servers. The other fields are fixed, as the expected
// texts below spell out.
zelvan::VPNClass server(std::string id, std::optional<std::int64_t> ping) {
    return zelvan::VPNClass{id,   "Frankfurt 1", "https://img/de.png", "Germany", "fast", "vless://u@h:443",
                            ping, "mci"};
}

// A removal is written instead as a FrameEntry whose value is nullopt.
FrameEntry set(BoxKey key, BoxValue value) {
    return FrameEntry{std::move(key), std::move(value)};
}

class BoxFileTest : public ::testing::Test {
protected:
    // The adapter is registered before any opening, so frames that hold server records can be
    // encoded and decoded.
    BoxFileTest() { registry->registerAdapter(std::make_shared<VPNClassAdapter>()); }

    OpenedBox open(const std::string& name = "data") { return BoxFile::open(folder.path(), name, registry); }
    fs::path boxPath(const std::string& stem = "data") const { return folder.path() / (stem + ".hive"); }
    Snapshot reopened() { return snapshot(open().values); }

    /// Frames in the file, as the keys they carry, in file order.
    std::vector<std::string> keysInFile() {
        // It reads the raw file and lists every frame, superseded ones included, so it shows what
        // compaction or truncation physically left behind.
        const Bytes bytes = readFile(boxPath());
        std::vector<std::string> keys;
        readFrames(bytes, *registry, [&](DecodedFrame&& frame) { keys.push_back(describeKey(frame.entry.key)); });
        return keys;
    }

    TempFolder folder;
    std::shared_ptr<AdapterRegistry> registry = std::make_shared<AdapterRegistry>();
};

TEST(Crc32, MatchesTheIeeeCheckValue) {
    const std::string check = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for "123456789". An empty input gives 0.
    EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
}

TEST_F(BoxFileTest, FramesHaveTheStoredLayout) {
    struct Case {
        const char* name;
        FrameEntry entry;
        Bytes content;
    };
    // In the first case, 1, 1, 'a' is the text key, 3 is the flag's value kind and the final 1 is
    // true. Null is just value kind 0, and a removal has no value bytes at all.
    const Case cases[] = {
        {"flag under a text key", set(std::string("a"), true), {1, 1, 'a', 3, 1}},
        {"text", set(std::string("days"), std::string("30")), concat({textKey("days"), textValue("30")})},
        {"integer under an integer key", set(7u, std::int64_t(5)), concat({integerKey(7), integerValue(5.0)})},
        {"null", set(std::string("n"), std::monostate{}), {1, 1, 'n', 0}},
        {"removal has no value", FrameEntry{std::string("a"), std::nullopt}, {1, 1, 'a'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeFrame(c.entry, *registry), frameOf(c.content)) << c.name;
}

TEST_F(BoxFileTest, ReopeningGivesTheLastValueOfEveryKey) {
    {
        auto box = open();
        const FrameEntry first[] = {set(std::string("username"), std::string("ali")),
                                    set(std::string("isLogin"), true), set(std::string("gone"), std::int64_t(1))};
        box.file->append(first);
        const FrameEntry second[] = {
            set(std::string("username"), std::string("reza")), FrameEntry{std::string("gone"), std::nullopt},
            set(0u, BoxRecord{0, server("7", std::nullopt)}), set(1u, BoxRecord{0, server("8", -1)}),
            set(std::string("n"), std::monostate{})};
        box.file->append(second);
    }
    // "gone" is absent because its removal came after its value. Integer keys show bare and text
    // keys show quoted.
    const Snapshot expected = {
        {"0", "server:7|Frankfurt 1|https://img/de.png|Germany|fast|vless://u@h:443|none|mci"},
        {"1", "server:8|Frankfurt 1|https://img/de.png|Germany|fast|vless://u@h:443|-1|mci"},
        {"\"isLogin\"", "bool:1"},
        {"\"n\"", "null"},
        {"\"username\"", "text:reza"},
    };
    EXPECT_EQ(reopened(), expected);
}

TEST_F(BoxFileTest, AnEmptyOrMissingBoxFileOpensEmpty) {
    EXPECT_TRUE(open().values.empty());
    EXPECT_TRUE(fs::exists(boxPath()));
    EXPECT_EQ(fs::file_size(boxPath()), 0u);
    EXPECT_TRUE(open("appBox").values.empty());
    // The box name "appBox" is stored as appbox.hive.
    EXPECT_TRUE(fs::exists(boxPath("appbox"))) << "file names use the box name in lower case";
}

TEST_F(BoxFileTest, ALastFrameCutAtAnyByteIsDroppedAndTheFileCutBack) {
    std::uint64_t lastFrameStart = 0;
    {
        auto box = open();
        const FrameEntry a[] = {set(std::string("a"), std::string("first"))};
        const FrameEntry b[] = {set(std::string("b"), true)};
        const FrameEntry c[] = {set(std::string("c"), std::string("the last one"))};
        box.file->append(a);
        box.file->append(b);
        // The size before c is appended is where c's frame starts.
        lastFrameStart = box.file->fileSize();
        box.file->append(c);
    }
    const Bytes whole = readFile(boxPath());
    // Every cut from one byte into c up to one byte short of its end is tried. Each one should
    // drop c only.
    for (std::size_t cut = lastFrameStart + 1; cut < whole.size(); ++cut) {
        writeFile(boxPath(), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut)));
        {
            auto box = open();
            EXPECT_EQ(snapshot(box.values), (Snapshot{{"\"a\"", "text:first"}, {"\"b\"", "bool:1"}}))
                << "cut at " << cut;
            // cutBytes is the number of bytes dropped, which here is the part of c that was left.
            EXPECT_EQ(box.cutBytes, cut - lastFrameStart);
            EXPECT_EQ(fs::file_size(boxPath()), lastFrameStart) << "cut at " << cut;
            // Later writes continue from the last whole frame.
            const FrameEntry d[] = {set(std::string("d"), false)};
            box.file->append(d);
        }
        // d directly follows b, so the append went to the truncated end rather than after the
        // stale bytes.
        EXPECT_EQ(keysInFile(), (std::vector<std::string>{"\"a\"", "\"b\"", "\"d\""})) << "cut at " << cut;
    }
}

TEST_F(BoxFileTest, DamageStopsReadingAtTheDamagedFrame) {
    const Bytes a = frameOf(concat({textKey("a"), textValue("1")}));
    const Bytes b = frameOf(concat({textKey("b"), textValue("2")}));
    const Bytes c = frameOf(concat({textKey("c"), textValue("3")}));
    const Bytes intact = concat({a, b, c});
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        Snapshot survivors;
        std::size_t size;
    };
    // A damaged frame and everything after it are dropped, and the file is cut back to where that
    // frame began.
    const Case cases[] = {
        {"flipped checksum byte",
         [&](Bytes& f) { f[a.size() + b.size() - 1] ^= 0x01; },
         {{"\"a\"", "text:1"}},
         a.size()},
        {"flipped value byte",
         [&](Bytes& f) { f[a.size() + b.size() - 5] ^= 0x40; },
         {{"\"a\"", "text:1"}},
         a.size()},
        {"length below 8", [&](Bytes& f) { f[a.size()] = 7; }, {{"\"a\"", "text:1"}}, a.size()},
        {"length past the end",
         [&](Bytes& f) { f[a.size() + b.size() + 3] = 0x7F; },
         {{"\"a\"", "text:1"}, {"\"b\"", "text:2"}},
         a.size() + b.size()},
        {"three stray bytes",
         [](Bytes& f) {
             // Three bytes are too few for a length field, so all three frames survive and only
             // the stray bytes are cut.
             f.insert(f.end(), {9, 9, 9});
         },
         {{"\"a\"", "text:1"}, {"\"b\"", "text:2"}, {"\"c\"", "text:3"}},
         intact.size()},
    };
    for (const Case& damage : cases) {
        Bytes damaged = intact;
        damage.damage(damaged);
        writeFile(boxPath(), damaged);
        EXPECT_EQ(reopened(), damage.survivors) << damage.name;
        EXPECT_EQ(fs::file_size(boxPath()), damage.size) << damage.name;
    }
}

TEST_F(BoxFileTest, AnUndecodableFrameWithAMatchingChecksumFailsTheOpeningAndChangesNothing) {
    const Bytes good = frameOf(concat({textKey("a"), textValue("1")}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Bytes content;
        BoxErrorKind kind;
    };
    // Each case carries a valid CRC, so the frame is not treated as damage. Opening must fail
    // rather than drop the frame.
    const Case cases[] = {
        {"unknown key kind", {2, 0, 0, 0, 0}, BoxErrorKind::Undecodable},
        {"unknown value kind", concat({textKey("k"), {2, 0, 0, 0, 0, 0, 0, 0, 0}}), BoxErrorKind::Undecodable},
        {"unregistered record kind", concat({textKey("k"), {33, 8}}), BoxErrorKind::Undecodable},
        {"integer that is not a number", concat({textKey("k"), integerValue(nan)}), BoxErrorKind::Undecodable},
        {"integer out of range", concat({textKey("k"), integerValue(1e300)}), BoxErrorKind::Undecodable},
        {"bytes after the value", concat({textKey("k"), {3, 1, 0xFF}}), BoxErrorKind::Undecodable},
        {"no key at all", {}, BoxErrorKind::NotEnoughBytes},
        {"key longer than the frame", {1, 5, 'a'}, BoxErrorKind::NotEnoughBytes},
        {"text longer than the frame", concat({textKey("k"), {4, 200, 0, 0, 0, 'x'}}),
         BoxErrorKind::NotEnoughBytes},
        {"server record without field 4", concat({integerKey(0), {32}, serverLayoutWithout(4)}),
         BoxErrorKind::TypeMismatch},
    };
    for (const Case& c : cases) {
        // A good frame comes first, so the failure must discard what was already read instead of
        // opening with "a".
        const Bytes file = concat({good, frameOf(c.content)});
        writeFile(boxPath(), file);
        try {
            open();
            ADD_FAILURE() << c.name << ": opened";
        } catch (const BoxError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find("Cannot open box \"data\""), std::string::npos) << c.name;
        }
        EXPECT_EQ(readFile(boxPath()), file) << c.name << ": the file must stay as it was";
        // Exit 4 means the probe got past the lock and failed on the same frame. Exit 3 would mean
        // this process still held the lock.
        EXPECT_EQ(runOpenProbe(folder.path(), "data"), 4) << c.name << ": the failed opening kept the lock";
    }
}

TEST_F(BoxFileTest, OpeningSettlesWhatAnInterruptedCompactionLeft) {
    const Bytes oldFrames = frameOf(concat({textKey("k"), textValue("old")}));
    const Bytes newFrames = frameOf(concat({textKey("k"), textValue("rewritten")}));
    struct Case {
        const char* name;
        bool boxFile;
        bool compactionFile;
        Snapshot expected;
    };
    // If both files exist, the rewrite is thrown away and the old box is kept. A lone .hivec is
    // taken as the box. In every case no .hivec remains and a .hive exists.
    const Case cases[] = {
        {"both: the rewrite was unfinished", true, true, {{"\"k\"", "text:old"}}},
        {"only the rewrite: its rename was missing", false, true, {{"\"k\"", "text:rewritten"}}},
        {"neither", false, false, {}},
    };
    for (const Case& c : cases) {
        // This removes the .hive left by the previous case's opening.
        fs::remove(boxPath());
        if (c.boxFile)
            writeFile(boxPath(), oldFrames);
        if (c.compactionFile)
            writeFile(folder.path() / "data.hivec", newFrames);
        EXPECT_EQ(reopened(), c.expected) << c.name;
        EXPECT_FALSE(fs::exists(folder.path() / "data.hivec")) << c.name;
        EXPECT_TRUE(fs::exists(boxPath())) << c.name;
    }
}

TEST_F(BoxFileTest, CompactionStartsPastSixtySupersededFramesAndFifteenHundredthsOfTheLiveKeys) {
    struct Case {
        std::size_t liveKeys;
        std::size_t rewrites;
        bool compacted;
    };
    // Both limits must be passed. With 35 keys, 15% is 5.25, so the 61st superseded frame triggers
    // compaction. With 1000 keys, 15% is 150, so 61 to 150 superseded frames do not, and 151 does.
    const Case cases[] = {{35, 60, false}, {35, 61, true}, {1000, 150, false}, {1000, 151, true}};
    for (const Case& c : cases) {
        fs::remove(boxPath());
        auto box = open();
        std::vector<FrameEntry> keys;
        for (std::size_t i = 0; i < c.liveKeys; ++i)
            keys.push_back(set(std::string("key") + std::to_string(i), std::int64_t(i)));
        box.file->append(keys);
        bool compactedAtSomePoint = false;
        for (std::size_t i = 0; i < c.rewrites; ++i) {
            const FrameEntry rewrite[] = {set(std::string("key0"), std::int64_t(1000 + i))};
            box.file->append(rewrite);
            // Each rewrite of key0 supersedes one earlier frame.
            compactedAtSomePoint |= box.file->compactIfDue();
        }
        EXPECT_EQ(compactedAtSomePoint, c.compacted) << c.liveKeys << " keys, " << c.rewrites << " rewrites";
        // Compaction, when it happens, is on the final rewrite, so exactly one frame per live key
        // remains.
        EXPECT_EQ(box.file->frameCount(), c.compacted ? c.liveKeys : c.liveKeys + c.rewrites);
    }
}

TEST_F(BoxFileTest, CompactionKeepsTheLiveFramesInFileOrder) {
    {
        auto box = open();
        std::vector<FrameEntry> keys;
        for (int i = 0; i < 5; ++i)
            keys.push_back(set(std::string(1, char('a' + i)), std::int64_t(i)));
        box.file->append(keys);
        const FrameEntry removal[] = {FrameEntry{std::string("e"), std::nullopt}};
        box.file->append(removal);
        // "d" and then "b" are rewritten last, so they close the file; the 59th rewrite makes 61 superseded
        // frames (58 rewrites, the removal and the removed frame).
        for (int i = 0; i < 59; ++i) {
            // Even i rewrite b and odd i rewrite d, so b ends at 158 from i = 58 and d at 157 from
            // i = 57.
            const FrameEntry rewrite[] = {set(std::string(i % 2 ? "d" : "b"), std::int64_t(100 + i))};
            box.file->append(rewrite);
            box.file->compactIfDue();
        }
        EXPECT_EQ(box.file->frameCount(), 4u);
    }
    // Each live key keeps its latest frame at that frame's place in the file. a and c keep their
    // first frames, then d and then b follow.
    EXPECT_EQ(keysInFile(), (std::vector<std::string>{"\"a\"", "\"c\"", "\"d\"", "\"b\""}));
    EXPECT_EQ(reopened(),
              (Snapshot{{"\"a\"", "int:0"}, {"\"b\"", "int:158"}, {"\"c\"", "int:2"}, {"\"d\"", "int:157"}}));
    EXPECT_FALSE(fs::exists(folder.path() / "data.hivec"));
}

TEST_F(BoxFileTest, ClearingCutsTheFileToNothing) {
    {
        auto box = open();
        const FrameEntry two[] = {set(0u, std::string("x")), set(1u, std::string("y"))};
        box.file->append(two);
        // Keys 0 and 1 are gone after reopening, and the file stays writable after the clear.
        box.file->clear();
        EXPECT_EQ(fs::file_size(boxPath()), 0u);
        const FrameEntry one[] = {set(0u, std::string("z"))};
        box.file->append(one);
    }
    EXPECT_EQ(reopened(), (Snapshot{{"0", "text:z"}}));
}

TEST_F(BoxFileTest, AnotherProcessCannotOpenTheBoxWhileItIsOpen) {
    {
        auto box = open();
        // Exit 3 is the probe's status for a box that is locked by another process.
        EXPECT_EQ(runOpenProbe(folder.path(), "data"), 3);
        EXPECT_EQ(runOpenProbe(folder.path(), "appBox"), 0) << "boxes lock one by one";
        EXPECT_THROW(open(), BoxError) << "a second opener inside this process is refused as well";
    }
    // Destroying the OpenedBox released the lock.
    EXPECT_EQ(runOpenProbe(folder.path(), "data"), 0);
}

TEST_F(BoxFileTest, AFailedAppendLeavesTheFileAsItWasAndTheNextOneStartsAtTheOldEnd) {
#ifdef _WIN32
    GTEST_SKIP() << "A write is made to fail part-way through a per-process file size limit, which only POSIX "
                    "systems have.";
#else
    {
        auto box = open();
        const FrameEntry a[] = {set(std::string("a"), std::string("kept"))};
        box.file->append(a);
        const auto end = box.file->fileSize();
        {
            // Only 10 more bytes are allowed. The frame with 200 x's is far larger, so the write
            // fails part-way.
            FileSizeLimit limit(end + 10);
            const FrameEntry big[] = {set(std::string("b"), std::string(200, 'x'))};
            EXPECT_THROW(box.file->append(big), BoxError);
            // The partial frame is cut off again, and the frame count still covers only a.
            EXPECT_EQ(fs::file_size(boxPath()), end);
            EXPECT_EQ(box.file->frameCount(), 1u);
        }
        const FrameEntry c[] = {set(std::string("c"), true)};
        // With the limit lifted, c is placed right after a. Reopening shows no trace of the failed
        // frame.
        box.file->append(c);
    }
    EXPECT_EQ(reopened(), (Snapshot{{"\"a\"", "text:kept"}, {"\"c\"", "bool:1"}}));
#endif
}

} // namespace
