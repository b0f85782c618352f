#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/Classes.h"

namespace {

// A scoped value is given back however the scope is left: at its end, by a
// return or by an exception.
TEST(TScopedValue, GivesTheOldValueBackHoweverTheScopeIsLeft) {
  int Variable = 1;
  auto Returning = [&] {
    TScopedValue<int> Scoped(Variable, 2);
    EXPECT_EQ(Variable, 2);
    return Variable;
  };
  EXPECT_EQ(Returning(), 2);
  EXPECT_EQ(Variable, 1);
  EXPECT_THROW(
      {
        TScopedValue<int> Scoped(Variable, 3);
        throw std::runtime_error("left early");
      },
      std::runtime_error);
  EXPECT_EQ(Variable, 1);
}

} // namespace
