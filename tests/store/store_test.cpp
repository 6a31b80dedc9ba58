// The persistent store: typed values with defaults, surviving a restart, a damaged file
// moved aside, and a file that is always whole however the writer dies.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/store/persistent_store.h"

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
