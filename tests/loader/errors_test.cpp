// Bad scene files: each gives one clear message with file, line and column, and no scene.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "probe.h"

namespace nh::test {
namespace {

// Loads broken scene texts and compares what the loader says with what the table expects. An '@'
// in each text stands where the message must point; unmark turns it into a line and column and
// removes it, so positions need not be counted by hand. BadScene then writes the clean text to a
// file, loads it and looks for that position and the row's fragment in the message. The tests
// after it cover what a row cannot hold: several problems at once, problems inside prefabs and
// loads that throw. loadFile gathers problems and returns null, while load throws SceneLoadError.
struct BadCase {
  // Printed when a check fails and also turned into the test's name, so two rows must still differ
  // once their spaces and punctuation have become underscores.
  const char* what;
  // Held as a std::string rather than a pointer because some rows join their text at run time,
  // such as the one with 100 000 letters.
  std::string text;     // '@' marks where the message must point
  const char* message;  // a fragment of the message
};

// The text without its marker, and "line:column" of the marker.
std::pair<std::string, std::string> unmark(const std::string& text) {
  // The first '@' counts, and each text must hold one: without it find gives npos and the loop
  // below would run past the end of the text.
  const std::size_t at = text.find('@');
  // Both numbers start at 1. In the duplicate key row 14 characters come before the marker, so the
  // result is "1:15".
  int line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    // Only a real line break starts a new line. The \n inside a raw string is a backslash and a
    // letter, which count as two columns, just as they do in the written file.
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string clean = text;
  // Removing the marker moves the next character into its place, so the position found above now
  // belongs to the character the message must point at.
  clean.erase(at, 1);
  return {clean, fmt::format("{}:{}", line, column)};
}

// The texts are raw strings and the messages mostly ordinary ones, so "\\n" in a message means a
// visible backslash and n: the loader must print a line break from the file in escaped form. In
// the nesting row 199 brackets precede the marker and one follows it, which makes 200 lists; with
// the object around them that is 201 levels, one over the limit, so the marker stands at the last
// bracket. The number 1e999 is far beyond the largest double, about 1.8e308.
const BadCase kBadCases[] = {
    {"malformed JSON", R"({"name": "x", "objects": [@}])", "malformed JSON: syntax error"},
    {"a duplicate key", R"({"name": "x", @"name": "y"})", "duplicate key \"name\""},
    {"not an object", R"(@[1, 2])", "a scene file holds an object"},
    {"no scene name", R"(@{"objects": []})", "a scene needs a \"name\""},
    {"unknown scene key", R"({"name": "x", @"objets": []})",
     "unknown key 'objets' in a scene (did you mean 'objects'?)"},
    {"unknown object key", R"({"name": "x", "objects": [{"name": "A", @"positon": [0, 0, 0]}]})",
     "A: unknown key 'positon' in an object (did you mean 'position'?)"},
    {"object without a name", R"({"name": "x", "objects": [@{"tag": "t"}]})",
     "an object needs a \"name\""},
    {"a name with a slash", R"({"name": "x", "objects": [{"name": @"A/B"}]})",
     "'name' expects a non-empty name without '/'"},
    {"unknown component",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": @"Ligth"}]}]})",
     "A: unknown component type 'Ligth' (did you mean 'Light'?)"},
    // Text from the file is quoted as one line, and a long name is cut short.
    {"control characters in names",
     R"({"name": "x", "objects": [{"name": "A\nB", "components": [{"component": @"Li\u001bght\n"}]}]})",
     "A\\nB: unknown component type 'Li\\x1bght\\n' (did you mean 'Light'?)"},
    {"a type name of 100 000 letters",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": @")" +
         std::string(100000, 'L') + R"("}]}]})",
     "unknown component type 'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL...'"},
    {"a string holding a newline",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Light", "intensity": @"a\nb"}]}]})",
     "Light 'intensity' expects a number, found the string \"a\\nb\""},
    {"unknown behaviour",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": @"Prob"}]}]})",
     "unknown behaviour type 'Prob' (did you mean 'Probe'?)"},
    {"a behaviour under components",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": @"Probe"}]}]})",
     "'Probe' is a behaviour: list it under \"behaviours\""},
    {"an entry without its class",
     R"({"name": "x", "objects": [{"name": "A", "components": [@{"type": "spot"}]}]})",
     "names its class with \"component\""},
    {"unknown setting",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Light", @"intensty": 2}]}]})",
     "A: unknown setting 'intensty' for Light (did you mean 'intensity'?)"},
    {"a string for a number",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Light", "intensity": @"bright"}]}]})",
     "A: Light 'intensity' expects a number, found the string \"bright\""},
    {"a fraction for a whole number",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", "count": @2.5}]}]})",
     "Probe 'count' expects a whole number, found the number 2.5"},
    {"a short vector",
     R"({"name": "x", "objects": [{"name": "A", "position": @[1, 2]}]})",
     "'position' expects a list [x, y, z]"},
    {"an infinite number",
     R"({"name": "x", "objects": [{"name": "A", "position": [@1e999, 0, 0]}]})",
     "malformed JSON: the number 1e999 is too large to read (numbers must be finite)"},
    {"an infinite setting",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", "speed": @-1e999}]}]})",
     "the number -1e999 is too large"},
    {"values nested too deep",
     "{\"name\": \"x\", \"comment\": " + std::string(199, '[') + "@[" + std::string(200, ']') + "}",
     "malformed JSON: values nested more than 200 deep"},
    {"NaN is not JSON", R"({"name": "x", "objects": [{"name": "A", "position": [@NaN, 0, 0]}]})",
     "malformed JSON"},
    {"a state field",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", @"level": 2}]}]})",
     "Probe 'level' is the behaviour's own state, not a setting"},
    {"a path that names nothing",
     R"({"name": "x", "objects": [{"name": "Room"}, {"name": "A", "behaviours": [{"behaviour": "Probe", "target": @"Room/Lamp"}]}]})",
     "A: Probe 'target': path 'Room/Lamp' names no object: 'Room' has no child 'Lamp'"},
    {"a reference to the wrong kind",
     R"({"name": "x", "objects": [{"name": "Room"}, {"name": "A", "behaviours": [{"behaviour": "Probe", "light": @"Room"}]}]})",
     "Probe 'light' needs an object with a Light, but 'Room' has none"},
    {"a number for a reference",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", "target": @7}]}]})",
     "Probe 'target' expects a path to an object"},
    {"an ambiguous path",
     R"({"name": "x", "objects": [{"name": "Door"}, {"name": "Door"}, {"name": "A", "behaviours": [{"behaviour": "Probe", "target": @"Door"}]}]})",
     "path 'Door' is ambiguous: the scene root has 2 children named 'Door'"},
    {"a layer above 31", R"({"name": "x", "objects": [{"name": "A", "layer": @32}]})",
     "'layer' expects a layer name or a number 0-31, found the number 32"},
    {"a negative layer", R"({"name": "x", "layers": {"Deep": @-1}})",
     "layer 'Deep' expects a number 0-31, found the number -1"},
    {"an unknown layer name",
     R"({"name": "x", "layers": {"Player": 8}, "objects": [{"name": "A", "layer": @"Walls"}]})",
     "unknown layer the string \"Walls\" (the scene's layers: Default, Player)"},
    {"an unknown prefab", R"({"name": "x", "objects": [{"prefab": @"sofa"}]})",
     "unknown prefab 'sofa'"},
    {"removing what the prefab lacks",
     R"({"name": "x", "objects": [{"prefab": "lamp", "children": [@{"name": "Cord", "remove": true}]}]})",
     "there is no child the string \"Cord\" here to remove"},
    {"a binding to a missing operation",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", "onClick": [{"target": "A", "behaviour": "Probe", "operation": @"jump"}]}]}]})",
     "Probe 'onClick[0]': Probe has no operation 'jump' (it has: play, setLevel)"},
    {"a binding argument of the wrong type",
     R"({"name": "x", "objects": [{"name": "A", "behaviours": [{"behaviour": "Probe", "onClick": [{"target": "A", "behaviour": "Probe", "operation": "setLevel", "argument": @"two"}]}]}]})",
     "setLevel takes a int argument, found the string \"two\""},
    {"a binding to an object without the behaviour",
     R"({"name": "x", "objects": [{"name": "B"}, {"name": "A", "behaviours": [{"behaviour": "Probe", "onClick": [{"target": "B", "behaviour": @"Probe", "operation": "play"}]}]}]})",
     "'B' has no behaviour 'Probe'"},
    {"an ambient light brighter than white",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Environment", "ambient": @[0.3, 1.5, 0.3]}]}]})",
     "A: Environment: 'ambient' expects a colour [r, g, b] of values 0-1, found [0.3, 1.5, 0.3]"},
    {"a negative fog",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Environment", "fogDensity": @-0.1}]}]})",
     "A: Environment: 'fogDensity' expects 0-1 per metre (0 for no fog), found -0.1"},
    {"a texture fit the renderer does not know",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "MeshRenderer", "textureFit": @"fill"}]}]})",
     "A: MeshRenderer: 'textureFit' expects \"tile\" or \"stretch\", found \"fill\""},
    {"a part of a picture past its edge",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "MeshRenderer", "textureRect": @[0.5, 0, 1.5, 1]}]}]})",
     "A: MeshRenderer: 'textureRect' expects [left, top, right, bottom] within 0-1 with some width and height, found [0.5, 0, 1.5, 1]"},
    {"a part of a picture with no width",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "MeshRenderer", "textureRect": @[0.5, 0, 0.5, 1]}]}]})",
     "'textureRect' expects [left, top, right, bottom] within 0-1"},
    {"a fog colour of one number",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Environment", "fog": @0.1}]}]})",
     "A: Environment 'fog' expects"},
    {"a bool for enabled",
     R"({"name": "x", "objects": [{"name": "A", "components": [{"component": "Light", "enabled": @"no"}]}]})",
     "'enabled' expects true or false"},
};

class BadScene : public ::testing::TestWithParam<BadCase> {};

// Each row holds exactly one mistake. A row with a second one would fail on the count, even if the
// expected message were among those reported.
TEST_P(BadScene, FailsWithOneClearMessage) {
  const BadCase& c = GetParam();
  auto [text, place] = unmark(c.text);
  // The returned path is kept because the loader is expected to repeat it at the start of its
  // message.
  const std::string file = writeScene("bad.json", text);
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  // An ASSERT, since the checks below treat the whole error text as a single message and would
  // mislead if there were none or several.
  ASSERT_EQ(problems.errors(), 1) << c.what << "\n" << problems.errorText();
  const std::string message = problems.errorText();
  // File, position and severity are searched as one piece, for example the path followed by
  // ":1:15: error: ", so a right column beside a wrong line cannot pass.
  EXPECT_NE(message.find(file + ":" + place + ": error: "), std::string::npos)
      << c.what << ": expected at " << place << "\n" << message;
  EXPECT_NE(message.find(c.message), std::string::npos) << c.what << "\n" << message;
  // Guards the rows whose names or values hold line breaks: text quoted without escaping would
  // split the message in two.
  EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << "\n" << message;
  // The limit matters for the row with the very long type name, which must be cut short. The
  // file's path counts towards the length too.
  EXPECT_LT(message.size(), 600u) << c.what;
}

// gtest accepts only letters, digits and underscores in these names, so "a layer above 31" becomes
// "a_layer_above_31". The cast to unsigned char is needed because isalnum is undefined for
// negative values.
INSTANTIATE_TEST_SUITE_P(Loader, BadScene, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// One bad value must not stop the reading: the two objects hold two problems each, and all four
// have to arrive in a single exception.
TEST(Loader, ReportsEveryProblemAndBuildsNothing) {
  const std::string file = writeScene("many.json", R"({"name": "x", "objects": [
    {"name": "A", "layer": 40, "components": [{"component": "Light", "range": "far"}]},
    {"name": "B", "behaviours": [{"behaviour": "Probe", "target": "Nowhere", "colour": [1]}]}
  ]})");
  try {
    Services services;
    testLoader().load(file, services);
    // FAIL returns from the test, so a load that wrongly succeeds is reported here and does not
    // pass silently for want of an exception.
    FAIL() << "a bad scene loaded";
  } catch (const SceneLoadError& e) {
    const std::string m = e.what();
    EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 3) << m;  // four problems, one a line
    for (const char* part : {":2:28: error: A: 'layer'", ":2:79: error: A: Light 'range'",
                             ":3:67: error: B: Probe 'target': path 'Nowhere'", ":3:88: error: B: Probe 'colour'"})
      EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
  }
}

// The scene itself is well formed, and the mistake lies in the prefab it uses. The message must
// therefore give the prefab's path and a position inside that file.
TEST(Loader, NamesTheBrokenPrefabFile) {
  const std::string file = writeScene("prefab.json", R"({"name": "x", "objects": [{"prefab": "broken"}]})");
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  EXPECT_NE(problems.errorText().find("prefabs/broken.json:2:10: error: malformed JSON"),
            std::string::npos)
      << problems.errorText();
}

// Both objects are built from the same faulty prefab, so the same line and column would come up
// twice. One error is kept, and it carries the name of the first copy, One.
TEST(Loader, AProblemInAPrefabIsToldOnceForAllItsCopies) {
  const std::string file = writeScene("two_bad.json", R"({"name": "x", "objects": [
    {"prefab": "bad_lamp", "name": "One"}, {"prefab": "bad_lamp", "name": "Two"}]})");
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  EXPECT_EQ(problems.errors(), 1) << problems.errorText();
  EXPECT_NE(problems.errorText().find("prefabs/bad_lamp.json:1:73: error: One: Light 'intensity'"),
            std::string::npos)
      << problems.errorText();
}

// The scene asks only for loop_a, but the error belongs to loop_b.json, where loop_a is named
// again. The object path A/B shows how deep the loader had gone by then. Without this check the
// prefabs would expand into each other without end.
TEST(Loader, APrefabThatContainsItselfIsCaughtWhereTheLoopCloses) {
  const std::string file = writeScene("loop.json", R"({"name": "x", "objects": [{"prefab": "loop_a"}]})");
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  EXPECT_EQ(problems.errors(), 1) << problems.errorText();
  EXPECT_NE(problems.errorText().find("prefabs/loop_b.json:1:39: error: A/B: prefab 'loop_a' "
                                      "contains itself"),
            std::string::npos)
      << problems.errorText();
}

TEST(Loader, MissingFilesAndUnknownScenesAreLoadErrors) {
  Services services;
  // load takes a file path or the name of a scene. The first call tries a path with no file behind
  // it and the second a name that is not known, and both must end in the same exception type.
  EXPECT_THROW(testLoader().load("no/such/scene.json", services), SceneLoadError);
  EXPECT_THROW(testLoader().load("Missing", services), SceneLoadError);
  try {
    // One letter short of a scene that exists, which is close enough for the message to suggest
    // the right name.
    testLoader().load("Fixture Rom", services);
    FAIL();
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown scene 'Fixture Rom' (did you mean 'Fixture Room'?)"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace nh::test
