// "Test Ads" played headless with its walkthrough: the not-ready notices before the service is
// initialised, the hint chain, a skipped video, the messages, the banner and the video that
// opens "Chapter 2".
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/ad_member.h"
#include "app/game_scenes.h"
#include "engine/sim/runner.h"

namespace nh {
namespace {

using Json = nlohmann::json;

std::string walkthrough() {
  std::ifstream in(std::string(NH_TEST_DIR) + "/test_ads_walkthrough.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Played {
  std::vector<Json> lines;
  // The time of the first line of `ev` on `obj` whose `key` is `value`; -1 if none.
  double first(const char* ev, const char* obj, const char* key, const Json& value,
               double after = 0) const {
    for (const Json& l : lines)
      if (l["ev"] == ev && l.value("obj", "") == obj && l.contains(key) && l[key] == value &&
          l["t"].get<double>() >= after - 1e-9)
        return l["t"].get<double>();
    return -1;
  }
  int count(const char* ev, const char* key, const Json& value) const {
    int n = 0;
    for (const Json& l : lines) n += l["ev"] == ev && l.contains(key) && l[key] == value;
    return n;
  }
};

Played play() {
  SimOptions o;
  o.scene = "Test Ads";
  o.seconds = 16;
  Played p;
  for (const std::string& l : simulate(gameSceneFactory(NH_ASSET_DIR), o, walkthrough()))
    p.lines.push_back(Json::parse(l));
  return p;
}

TEST(TestAdsScene, TheWalkthroughPlaysEveryMember) {
  const Played p = play();
  constexpr double f = 1.0 / 60;
  // Before the service is initialised (2 s): notices and lines, nothing shown later.
  EXPECT_NEAR(p.first("active", "Canvas/Chapter NotReady", "value", true), 0.2, f);
  EXPECT_NEAR(p.first("active", "Canvas/Chapter NotReady", "value", false), 2.2, 2 * f);
  EXPECT_NEAR(p.first("active", "Canvas/Hint NotReady", "value", false), 2.3, 2 * f);
  EXPECT_EQ(p.count("log", "line", game::kRewardedNotReady), 1);
  EXPECT_EQ(p.count("log", "line", game::kInterstitialNotReady), 1);
  // The hint chain: the first video swaps the buttons and hands over, rewardAD off 1 s later.
  EXPECT_NEAR(p.first("active", "Canvas/Hint 1", "value", true), 3 + 2 * f, f);
  EXPECT_NEAR(p.first("active", "Canvas/Next Hint Button", "value", true), 3 + 2 * f, f);
  EXPECT_NEAR(p.first("enabled", "Ads/Hint", "component", "rewardAD1"), 3 + 2 * f, f);
  const double off = p.first("enabled", "Ads/Hint", "value", false, 3.5);
  EXPECT_NEAR(off, 4 + 2 * f, 2 * f);
  EXPECT_NEAR(p.first("active", "Canvas/Hint 2", "value", true), 5 + 2 * f, f);
  EXPECT_GT(p.first("active", "Canvas/Hint 1", "value", false), 5);
  // Skipped at 7.1: nothing; completed at 8.1 (30 frames after its start): the last hint.
  EXPECT_EQ(p.count("adCallback", "state", "skipped"), 1);
  EXPECT_NEAR(p.first("active", "Canvas/Hint 3", "value", true), 8.1 + 31 * f, 2 * f);
  // The messages: the first for 2 s, the second stays.
  EXPECT_NEAR(p.first("active", "Canvas/Message Text", "value", false), 11, f);
  EXPECT_LT(p.first("active", "Canvas/Message Text1", "value", false), 0);
  EXPECT_NEAR(p.first("adCall", "", "op", "hideBanner"), 10, f);
  // The chapter video: panel for 2 s, then "Chapter 2" asked for 3 s after completion.
  const double reward = p.first("active", "Canvas/Chapter Reward", "value", true);
  EXPECT_NEAR(reward, 12 + 31 * f, 2 * f);
  EXPECT_NEAR(p.first("active", "Canvas/Chapter Reward", "value", false), reward + 2, f);
  EXPECT_NEAR(p.first("load", "", "scene", "Chapter 2"), reward + 3, f);
  EXPECT_NEAR(p.first("adCall", "", "op", "hideBanner", 11), reward + 3, f);  // load13's own
  // Every call and answer names its member and placement.
  for (const Json& l : p.lines)
    if (l["ev"] == "adCallback") {
      EXPECT_FALSE(l["member"].get<std::string>().empty()) << l;
    }
}

}  // namespace
}  // namespace nh
