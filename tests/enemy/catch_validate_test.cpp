// What `validate` says of a catch, a doll hunt or a scare whose scene lacks a piece it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_registry.h"
#include "engine/loader/loader.h"
#include "engine/registry.h"

namespace nh {
namespace {

// Each case writes a tiny scene to a temporary JSON file, has `validateFiles` check it against the
// game's registry, and searches the collected report for an expected phrase. `validate` supplies
// the scene's outer braces and its `objects` array, so a case gives only the objects, separated by
// commas. The file is removed before the report is returned, and the verdict rests on the text
// alone, since the result of `validateFiles` is not looked at.
std::string validate(const std::string& name, const std::string& objects) {
  const auto file = std::filesystem::temp_directory_path() / ("nh_enemy_" + name + ".json");
  // The unnamed stream dies at the end of this statement, which flushes and closes the file before
  // it is read back. A named stream could still hold the text in its buffer.
  std::ofstream(file) << R"({"name": "x", "objects": [)" << objects << "]}";
  std::ostringstream out;
  validateFiles({file.string()}, out, gameRegistry(), NH_ASSET_DIR);
  std::filesystem::remove(file);
  return out.str();
}

TEST(CatchValidate, NamesWhatTheSceneLacks) {
  struct Case {
    const char* name;
    const char* objects;
    const char* says;  // empty: nothing to say
  };
  // Each incomplete scene fills in its other references so that the expected complaint can be told
  // apart. In the first case every reference points at the Enemy itself, so none is unassigned and
  // the missing Animator is what remains.
  const Case cases[] = {
      {"enemy_without_animator",
       R"({"name": "Enemy", "behaviours": [{"behaviour": "chase2", "player": "Enemy",
           "enemy1": "Enemy", "cam": "Enemy", "image": "Enemy", "panel": "Enemy", "scream": "Enemy"}]})",
       "Enemy: chase2: its object has no Animator"},
      {"enemy_without_patrol",
       R"({"name": "Enemy", "components": [{"component": "Animator"}],
           "behaviours": [{"behaviour": "chase"}]})",
       "Enemy: chase: its object has no EnemyAiTutorial"},
      {"dolls_without_spawner",
       R"({"name": "Dolls"}, {"name": "Enemy", "behaviours": [{"behaviour": "chase1", "dolls": "Dolls"}]})",
       "'dolls' (Dolls) has no dollSpwan"},
      {"empty_spawn_list", R"({"name": "Dolls", "behaviours": [{"behaviour": "dollSpwan"}]})",
       "Dolls: dollSpwan: 'point' is empty"},
      {"unassigned_spawn_point",
       R"({"name": "Dolls", "behaviours": [{"behaviour": "dollSpwan", "point": ["Dolls", null]}]})",
       "'point[1]' is not assigned"},
      {"scare_without_sound",
       R"({"name": "Cube"}, {"name": "Player", "behaviours": [{"behaviour": "jumpscare4",
           "scare": "Cube", "cube": "Cube"}]})",
       "Player: jumpscare4: its object has no AudioSource"},
      {"scare_cube_without_collider",
       R"({"name": "Cube"}, {"name": "Player", "components": [{"component": "AudioSource"}],
           "behaviours": [{"behaviour": "jumpscare4", "scare": "Cube", "cube": "Cube"}]})",
       "'cube' (Cube) has no collider"},
      {"door_without_animator",
       R"({"name": "Door"}, {"name": "Player", "components": [{"component": "AudioSource"}],
           "behaviours": [{"behaviour": "DoorClose1", "door": "Door", "enemy": "Door", "col": "Door"}]})",
       "'door' (Door) has no Animator"},
      {"complete_scare",
       R"({"name": "Cube", "components": [{"component": "BoxCollider", "isTrigger": true}]},
          {"name": "Player", "components": [{"component": "AudioSource"}],
           "behaviours": [{"behaviour": "jumpscare", "scare": "Cube", "cube": "Cube"}]})",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = validate(c.name, c.objects);
    // An empty string starts with its terminating zero, so this picks the complete scene, which
    // must be reported as ok.
    if (*c.says) {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      // The two searches are independent: the phrase and the word may stand anywhere in the
      // report, and further complaints do not fail the case.
      EXPECT_NE(out.find("warning"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(": ok"), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace nh
