#pragma once

#include "support/ByteDifference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmar::test {

// EXPECT_TRUE(SameBytes(expected, actual)): whole files, the first
// difference named by its field.
inline ::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& expected,
                                            const std::vector<std::uint8_t>& actual)
{
    const std::string difference = ByteDifference(expected, actual);
    if (difference.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference;
}

// After an edit was cut off: the file is whole before or whole after it,
// never a mix; on a mix, where it parts from each.
inline ::testing::AssertionResult BeforeOrAfter(const std::vector<std::uint8_t>& before,
                                                const std::vector<std::uint8_t>& after,
                                                const std::vector<std::uint8_t>& actual)
{
    if (actual == before || actual == after)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "neither as before nor as after the edit; from before: "
                                         << ByteDifference(before, actual)
                                         << "\nfrom after: " << ByteDifference(after, actual);
}

} // namespace velmar::test
