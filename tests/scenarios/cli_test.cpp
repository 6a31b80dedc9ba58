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

// Why the binary cannot be run here, or null.
const char* cannotRun() {
#ifdef __EMSCRIPTEN__
  return "a wasm program cannot start another program (these run natively)";
#else
  return fs::exists(binary()) ? nullptr : "nighthouse is not built";
#endif
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs nighthouse with `args`; `env` is put in front ("SDL_VIDEODRIVER=offscreen", "env -u X").
Result nighthouse(const std::string& args, const std::string& env = "") {
  const fs::path dir = fs::temp_directory_path();
  const fs::path out = dir / ("nh_cli_out_" + std::to_string(::getpid()));
  const fs::path err = dir / ("nh_cli_err_" + std::to_string(::getpid()));
  const std::string command = "cd '" NH_TEST_DIR "' && NIGHTHOUSE_DATA= " + env + " '" +
                              binary().string() + "' " + args + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  const int raw = std::system(command.c_str());
  Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return r;
}

TEST(CommandLine, ExitStatusesAndOneLineErrors) {
  if (const char* why = cannotRun()) GTEST_SKIP() << why;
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
      {"sim", 2, "sim needs a SCENE"},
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

std::string write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

// Hostile and careless input: each is refused or survived with its status and one line on
// stderr (or on stdout, for validate's report), never a crash, a hang or a library's own text.
TEST(CommandLine, BadInputGetsItsStatusAndOneClearLine) {
  if (const char* why = cannotRun()) GTEST_SKIP() << why;
  auto temp = [](const std::string& name, const std::string& text) {
    return write(nh::test::tempPath(name), text);
  };
  auto store = [&](const std::string& name, const std::string& values) {
    const fs::path folder = nh::test::tempPath(name);
    fs::create_directories(folder);
    write(folder / "store.json", values);
    return folder.string();
  };
  const std::string scene = "scenes/opening.json";
  const std::string longType = temp(
      "long_type.json", R"({"name": "x", "objects": [{"name": "A", "components": [{"component": ")" +
                            std::string(1 << 20, 'L') + R"("}]}]})");
  const std::string controlName = temp(
      "control_name.json",
      R"({"name": "x", "objects": [{"name": "A\nB\u001b[2J", "components": [{"component": "Lantern"}]}]})");
  const fs::path folder = nh::test::tempPath("a_folder.json");
  fs::create_directories(folder);
  struct Case {
    std::string args;
    int status;
    std::string line;  // a part of the one line
    std::string env = "";
  };
  const Case cases[] = {
      // A number too large for a double, in a script and in an ads answer.
      {"sim " + scene + " --script " + temp("huge.json", "[1e999]"), 2,
       "the number 1e999 is too large to read"},
      {"sim " + scene + " --script " +
           temp("huge_ads.json", R"([{"t": 0, "do": "ads", "answer": 1e999}])"),
       2, "the number 1e999 is too large to read"},
      // A time scale the physics cannot follow.
      {"sim " + scene + " --script " +
           temp("fast.json", R"([{"t": 0, "do": "timeScale", "value": 1e6}])"),
       2, "\"value\" of a time scale must lie between 0 and 100"},
      // An agent far wider than the crowd is made for walks with the widest it takes.
      {"sim bad/huge_agent.json --seconds 0.1", 0,
       "agent 'Walker' has a radius of 1000000; it walks with 4"},
      // Lengths and deltas that are no numbers, or past any run.
      {"sim " + scene + " --dt NaN", 2, "--dt: \"NaN\" is not a number from 1e-06 to 1"},
      {"sim " + scene + " --seconds NaN", 2, "--seconds: \"NaN\" is not a number from 0 to 1000000"},
      {"sim " + scene + " --seconds 1e18", 2, "--seconds: \"1e18\" is not a number from 0 to"},
      {"sim " + scene + " --seconds 1000000 --dt 0.000001", 2, "a run is at most 100000000 frames"},
      {"sim " + scene + " --script " + temp("late.json", R"([{"t": 1e308, "do": "stop"}])"), 2,
       "action 1: \"t\" is out of range: 1e+308"},
      {"sim " + scene + " --frames 99999999999999999999", 2,
       "--frames: \"99999999999999999999\" is not a whole number from 1 to 100000000"},
      {"sim " + scene + " --frames 0", 2, "--frames: \"0\" is not a whole number from 1 to 100000000"},
      {"sim " + scene + " --seed -1", 2, "a seed is a whole number from 0 to 18446744073709551615"},
      {"sim " + scene + " --seed 18446744073709551616", 2, "is not a seed"},
      // Long names, control characters and files that are no files.
      {"validate " + longType, 1, "unknown component type 'LLLLLLLLLL"},
      {"validate " + controlName, 1, "A\\nB\\x1b[2J: unknown component type 'Lantern'"},
      {"validate /dev/zero", 1, "/dev/zero: error: cannot read the file: it is larger than 16 MiB"},
      {"validate " + folder.string(), 1, "cannot read the file: it is a folder"},
      {"sim " + scene + " --script " + folder.string(), 2, "cannot read the script: it is a folder"},
      // Damaged saved data, in the game's words; the run goes on with defaults.
      {"sim " + scene + " --seconds 0 --store " +
           store("store_int", R"({"nighthouse-store": 1, "values": {"Levels": {"int": 99999999999}}})"),
       0, "the int value \"Levels\" is 99999999999, beyond the int range"},
      {"sim " + scene + " --seconds 0 --store " +
           store("store_float", R"({"nighthouse-store": 1, "values": {"v": {"float": 1e300}}})"),
       0, "the float value \"v\" is 1e+300, beyond the float range"},
      {"sim " + scene + " --seconds 0 --store " +
           store("store_version", R"({"nighthouse-store": 1.5, "values": {}})"),
       0, "its format version 1.5 is not a whole number"},
      {"sim " + scene + " --seconds 0 --store " +
           store("store_type", R"({"nighthouse-store": "one", "values": {}})"),
       0, "its format version \"one\" is not a whole number"},
      // Command lines CLI11 refuses, in words that name what was wrong.
      {"validate --bogus", 2, "unknown option \"--bogus\""},
      {"validate", 2, "validate needs at least one scene FILE"},
      {"play --size 16384x16384", 2, "each side must lie between 160x90 and 8192x8192"},
      // No display and no sound device: the game's line, not the libraries'.
      {"play --scene " + scene + " --frames 1", 1, "cannot open a window",
       "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER"},
  };
  for (const Case& c : cases) {
    const Result r = nighthouse(c.args, c.env);
    const std::string args = c.args.substr(0, 120);
    EXPECT_EQ(r.status, c.status) << args << "\n" << r.err.substr(0, 500);
    // validate reports on stdout: its problem line, then the summary.
    const std::string& text = c.args.rfind("validate ", 0) == 0 && c.status == 1 ? r.out : r.err;
    const std::string line = text.substr(0, text.find('\n'));
    EXPECT_NE(line.find(c.line), std::string::npos) << args << ": " << text.substr(0, 500);
    EXPECT_LT(line.size(), 400u) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.status == 1 && text == r.out ? 0 : 1)
        << args << ": " << r.err.substr(0, 500);
  }
}

// A player without a sound device sees the game's one line about it, not the backends'.
TEST(CommandLine, NoSoundDeviceIsOneLine) {
  if (const char* why = cannotRun()) GTEST_SKIP() << why;
  const Result r = nighthouse("play --scene scenes/opening.json --frames 2",
                              // the GL driver's own leaks are not the game's (as in the
                              // render tests under the sanitizers)
                              "env -u ALSOFT_LOGLEVEL SDL_VIDEODRIVER=offscreen "
                              "ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  if (!r.err.empty()) {
    EXPECT_EQ(r.err.rfind("sound: ", 0), 0u) << r.err;
  }
}

TEST(CommandLine, SimPrintsOneJsonObjectALineOrWritesTheTraceFile) {
  if (const char* why = cannotRun()) GTEST_SKIP() << why;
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
