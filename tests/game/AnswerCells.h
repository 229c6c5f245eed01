// Answer cells as both the game's own tests and its program tests use them.
#pragma once

#include <set>
#include <utility>
#include <vector>

namespace aha::test {

// A cell beside one of `answers` (cell = 10 row + column + 1) that is none of them; 0 if none.
inline int neighbourOf(const std::vector<int>& answers) {
    const std::set<int> taken(answers.begin(), answers.end());
    for (int cell : answers) {
        const int row = (cell - 1) / 10;
        const int column = (cell - 1) % 10;
        for (const auto& [dr, dc] :
             {std::pair{0, -1}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{1, 0}}) {
            const int r = row + dr;
            const int c = column + dc;
            if (r >= 0 && r < 10 && c >= 0 && c < 10 && !taken.count(10 * r + c + 1)) {
                return 10 * r + c + 1;
            }
        }
    }
    return 0;
}

}  // namespace aha::test
