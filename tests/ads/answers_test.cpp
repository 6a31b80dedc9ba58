/*
 * Feeds parseScript one-action scripts, each with a differently broken ads answer, and looks in
 * the thrown ScriptError for a fragment of the message and the script's name. A last script with
 * well-formed answers must parse without throwing.
 */
#include <gtest/gtest.h>

#include "engine/sim/script.h"

namespace nh {
namespace {

// A script's ads answers are checked when the script is read: a mistake is an error naming the
// action and what is wrong, before the run starts.
TEST(AdsAnswers, MalformedAnswersAreScriptErrors) {
  struct Case {
    const char* answer;
    // A fragment to be found in the error text, not the whole message.
    const char* said;
  };
  const Case cases[] = {
      {R"("fail")", "an ads answer is an object"},
      {R"({"open": "fail"})", "unknown operation \"open\""},
      {R"({"load": "completed"})", "load: \"result\" must be \"succeed\" or \"fail\""},
      {R"({"show": "succeed"})", "show: \"result\" must be \"completed\", \"skipped\""},
      {R"({"show": {"result": "skipped", "frames": 0}})", "\"frames\" must be a whole number from 1"},
      {R"({"load": {"result": "fail", "error": "broken"}})", "\"error\" must be one of"},
      {R"({"initialize": {"result": "fail", "placement": "video"}})", "\"placement\" must be a string, for load or show"},
      {R"({"load": {"frames": 3}})", "\"result\" is missing"},
      {R"({"load": {"result": "fail", "delay": 3}})", "unknown key \"delay\""},
  };
  for (const Case& c : cases) {
    // Each answer is spliced into the same otherwise valid action, so it alone can cause the
    // error.
    const std::string script = std::string(R"([{"t": 1, "do": "ads", "answer": )") + c.answer + "}]";
    try {
      parseScript(script, "s.json");
      // Reached only if parsing did not throw; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.answer << " was taken";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("s.json"), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(parseScript(
      R"([{"t": 0, "do": "ads", "answer": {"show": {"result": "undetermined", "frames": 5,
          "placement": "video"}, "load": {"result": "fail", "error": "noFill"}}}])",
      "s.json"));
}

}  // namespace
}  // namespace nh
