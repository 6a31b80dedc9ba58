// What `validate` says of a chest, a keypad, a spawn list or a fireplace that cannot work: a code
// that is not three digits is an error (the scene does not load), the rest are warnings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_registry.h"
#include "engine/loader/loader.h"
#include "engine/registry.h"
#include "support/temp_path.h"

namespace nh {
namespace {

// Writes small scenes to temporary files, runs the scene validator on them and checks the status
// it returns and the words it prints. Each row of the case table gives a list of objects as JSON
// text; validate() wraps it into a whole scene and hands back both results as a Result. Several
// rows start from panel(), which wires a chest, a display and a player together, so that a row
// shows just what it changes.
struct Result {
  int status;
  std::string out;
};

Result validate(const std::string& name, const std::string& objects) {
  const auto file = test::tempPath("items_" + name + ".json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // validateFiles reads the file.
  std::ofstream(file) << R"({"name": "x", "objects": [)" << objects << "]}";
  std::ostringstream out;
  const int status = validateFiles({file.string()}, out, gameRegistry(), NH_ASSET_DIR);
  return {status, out.str()};
}

// The settings land inside the CodePanel's braces right after codeText, so they must be empty or
// begin with a comma. More objects may follow the result after a comma, as in the keys row.
std::string panel(const std::string& settings) {
  return R"({"name": "Chest", "components": [{"component": "AnimationPlayer"}]},
            {"name": "Display", "components": [{"component": "TextLabel"}]},
            {"name": "Player", "behaviours": [{"behaviour": "CodePanel", "chest": "Chest",
              "codeText": "Display")" +
         settings + "}]}";
}

TEST(ItemsValidate, NamesWhatCannotWork) {
  struct Case {
    const char* name;
    std::string objects;
    const char* says;  // empty: nothing to say
    bool error;
  };
  // The check after the loop takes the keys row as cases[4], so a row added before it shifts that
  // index.
  const Case cases[] = {
      {"short_code", panel(R"(, "code": "47")"), "'code' must be exactly three decimal digits", true},
      {"long_code", panel(R"(, "code": "4721")"), "found \"4721\"", true},
      {"letters", panel(R"(, "code": "4b2")"), "found \"4b2\"", true},
      {"no_player",
       R"({"name": "Chest"}, {"name": "Display", "components": [{"component": "TextLabel"}]},
          {"name": "Player", "behaviours": [{"behaviour": "CodePanel", "chest": "Chest"}]})",
       "'chest' has no AnimationPlayer", false},
      {"keys", panel("") + R"(, {"name": "Key", "components": [{"component": "Button", "onClick": [
           {"target": "Player", "behaviour": "CodePanel", "operation": "AddDigit", "argument": "12"}]}]},
          {"name": "Key2", "components": [{"component": "Button", "onClick": [
           {"target": "Player", "behaviour": "CodePanel", "operation": "AddDigit", "argument": "x"}]}]})",
       "the button 'Key' passes \"12\" to AddDigit", false},
      {"empty_spawns", R"({"name": "Wood", "behaviours": [{"behaviour": "woodSpwan"}]})",
       "Wood: woodSpwan: 'point' is empty", false},
      {"unset_point",
       R"({"name": "Map"}, {"name": "Spot", "behaviours": [{"behaviour": "randomobj", "map": "Map",
           "point": ["Spot", null]}]})",
       "'point[1]' is not assigned", false},
      {"fireplace_without_capsule",
       R"({"name": "Hearth"}, {"name": "Player", "behaviours": [{"behaviour": "fire",
           "fireplace": "Hearth"}]})",
       "'fireplace' has no CapsuleCollider", false},
      {"good_chest", panel(R"(, "code": "905")"), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = validate(c.name, c.objects);
    // Warnings leave the status at 0; the three rows with a bad code expect 1.
    EXPECT_EQ(r.status, c.error ? 1 : 0) << r.out;
    if (*c.says) {
      EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
  }
  // Both keys are named.
  EXPECT_NE(validate("keys", cases[4].objects).out.find("'Key2' passes \"x\""), std::string::npos);
}

}  // namespace
}  // namespace nh
