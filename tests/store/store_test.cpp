// The persistent store: typed values with defaults, surviving a restart, a damaged file
// moved aside, and a file that is always whole however the writer dies.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/store/persistent_store.h"
#include "engine/user_text.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("nh_store_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return storeFile(dir_); }
  std::unique_ptr<PersistentStore> open() {
    return PersistentStore::open(file(), [this](const std::string& m) { warnings_.push_back(m); });
  }
  void write(const std::string& text) { std::ofstream(file()) << text; }

  fs::path dir_;
  std::vector<std::string> warnings_;
};

TEST_F(StoreTest, ValuesAreTypedAndMissingOrMistypedKeysGiveTheDefault) {
  PersistentStore s;
  s.setInt("Levels", 2);
  s.setFloat("volume", 0.25f);
  s.setString("name", "Anna");
  EXPECT_EQ(s.getInt("Levels"), 2);
  EXPECT_EQ(s.getFloat("volume"), 0.25f);
  EXPECT_EQ(s.getString("name"), "Anna");
  // Absent, or present with another type: the caller's default.
  EXPECT_EQ(s.getInt("difficulty", 1), 1);
  EXPECT_EQ(s.getInt("volume", 7), 7);
  EXPECT_EQ(s.getFloat("Levels", 0.5f), 0.5f);
  EXPECT_EQ(s.getString("Levels", "none"), "none");
  EXPECT_TRUE(s.hasKey("volume"));
  s.setString("Levels", "many");  // a key can change type
  EXPECT_EQ(s.getInt("Levels", -1), -1);
  s.deleteKey("Levels");
  EXPECT_FALSE(s.hasKey("Levels"));
}

TEST_F(StoreTest, SavedAndUnsavedValuesSurviveARestart) {
  {
    auto s = open();
    s->setInt("Levels", 1);
    s->setFloat("volume", 0.1f);
    s->setString("odd \"key\"\n", "line\nbreak");
    s->save();
    s->setInt("difficulty", 3);  // never saved: written when the game quits
  }
  auto s = open();
  EXPECT_EQ(s->getInt("Levels"), 1);
  EXPECT_EQ(s->getFloat("volume"), 0.1f);
  EXPECT_EQ(s->getString("odd \"key\"\n"), "line\nbreak");
  EXPECT_EQ(s->getInt("difficulty"), 3);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndTheGameStartsWithDefaults) {
  const std::string damaged[] = {
      "{\"nighthouse-store\": 1, \"values\": {\"Levels\": {\"int\": 2}",  // cut short
      "[1, 2, 3]",
      "{\"nighthouse-store\": 1, \"values\": {\"Levels\": {\"int\": \"two\"}}}",
      "",
  };
  int n = 0;
  for (const std::string& text : damaged) {
    write(text);
    warnings_.clear();
    auto s = open();
    EXPECT_FALSE(s->hasKey("Levels")) << text;
    ASSERT_EQ(warnings_.size(), 1u) << text;
    EXPECT_NE(warnings_[0].find("damaged"), std::string::npos) << warnings_[0];
    // Kept, not lost: the first as .corrupt, later ones numbered.
    const fs::path aside =
        file().string() + (n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n + 1));
    ASSERT_TRUE(fs::exists(aside)) << aside;
    std::ifstream in(aside);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), text);
    EXPECT_FALSE(fs::exists(file()));
    s->setInt("Levels", 1);
    s->save();
    EXPECT_EQ(open()->getInt("Levels"), 1);  // and the next start reads the new file quietly
    EXPECT_EQ(warnings_.size(), 1u);
    ++n;
  }
}

TEST_F(StoreTest, WhatIsWrongWithAFileIsSaidInTheGamesWords) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"nighthouse-store": 1, "values": {"a": {"int": 2})", "it is not valid JSON (at byte "},
      {R"([1, 2])", "it is not a Night House store (no \"nighthouse-store\" format version)"},
      {R"({"nighthouse-store": 1.5, "values": {}})", "its format version 1.5 is not a whole number"},
      {R"({"nighthouse-store": "1", "values": {}})", "its format version \"1\" is not a whole number"},
      {R"({"nighthouse-store": 2, "values": {}})", "it is format version 2; this game reads version 1"},
      {R"({"nighthouse-store": 1})", "it has no \"values\" object"},
      {R"({"nighthouse-store": 1, "values": {"a": 3}})",
       R"(the value "a" is not one of {"int": 1}, {"float": 1.5} or {"string": "a"})"},
      {R"({"nighthouse-store": 1, "values": {"a": {"int": "two"}}})",
       R"(the value "a" is an int but holds "two")"},
      {R"({"nighthouse-store": 1, "values": {"a": {"int": 1.5}}})", "is an int but holds 1.5"},
      // Numbers that do not fit are refused, never read as some other number.
      {R"({"nighthouse-store": 1, "values": {"a": {"int": 99999999999}}})",
       R"(the int value "a" is 99999999999, beyond the int range)"},
      {R"({"nighthouse-store": 1, "values": {"a": {"int": 18446744073709551615}}})",
       "is 18446744073709551615, beyond the int range"},
      {R"({"nighthouse-store": 1, "values": {"a": {"int": -2147483649}}})", "beyond the int range"},
      {R"({"nighthouse-store": 1, "values": {"a": {"float": 1e300}}})",
       R"(the float value "a" is 1e+300, beyond the float range)"},
      {R"({"nighthouse-store": 1, "values": {"a": {"float": 1e999}}})",
       "it holds a number too large to read"},
      {R"({"nighthouse-store": 1, "values": {"a": {"bool": true}}})",
       R"(the value "a" has the unknown type "bool" (types: int, float, string))"},
      {R"({"nighthouse-store": 1, "values": {"a\nb\u001b": {"x": 1}}})", R"(the value "a\nb\x1b")"},
  };
  for (const auto& [text, problem] : cases) {
    std::string said;
    auto store = PersistentStore::fromText(text, said);
    EXPECT_NE(said.find(problem), std::string::npos) << text << "\n" << said;
    EXPECT_EQ(said.find('\n'), std::string::npos) << said;
    EXPECT_FALSE(store->hasKey("a")) << text;
  }
  // The edges of the ranges are values like any other.
  std::string said;
  auto edges = PersistentStore::fromText(
      R"({"nighthouse-store": 1, "values": {"lo": {"int": -2147483648}, "hi": {"int": 2147483647},
          "f": {"float": 3.4e38}, "n": {"float": 2}}})",
      said);
  EXPECT_EQ(said, "");
  EXPECT_EQ(edges->getInt("lo"), std::numeric_limits<int>::min());
  EXPECT_EQ(edges->getInt("hi"), std::numeric_limits<int>::max());
  EXPECT_EQ(edges->getFloat("f"), 3.4e38f);
  EXPECT_EQ(edges->getFloat("n"), 2.0f);
}

TEST_F(StoreTest, AFolderOrAnOversizedFileInThePlaceOfTheStoreIsNamed) {
  fs::create_directories(file());  // unreadable: kept as it is, nothing saved over it
  auto folder = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("(it is a folder); playing with defaults and saving nothing"),
            std::string::npos)
      << warnings_[0];
  EXPECT_TRUE(fs::is_directory(file()));
  fs::remove(file());
  warnings_.clear();
  std::ofstream(file()) << std::string(kMaxInputFileBytes + 1, ' ');  // damaged: moved aside
  auto large = open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("is damaged (it is larger than 16 MiB)"), std::string::npos)
      << warnings_[0];
  EXPECT_TRUE(fs::exists(file().string() + ".corrupt"));
}

TEST_F(StoreTest, AFailedSaveKeepsTheValuesAndSaysSoOnce) {
  auto s = PersistentStore::open(dir_ / "missing-parent-is-a-file" / "store.json",
                                 [this](const std::string& m) { warnings_.push_back(m); });
  std::ofstream(dir_ / "missing-parent-is-a-file") << "in the way";
  s->setInt("Levels", 2);
  s->save();
  s->save();
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(s->unsaved());
  EXPECT_EQ(s->getInt("Levels"), 2);
  fs::remove(dir_ / "missing-parent-is-a-file");
  EXPECT_TRUE(s->flush());  // the disk is back: the next save writes it
  EXPECT_FALSE(s->unsaved());
}

TEST_F(StoreTest, TheFolderComesFromTheOptionThenTheEnvironment) {
  ::setenv("NIGHTHOUSE_DATA", "/tmp/from-env", 1);
  EXPECT_EQ(storeFolder("/tmp/from-option"), fs::path("/tmp/from-option"));
  EXPECT_EQ(storeFolder(), fs::path("/tmp/from-env"));
  ::unsetenv("NIGHTHOUSE_DATA");
  EXPECT_FALSE(storeFolder().empty());
}

// A writer killed at any moment leaves the previous whole file or the new whole file, and
// the next start reads it without complaint.
TEST_F(StoreTest, KillingAWriterNeverLeavesATornFile) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a wasm program cannot fork a writer to kill (checked natively)";
#endif
  std::mt19937 random(12345);
  int seen = 0;  // the file never goes back to a version older than one already read
  for (int round = 0; round < 25; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto s = PersistentStore::open(file(), [](const std::string&) {});
      const int start = s->getInt("n");
      for (int n = start + 1;; ++n) {
        s->setInt("n", n);
        // A long value that is easy to check against n: a torn file would not match.
        s->setString("pad", std::string(2000 + n % 3000, static_cast<char>('a' + n % 26)));
        s->save();
      }
    }
    ::usleep(std::uniform_int_distribution<int>(200, 20000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    warnings_.clear();
    auto s = open();
    ASSERT_TRUE(warnings_.empty()) << "round " << round << ": " << warnings_[0];
    if (!s->hasKey("n")) continue;  // killed before its first save
    const int n = s->getInt("n");
    EXPECT_GE(n, seen) << "round " << round;
    seen = n;
    EXPECT_EQ(s->getString("pad"), std::string(2000 + n % 3000, static_cast<char>('a' + n % 26)));
  }
  // Temporary files of the dead writers are cleared away at the next start.
  int temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().extension() == ".tmp") ++temporaries;
  EXPECT_EQ(temporaries, 0);
}

}  // namespace
}  // namespace nh
