// Every shared scenario, run against the library linked into this test.
#include <gtest/gtest.h>

#include "scenarios/scenarios.h"
#include "support/files.h"

// Scenarios show as their names in test output.
void PrintTo(const vandrix_scenario &scenario, std::ostream *out) { *out << scenario.name; }

namespace vandrix::test {
namespace {

// Filled by position, so the order must match the fields of vandrix_api; WriteHorizLine and
// WriteVertLine share a signature, and swapping them would still compile.
const vandrix_api Library = {Create,         Open,          Save,       WritePage, WriteText,  WriteRect,
                             WriteHorizLine, WriteVertLine, WriteImage, WriteWMF,  GetColorID, getrgbcolorid,
                             SetOutputFormat};

class Scenario : public ::testing::TestWithParam<vandrix_scenario> {};

TEST_P(Scenario, WritesTheExpectedDocument) {
  const vandrix_scenario &scenario = GetParam();
  ScratchDirectory dir;
  if (scenario.exit_code == 0) {
    const char *problem = scenario.run(&Library);
    // The message is streamed only on failure, when problem is not null.
    EXPECT_EQ(problem, nullptr) << problem;
  } else {
    // The child's files stay on disk for the checks below. The "+" repeats the space before it, so
    // code 2 may be padded. A run that returns fails here.
    EXPECT_EXIT(scenario.run(&Library), ::testing::ExitedWithCode(scenario.exit_code),
                "^Error: Runtime error +" + std::to_string(scenario.exit_code) + " at [0-9A-F]{8}\n$");
  }
  EXPECT_TRUE(SameAsExpected(ReadFile(dir.path() / scenario.document), std::string(scenario.name) + ".rtf"));
  EXPECT_EQ(ScratchFilesIn(dir.path()), "");
}

// Scenario names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Shared, Scenario,
                         ::testing::ValuesIn(vandrix_scenarios, vandrix_scenarios + vandrix_scenario_count),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
