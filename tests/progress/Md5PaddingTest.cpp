#include <gtest/gtest.h>

#include <string>

#include "game/progress/Md5.h"

namespace {

// The padding is where a hand-written digest goes wrong: lengths around one and two
// blocks (55/56 bytes is where the length field stops fitting in the last block).
TEST(Md5Padding, LengthsAroundBlockEdges) {
    struct Case {
        std::size_t length;
        const char* digest;
    };
    const Case cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Md5Padding, EveryByteValue) {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(md5Hex(bytes), "e6899eaaf06fd702f3ed3f988eb19362");
}

}  // namespace
