// Output lines end with a lone "\n" also where the C runtime would write "\r\n" (Windows, under Wine in the
// cross build).
#include "line_ends.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

TEST(LineEnds, AStreamOpenedAsTextKeepsALoneLineFeed) {
    const auto path = std::filesystem::temp_directory_path() / "tallyvex-line-ends-test.txt";
    std::FILE* stream = std::fopen(path.string().c_str(), "w"); // text mode
    ASSERT_NE(stream, nullptr);
    std::fputs("uplink 1\n", stream);
    tallyvex::keepLineEndsAsWritten(stream);
    std::fputs("downlink 2\n", stream);
    std::fclose(stream);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(path);
#ifdef _WIN32
    EXPECT_EQ(bytes, "uplink 1\r\ndownlink 2\n") << "the first line shows that the stream did translate";
#else
    EXPECT_EQ(bytes, "uplink 1\ndownlink 2\n");
#endif
}
