// Every shared scenario, run against the library linked into this test.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenarios/scenarios.h"
#include "support/files.h"

// Scenarios show as their names in test output.
void PrintTo(const vandrix_scenario &scenario, std::ostream *out) { *out << scenario.name; }

namespace vandrix::test {
namespace {

const vandrix_api Library = {Create,         Open,          Save,       WritePage, WriteText,  WriteRect,
                             WriteHorizLine, WriteVertLine, WriteImage, WriteWMF,  GetColorID, getrgbcolorid,
                             SetOutputFormat, SetTextEncoding, SetPageSize, WriteTextRun, WriteLinkRun,
                             SetDocumentInfo};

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

// The scenarios that the bindings' runners take from the data file are these
// ones: the same names, documents and exit codes, in the same order (the
// native suite runs the data file too, through tests/bindings/runner.c, to
// the same documents).
TEST(ScenarioData, NamesTheScenariosOfTheCSuite) {
  std::ifstream script(VANDRIX_SCENARIO_SCRIPT);
  ASSERT_TRUE(script.is_open()) << VANDRIX_SCENARIO_SCRIPT;
  std::string line, in_data, in_c;
  while (std::getline(script, line))
    if (line.rfind("scenario ", 0) == 0) in_data += line.substr(9) + "\n";
  for (size_t i = 0; i < vandrix_scenario_count; ++i) {
    const vandrix_scenario &s = vandrix_scenarios[i];
    in_c += std::string(s.name) + " " + s.document + " " + std::to_string(s.exit_code) + "\n";
  }
  EXPECT_EQ(in_data, in_c);
}

// Scenario names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Shared, Scenario,
                         ::testing::ValuesIn(vandrix_scenarios, vandrix_scenarios + vandrix_scenario_count),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrix::test
