/*
 * Tests how ad settings are read from a JSON file and the environment, and how they shape the
 * simulated service's replies. The loading tests name or write a file, pass a made-up environment
 * and inspect both the returned settings and the list of problems. The others check game
 * identifiers and the reply rule directly.
 */
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/ads/ad_config.h"
#include "support/temp_path.h"

namespace nh::ads {
namespace {

// The stream is a temporary, closed at the end of its statement, so the text is on disk before the
// caller loads it. Writing the same name again replaces the earlier text.
std::string writeConfig(const std::string& name, const std::string& text) {
  const std::string file = test::tempPath(name).string();
  std::ofstream(file) << text;
  return file;
}

// Keeps the machine's real variables out of the tests. The lambda owns the map, so the returned
// pointers last as long as it does; an unknown name gives null, as getenv would.
Environment envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(AdConfig, TheGameConfigurationHasAValidIdentifier) {
  std::vector<std::string> problems;
  const AdConfig c = loadAdConfig(std::string(NH_ASSET_DIR) + "/config.json", problems, envOf({}));
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(AdSimulation::validGameId(c.settings.gameId)) << c.settings.gameId;
  EXPECT_FALSE(c.settings.off);
  EXPECT_EQ(c.countdown, 5);
}

TEST(AdConfig, TheEnvironmentOverridesTheFile) {
  std::vector<std::string> problems;
  const std::string file = writeConfig("ads_env.json", R"({"ads": {"gameId": "1111111", "testMode": true}})");
  const AdConfig c = loadAdConfig(
      file, problems, envOf({{"NIGHTHOUSE_AD_GAME_ID", "2222222"}, {"NIGHTHOUSE_AD_TEST_MODE", "0"}}));
  EXPECT_EQ(c.settings.gameId, "2222222");
  EXPECT_FALSE(c.settings.testMode);
  EXPECT_TRUE(problems.empty());
}

// Each broken configuration says what is wrong, naming the key, and keeps the game playing.
TEST(AdConfig, ProblemsAreNamedAndDefaultsKept) {
  struct Case {
    const char* text;
    const char* said;
    // Whether ads end up off: here only the text cut short does that, while a bad value leaves
    // them on.
    bool off;
  };
  const Case cases[] = {
      {R"({"ads": {"gameId": "1234567", )", "; ads are off", true},
      {R"({"ads": {"gameId": "1234567", "failRate": {"load": 2}}})", "\"ads.failRate.load\" must be a number from 0 to 1", false},
      {R"({"ads": {"gameId": "1234567", "delay": {"open": 1}}})", "\"ads.delay.open\": unknown operation", false},
      {R"({"ads": {"gameId": "1234567", "countdown": -1}})", "\"ads.countdown\" must be 0 to 600 seconds", false},
      {R"({"ads": {"gameId": "1234567", "banner": "yes"}})", "\"ads.banner\" must be true or false", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const AdConfig config = loadAdConfig(writeConfig("ads_bad.json", c.text), problems, envOf({}));
    // An ASSERT, because the lines below index the first problem.
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.said), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("ads_bad.json"), std::string::npos) << problems[0];
    EXPECT_EQ(config.settings.off, c.off) << c.text;
    EXPECT_EQ(config.countdown, 5) << c.text;
  }
  std::vector<std::string> problems;
  // A file that does not exist turns ads off as well, and is reported.
  EXPECT_TRUE(loadAdConfig(test::tempPath("none.json").string(), problems, envOf({})).settings.off);
  EXPECT_NE(problems.at(0).find("cannot read"), std::string::npos);
}

TEST(AdConfig, IdentifiersAreSevenDecimalDigits) {
  for (const char* good : {"0000000", "4718203"}) EXPECT_TRUE(AdSimulation::validGameId(good)) << good;
  // The last entry is seven full-width digits, which do not count as decimal digits here.
  for (const char* bad : {"", "123456", "12345678", "12345a7", " 123456", "１２３４５６７"})
    EXPECT_FALSE(AdSimulation::validGameId(bad)) << bad;
}

TEST(AdConfig, TheWindowsRuleFailsAtItsRateAndWaitsItsDelay) {
  AdConfig c;
  // Both lists run in the order initialize, load, show, as the checks below rely on.
  c.failRate = {0, 0.25, 1};
  c.delay = {0.5, 1.5, 0};
  const ReplyRule rule = configuredRule(c, 7);
  int loadFails = 0;
  for (int i = 0; i < 4000; ++i) loadFails += rule(Op::Load, "video").fail;
  // With 4000 draws at 0.25 the standard deviation is about 0.007, so 0.03 leaves more than four
  // deviations of room.
  EXPECT_NEAR(loadFails / 4000.0, 0.25, 0.03);
  EXPECT_FALSE(rule(Op::Initialize, "").fail);
  EXPECT_TRUE(rule(Op::Show, "video").fail);
  EXPECT_EQ(rule(Op::Load, "video").seconds, 1.5);
  EXPECT_FALSE(rule(Op::Show, "video").completion.has_value());  // the player closes it
}

}  // namespace
}  // namespace nh::ads
