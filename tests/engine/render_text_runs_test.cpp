// Texts mixing Chinese and Latin characters are cut into runs for the fallback face.
#include <gtest/gtest.h>

#include "engine/platform/sdl/SdlTextRuns.h"

TEST(TextRuns, ChineseCharactersGoToTheFallbackFace) {
    using engine::sdltext::splitRuns;
    EXPECT_FALSE(engine::sdltext::needsFallback("Redeem $12.34 é €"));
    EXPECT_TRUE(engine::sdltext::needsFallback("兑 换"));
    const auto runs = splitRuns("你需要 200.00 USD 才能提取.", true);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], std::make_pair(std::string("你需要"), true));
    EXPECT_EQ(runs[1], std::make_pair(std::string(" 200.00 USD "), false));
    EXPECT_EQ(runs[2], std::make_pair(std::string("才能提取"), true));
    EXPECT_EQ(runs[3], std::make_pair(std::string("."), false));
    // Without a usable fallback everything stays in one regular run.
    ASSERT_EQ(splitRuns("你好 ab", false).size(), 1u);
    EXPECT_FALSE(splitRuns("你好 ab", false)[0].second);
}
