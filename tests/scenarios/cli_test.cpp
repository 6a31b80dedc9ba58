// The `nighthouse` command line: exit statuses and one-line errors. Runs the built binary.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include "support/temp_path.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

fs::path binary() {
  // tests/nh_test_scenarios sits one folder below the build folder that holds nighthouse.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "nighthouse";
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Result nighthouse(const std::string& args) {
  const fs::path dir = fs::temp_directory_path();
  const fs::path out = dir / ("nh_cli_out_" + std::to_string(::getpid()));
  const fs::path err = dir / ("nh_cli_err_" + std::to_string(::getpid()));
  const std::string command = "cd '" NH_TEST_DIR "' && NIGHTHOUSE_DATA= '" + binary().string() +
                              "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

TEST(CommandLine, ExitStatusesAndOneLineErrors) {
  if (!fs::exists(binary())) GTEST_SKIP() << "nighthouse is not built";
  const fs::path badScript = nh::test::tempPath("nh_cli_bad_script.json");
  std::ofstream(badScript) << R"([{"t": 1, "do": "tap"}])";
  struct Case {
    std::string args;
    int status;
    const char* message;  // on stderr; "" for none
  };
  const Case cases[] = {
      {"sim scenes/opening.json --seconds 0.5", 0, ""},
      {"validate scenes/opening.json scenes/clocks.json", 0, ""},
      {"sim", 2, "SCENE is required"},
      {"sim scenes/opening.json --seconds 1 --frames 2", 2, "excludes"},
      {"sim scenes/opening.json --dt 0", 2, "--dt"},
      {"sim scenes/opening.json --platform ios", 2, "--platform"},
      {"sim scenes/opening.json --script " + badScript.string(), 2,
       "action 1: \"path\" is missing"},
      {"sim scenes/opening.json --script /no/such/script.json", 2, "cannot read the script"},
      {"sim scenes/opening.json --trace /no/such/folder/trace.jsonl", 2, "cannot write there"},
      {"sim 'No Such Scene'", 2, "No Such Scene"},
      {"dance", 2, "dance"},
      {"sim bad/broken.json", 1, "Lantern"},
      {"validate scenes/opening.json bad/broken.json", 1, ""},
  };
  for (const Case& c : cases) {
    const Result r = nighthouse(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    if (c.status == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  fs::remove(badScript);
}

TEST(CommandLine, SimPrintsOneJsonObjectALineOrWritesTheTraceFile) {
  if (!fs::exists(binary())) GTEST_SKIP() << "nighthouse is not built";
  const Result r = nighthouse("sim scenes/opening.json --seconds 4.5");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            R"({"t":0,"st":0,"f":0,"ev":"scene","scene":"Opening","file":"scenes/opening.json"})");
  EXPECT_NE(r.out.find(R"({"t":4,"st":4,"f":240,"ev":"active","obj":"Room/glass","value":true})"),
            std::string::npos)
      << r.out;
  const fs::path trace = nh::test::tempPath("nh_cli_trace.jsonl");
  const Result toFile =
      nighthouse("sim scenes/opening.json --seconds 4.5 --trace " + trace.string());
  EXPECT_EQ(toFile.status, 0);
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(slurp(trace), r.out);
  fs::remove(trace);
}

}  // namespace
