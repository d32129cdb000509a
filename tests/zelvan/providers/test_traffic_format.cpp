/*
 * Checks the traffic figures the providers show: formatBytes turns a byte count into text with a
 * binary unit, formatBytesBytes turns it into whole mebibytes, and formatDuration turns a span
 * into hours, minutes and seconds. Each table row runs through one parameterized test, so a new
 * case is one more row.
 */
#include "providers/traffic_format.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using zelvan::formatBytes;
using zelvan::formatBytesBytes;
using zelvan::formatDuration;

// One row of the byte table: the count, the exact text expected, and the whole megabytes, which
// are the count divided by 1,048,576 and rounded down (5,767,168 gives 5.5, so 5).
struct BytesCase {
    std::int64_t bytes;
    const char* text;
    std::int64_t megabytes;
    // Lets GoogleTest name a failing row by its count instead of dumping the struct's raw bytes.
    friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }
};

class ByteFormatting : public ::testing::TestWithParam<BytesCase> {};

// The unit follows the count while the figure keeps one decimal: 500,000 / 1024 = 488.28 gives
// "488.3 KB", and 1,048,575 stays in KB as "1024.0 KB" even though it rounds to 1024. Negative
// counts, down to the lowest int64, give "0 B" and 0.
TEST_P(ByteFormatting, TextAndWholeMegabytes) {
    const auto& c = GetParam();
    EXPECT_EQ(formatBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    EXPECT_EQ(formatBytesBytes(c.bytes), c.megabytes) << c.bytes;
}

// Every count gets a figure: below 1 MiB and from 1 GiB on included (those used to give "0 B" and 0).
INSTANTIATE_TEST_SUITE_P(
    Counts, ByteFormatting,
    ::testing::Values(BytesCase{std::numeric_limits<std::int64_t>::min(), "0 B", 0}, BytesCase{-5, "0 B", 0},
                      BytesCase{0, "0 B", 0}, BytesCase{1, "1 B", 0}, BytesCase{512, "512 B", 0},
                      BytesCase{1023, "1023 B", 0}, BytesCase{1024, "1.0 KB", 0}, BytesCase{1536, "1.5 KB", 0},
                      BytesCase{500'000, "488.3 KB", 0}, BytesCase{1'048'575, "1024.0 KB", 0},
                      BytesCase{1'048'576, "1.0 MB", 1}, BytesCase{5'242'880, "5.0 MB", 5},
                      BytesCase{5'767'168, "5.5 MB", 5}, BytesCase{1'073'741'823, "1024.0 MB", 1023},
                      BytesCase{1'073'741'824, "1.0 GB", 1024}, BytesCase{2'147'483'648, "2.0 GB", 2048},
                      BytesCase{1'099'511'627'776, "1.0 TB", 1'048'576},
                      BytesCase{std::numeric_limits<std::int64_t>::max(), "8.0 EB", 8'796'093'022'207}));

struct DurationCase {
    std::chrono::microseconds span;
    const char* text;
    friend void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.span.count() << " us"; }
};

class DurationFormatting : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationFormatting, HoursMinutesSeconds) {
    EXPECT_EQ(formatDuration(GetParam().span), GetParam().text);
}

// Seconds are cut, not rounded (59.9 s shows as 00:00:59), and hours do not wrap at a day, so 100
// h shows as 100:00:00; 3725 s splits as 1 h, 2 min and 5 s.
INSTANTIATE_TEST_SUITE_P(Spans, DurationFormatting,
                         ::testing::Values(DurationCase{0s, "00:00:00"}, DurationCase{3725s, "01:02:05"},
                                           DurationCase{59'900ms, "00:00:59"},
                                           DurationCase{9h + 59min + 59s, "09:59:59"},
                                           DurationCase{100h, "100:00:00"},
                                           DurationCase{1234h + 5s, "1234:00:05"}));

} // namespace
