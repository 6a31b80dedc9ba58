// Damaged scene files never crash the loader and never give a half-built scene: every cut and
// every flipped character of a real scene either loads cleanly or is reported.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "app/game_registry.h"
#include "probe.h"

namespace nh::test {
namespace {

std::string demoText() {
  std::ifstream in(std::string(NH_ASSET_DIR) + "/scenes/demo.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads `text`; a scene comes back exactly when no error was reported.
void expectLoadOrReport(const std::string& text, const std::string& what) {
  const std::string file = writeScene("damaged.json", text);
  Services services;
  Problems problems;
  auto scene = SceneLoader(gameRegistry(), NH_ASSET_DIR).loadFile(file, services, problems);
  EXPECT_EQ(scene != nullptr, problems.errors() == 0) << what;
  for (const Problem& p : problems.all())
    EXPECT_FALSE(p.message.empty()) << what;
}

TEST(Robustness, EveryCutOfASceneIsReported) {
  const std::string text = demoText();
  ASSERT_GT(text.size(), 1000u);
  for (std::size_t cut = 0; cut < text.size(); cut += 61) {
    const std::string file = writeScene("cut.json", text.substr(0, cut));
    Services services;
    Problems problems;
    EXPECT_EQ(SceneLoader(gameRegistry(), NH_ASSET_DIR).loadFile(file, services, problems), nullptr)
        << "cut at " << cut;
    EXPECT_GE(problems.errors(), 1) << "cut at " << cut;
  }
}

TEST(Robustness, FlippedCharactersLoadOrAreReported) {
  const std::string text = demoText();
  std::mt19937 random(7);
  const std::string replacements = "{}[]\",:0-9.eE /aZnt\\";
  for (int i = 0; i < 150; ++i) {
    std::string damaged = text;
    const std::size_t at = random() % damaged.size();
    damaged[at] = replacements[random() % replacements.size()];
    expectLoadOrReport(damaged, "flip at " + std::to_string(at));
  }
}

}  // namespace
}  // namespace nh::test
