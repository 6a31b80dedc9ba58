#pragma once
// The settings screen: the difficulty kept in the store and shown on four toggles, and the
// graphics quality chosen from four buttons (applied at once, never stored).
#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::game {

enum class Difficulty { Fast = 0, Faster = 1, Fastest = 2, Ultra = 3 };

class SettingsManager final : public Behaviour {
  NH_BEHAVIOUR(SettingsManager)
 public:
  static constexpr const char* DIFFICULTY_PREF = "difficulty";

  Ref<Toggle> fastDifficulty;
  Ref<Toggle> fasterDifficulty;
  Ref<Toggle> fastestDifficulty;
  Ref<Toggle> UltraDifficulty;

  void fields(FieldVisitor& v) override {
    v("fastDifficulty", fastDifficulty)("fasterDifficulty", fasterDifficulty)(
        "fastestDifficulty", fastestDifficulty)("UltraDifficulty", UltraDifficulty);
    v.state("currentDifficulty", currentDifficulty);
  }
  void operations(Operations& o) override;
  // Shows the stored difficulty; a value outside 0-3 shows all four off and is kept as it is.
  void onStart() override;

  void OnToggleFastDifficulty(bool state) { if (state) SetDifficulty(Difficulty::Fast); }
  void OnToggleFasterDifficulty(bool state) { if (state) SetDifficulty(Difficulty::Faster); }
  void OnToggleFastestDifficulty(bool state) { if (state) SetDifficulty(Difficulty::Fastest); }
  void OnToggleUltaDifficulty(bool state) { if (state) SetDifficulty(Difficulty::Ultra); }
  // Quality levels 0-3; the marks of `quality` are left as they are.
  void low() { scene().setQualityLevel(0); }
  void medium() { scene().setQualityLevel(1); }
  void high() { scene().setQualityLevel(2); }
  void ultra() { scene().setQualityLevel(3); }

  int difficulty() const { return currentDifficulty; }

 private:
  // Stored without an explicit save: the store writes it out at the latest on quit.
  void SetDifficulty(Difficulty difficulty);
  int currentDifficulty = static_cast<int>(Difficulty::Faster);  // may hold a stored 7
};

// The four quality buttons, read through the virtual input ("low", "medium", "high",
// "ultra"); each held one sets its level and shows only its own mark. Checked in this order
// every frame, so of two held at once the later wins.
class quality final : public Behaviour {
  NH_BEHAVIOUR(quality)
 public:
  Ref<GameObject> select1;   // mark of "low"
  Ref<GameObject> select21;  // mark of "medium"
  Ref<GameObject> select31;  // mark of "high"
  Ref<GameObject> select41;  // mark of "ultra"

  void fields(FieldVisitor& v) override {
    v("select1", select1)("select21", select21)("select31", select31)("select41", select41);
  }
  void onFrame() override;

 private:
  void choose(int level);
};

}  // namespace nh::game
