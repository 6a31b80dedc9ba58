#include "chapter/timers.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics.h"

namespace nh::game {

std::string formatClock(float t) {
  const double time = t;
  const double minutes = std::floor(std::fmod(time, 3600.0) / 60.0);
  const double seconds = std::fmod(time, 60.0);
  auto twoDigits = [](double v) {
    const long n = std::lround(v);  // halves away from zero
    return n < 0 ? fmt::format("-{:02d}", -n) : fmt::format("{:02d}", n);
  };
  return twoDigits(minutes) + ":" + twoDigits(seconds);
}

void Timers::onFrame() {
  theTime += deltaTime() * speed;
  text->setText(formatClock(theTime));
  if (theTime >= 779.5f) theTime = 60;  // 12:59 is followed by 01:00; the excess is dropped
}

void Timers1::onFrame() {
  if (stop) theTime += deltaTime() * speed;
  const std::string reading = formatClock(theTime);
  text->setText(reading);
  Score->setText(reading);
}

void Timers1::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("end")) stop = false;
}

}  // namespace nh::game
