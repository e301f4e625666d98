// A random source that hands out fixed values, for tests of the shaker.
#pragma once

#include <cstddef>
#include <vector>

#include "composer/core/editing/random_shaker.h"

namespace composer::core::testing {

class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<double> v = {}, double after = 0.0) : values(std::move(v)), rest(after) {}
  void Reseed() override { ++reseeds; }
  double Next() override {
    ++drawn;
    return next < values.size() ? values[next++] : rest;
  }
  // The value whose integer part of r x n is k.
  static double Pick(int k, int n) { return (k + 0.5) / n; }

  std::vector<double> values;
  std::size_t next = 0;
  double rest;
  int reseeds = 0;
  int drawn = 0;
};

}  // namespace composer::core::testing
