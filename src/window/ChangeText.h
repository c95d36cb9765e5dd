#pragma once

#include "save/FieldChanges.h"
#include "save/Links.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The texts that name what an edit changed and what is wrong with a save's
// lists, in UTF-8.
namespace velmar::window {

// What differs between two images of a save, one line a record, with the
// window's labels and names: "曹操: 武力 66→99, 所在城池 许昌→洛阳",
// "洛阳: 金钱 7000→9000", "内政物品置满: 刘备".
std::vector<std::string> ChangeLines(const SaveDiff& diff);

// One problem of the save's lists, naming the generals, cities and rulers.
std::string ProblemText(const LinkProblem& problem, std::span<const std::uint8_t> bytes);

// At most `most` lines, and a last one that says how many more there are.
std::string ListedLines(const std::vector<std::string>& lines, int most = 15);

} // namespace velmar::window
