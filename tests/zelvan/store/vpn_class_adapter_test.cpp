// The server record and its stored layout.
#include "box_bytes.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/box_error.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <gtest/gtest.h>

using namespace zelvan::store;
using namespace storetest;
using zelvan::VPNClass;

namespace {

// Exercises VPNClassAdapter on raw layouts. written encodes a record through a BinaryWriter, and
// read decodes one through a BinaryReader. Both share a registry that knows the adapter, so nested
// record values resolve.
class VPNClassAdapterTest : public ::testing::Test {
protected:
    VPNClassAdapterTest() { registry.registerAdapter(std::make_shared<VPNClassAdapter>()); }

    Bytes written(const VPNClass& record) {
        BinaryWriter writer(registry);
        adapter.write(writer, record);
        return writer.bytes();
    }
    VPNClass read(const Bytes& layout) {
        BinaryReader reader(layout, registry);
        return adapter.read(reader);
    }
    // Writes a record, reads it back and describes it in the same text form that the pref tests
    // compare.
    std::string roundTrip(const VPNClass& record) { return describe(BoxRecord{0, read(written(record))}); }

    AdapterRegistry registry;
    VPNClassAdapter adapter;
};

// Only the delay varies between samples. kSampleTexts is the description of the other fields up to
// the delay.
VPNClass sample(std::optional<std::int64_t> ping) {
    return VPNClass{"12", "آلمان ۱", "https://x/de.png", "Germany", "title", "vless://id@host:443?type=ws",
                    ping, "mci"};
}

const std::string kSampleTexts = "12|آلمان ۱|https://x/de.png|Germany|title|vless://id@host:443?type=ws|";

TEST_F(VPNClassAdapterTest, WritesEightFieldsInIndexOrderAndReadsThemBack) {
    const Bytes layout = written(sample(std::nullopt));
    ASSERT_FALSE(layout.empty());
    // The first byte is the field count, eight.
    EXPECT_EQ(layout[0], 8);
    // Walk the layout: index byte, then kind byte; texts everywhere but the delay.
    BinaryReader reader(layout, registry);
    // Skips the count byte that was already checked.
    reader.readByte();
    for (std::uint8_t index = 0; index < 8; ++index) {
        EXPECT_EQ(reader.readByte(), index);
        const BoxValue value = reader.readValue();
        // Index 6 is the delay. The remaining seven fields are texts.
        if (index == 6)
            EXPECT_TRUE(std::holds_alternative<std::monostate>(value)) << "no delay is stored as null";
        else
            EXPECT_TRUE(std::holds_alternative<std::string>(value)) << "field " << int(index);
    }
    // Nothing follows the eighth field.
    EXPECT_EQ(reader.remaining(), 0u);

    struct Case {
        std::optional<std::int64_t> ping;
        const char* shown;
    };
    // A missing delay describes as "none", while -1 and 0 come back as numbers distinct from it.
    for (const Case& c : {Case{std::nullopt, "none"}, Case{-1, "-1"}, Case{40, "40"}, Case{0, "0"}})
        EXPECT_EQ(roundTrip(sample(c.ping)), "server:" + kSampleTexts + c.shown + "|mci");
}

TEST_F(VPNClassAdapterTest, ReadsFieldsInAnyOrderAndSkipsUnknownIndices) {
    // The count is ten: indices 7, 8, 5, 6, 4, 0, 3, 2, 1, 0. Index 8 is unknown and is skipped.
    // Index 0 appears twice, and "12" replaces "stale". The delay is written as 40.9 and reads as
    // 40.
    const Bytes layout = concat({{10},
                                 {7},
                                 textValue("mci"),
                                 {8},
                                 textValue("from a newer client"),
                                 {5},
                                 textValue("vless://id@host:443?type=ws"),
                                 {6},
                                 integerValue(40.9),
                                 {4},
                                 textValue("title"),
                                 {0},
                                 textValue("stale"),
                                 {3},
                                 textValue("Germany"),
                                 {2},
                                 textValue("https://x/de.png"),
                                 {1},
                                 textValue("آلمان ۱"),
                                 {0},
                                 textValue("12")});
    EXPECT_EQ(describe(BoxRecord{0, read(layout)}), "server:" + kSampleTexts + "40|mci")
        << "a later index wins and the delay is truncated";
}

TEST_F(VPNClassAdapterTest, FieldsOfTheWrongKindOrMissingTextsAreTypeErrors) {
    const auto withField = [](std::uint8_t index, const Bytes& value) {
        // Builds a full eight-field layout in which only the field at index carries the given
        // value. The others hold the text "t", except index 6, which holds the null byte 0.
        Bytes layout{8};
        for (std::uint8_t i = 0; i < 8; ++i)
            layout = concat({layout, {i}, i == index ? value : (i == 6 ? Bytes{0} : textValue("t"))});
        return layout;
    };
    struct Case {
        const char* name;
        Bytes layout;
    };
    const Case cases[] = {
        {"delay as text", withField(6, textValue("40"))},
        {"name as integer", withField(1, integerValue(3))},
        {"link as null", withField(5, {0})},
        {"title missing", serverLayoutWithout(4)},
    };
    for (const Case& c : cases) {
        try {
            read(c.layout);
            ADD_FAILURE() << c.name << ": read";
        } catch (const BoxError& error) {
            // Each case must fail with the TypeMismatch kind, not just any BoxError. A null link
            // fails even though a null delay is allowed.
            EXPECT_EQ(error.kind(), BoxErrorKind::TypeMismatch) << c.name << ": " << error.what();
        }
    }
}

// Uses a delay of -1 so that its integer bytes are part of every prefix. Each cut, from zero bytes
// up to one byte short, must fail with the same message.
TEST_F(VPNClassAdapterTest, EveryShortenedLayoutFailsWithNotEnoughBytes) {
    const Bytes layout = written(sample(-1));
    for (std::size_t length = 0; length < layout.size(); ++length) {
        try {
            read(Bytes(layout.begin(), layout.begin() + std::ptrdiff_t(length)));
            ADD_FAILURE() << "read " << length << " bytes";
        } catch (const BoxError& error) {
            EXPECT_STREQ(error.what(), "Not enough bytes available.") << length << " bytes";
        }
    }
}

TEST_F(VPNClassAdapterTest, DeeplyNestedRecordsFailInsteadOfExhaustingTheStack) {
    // Builds 100000 levels of a record whose only field, index 0, opens another record. A leading
    // 32 makes the whole layout one value, and reading it must throw BoxError.
    Bytes layout;
    for (int depth = 0; depth < 100000; ++depth)
        layout.insert(layout.end(), {1, 0, 32}); // one field, index 0, a record again
    layout.insert(layout.begin(), 32);
    BinaryReader reader(layout, registry);
    EXPECT_THROW(reader.readValue(), BoxError);
}

// copyWith returns a changed copy and leaves the original's delay at 40.
TEST(VPNClass, CopyWithChangesOnlyTheDelayOfTheCopy) {
    const VPNClass original = sample(40);
    const VPNClass copy = original.copyWith(-1);
    EXPECT_EQ(original.ping, 40);
    EXPECT_EQ(copy.ping, -1);
    EXPECT_EQ(describe(BoxRecord{0, copy}), "server:" + kSampleTexts + "-1|mci");
}

} // namespace
