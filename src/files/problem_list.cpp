/*
 * Words the count of unlisted problems: 103 in all leave "3 more".
 */
#include "files/problem_list.h"

std::string MoreProblemsLine(size_t count, std::string_view what) {
  if (count <= MaxProblemsListed) return "";
  return std::to_string(count - MaxProblemsListed) + " more " + std::string(what) + " (" +
         std::to_string(count) + " in all)";
}
