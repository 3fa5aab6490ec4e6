// The group table lives as long as the process, so every test starts from a fresh one: the suites then
// pass in any order and in one process, as under CTest where each test has its own.

#include <gtest/gtest.h>

#include "tests/plugin/ExchangeDataProbe.h"

namespace
{

class FreshGroupTable : public testing::EmptyTestEventListener
{
  void OnTestStart(const testing::TestInfo&) override { ExchangeDataProbe::ResetTable(); }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshGroupTable);
  return true;
}();

} // namespace
