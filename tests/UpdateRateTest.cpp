// The update-rate clamp: which texts are numbers, and what an out-of-range number becomes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/UpdateRate.h"

namespace pelmora {
namespace {

struct ClampCase {
    const char* text;
    std::optional<std::string> replacement;
};

class ClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, ClampsOnlyNumbersOutOfRange) {
    EXPECT_EQ(ClampedUpdateRate(GetParam().text), GetParam().replacement)
        << "text: '" << GetParam().text << "'";
}

INSTANTIATE_TEST_SUITE_P(Texts, ClampTest,
                         testing::Values(
                             // Out of range: only the whole part is tested, floor(-0.5) is -1.
                             ClampCase{"150", "100"}, ClampCase{"101", "100"},
                             ClampCase{"1e3", "100"}, ClampCase{"-7", "0"}, ClampCase{"-.5", "0"},
                             ClampCase{"-1", "0"}, ClampCase{"+200", "100"},
                             ClampCase{"1E400", "100"}, ClampCase{"-1e400", "0"},
                             // In range, kept as typed, fraction and all.
                             ClampCase{"100", std::nullopt}, ClampCase{"0", std::nullopt},
                             ClampCase{"55", std::nullopt}, ClampCase{".5", std::nullopt},
                             ClampCase{"100.7", std::nullopt}, ClampCase{"050", std::nullopt},
                             ClampCase{"-0", std::nullopt}, ClampCase{"1e-400", std::nullopt},
                             // No plain decimal number: left as typed, with no clamp.
                             ClampCase{"", std::nullopt}, ClampCase{"-", std::nullopt},
                             ClampCase{".", std::nullopt}, ClampCase{"abc", std::nullopt},
                             ClampCase{"1e", std::nullopt}, ClampCase{" 500", std::nullopt},
                             ClampCase{"500 ", std::nullopt}, ClampCase{"inf", std::nullopt},
                             ClampCase{"nan", std::nullopt}, ClampCase{"0x1p9", std::nullopt},
                             ClampCase{"1,5e3", std::nullopt}, ClampCase{"+-5", std::nullopt}));

TEST(ParseDecimalTest, ReadsInTheCLocaleWhateverTheUserLocale) {
    EXPECT_EQ(ParseDecimal("2.5"), 2.5);
    EXPECT_EQ(ParseDecimal("2,5"), std::nullopt);
    EXPECT_EQ(ParseDecimal("-1.25e1"), -12.5);
}

}  // namespace
}  // namespace pelmora
