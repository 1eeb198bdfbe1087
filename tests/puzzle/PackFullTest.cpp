// Every shipped level has exactly one solution and no 2x2 block (label "pack").
#include <atomic>
#include <mutex>
#include <thread>

#include "tests/puzzle/PackCheck.h"

namespace {

TEST(PackFull, EveryLevelHasExactlyOneSolution) {
  std::vector<std::string> problems(puzzle::kLevelCount);
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  levelgen::parallelFor(puzzle::kLevelCount, int(threads),
                        [&](int i) { problems[size_t(i)] = packcheck::problemOf(i, true); });
  int broken = 0;
  for (const std::string& p : problems)
    if (!p.empty()) {
      ++broken;
      ADD_FAILURE() << p;
    }
  EXPECT_EQ(broken, 0);
}

}  // namespace
