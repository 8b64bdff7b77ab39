// The problems of a conversion as its reports list them: the first MaxProblemsListed, each
// in the words of the report, and then how many more there are. The converter's tool and the
// web page's conversions list them alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Problems listed before the rest are only counted: a file in another encoding would
// otherwise bury the report in one line per character.
constexpr size_t MaxProblemsListed = 100;

// "N more WHAT (M in all)" for the `count` problems of a list, MaxProblemsListed of them
// listed; "" when none is left out.
std::string MoreProblemsLine(size_t count, std::string_view what);

// Gives each of the first MaxProblemsListed of `problems` to `list`, in their order, and
// then the line that counts the rest, "" when none is left (MoreProblemsLine).
template <typename Problem, typename List>
std::string ListProblems(const std::vector<Problem>& problems, std::string_view what, List list) {
  for (size_t k = 0; k < problems.size() && k < MaxProblemsListed; ++k) list(problems[k]);
  return MoreProblemsLine(problems.size(), what);
}
