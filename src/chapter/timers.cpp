#include "chapter/timers.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/physics.h"

namespace nh::game {

std::string formatClock(float t) {
  const double time = t;
  double minutes = std::floor(std::fmod(time, 3600.0) / 60.0);
  long seconds = std::lround(std::fmod(time, 60.0));  // halves away from zero
  // A remainder of 59.5 or more rounds to a whole minute: it is shown as the next minute, so a
  // clock never reads 03:60 (and 59:59.5 reads 00:00, as whole hours drop out).
  if (seconds == 60) {
    seconds = 0;
    minutes = std::fmod(minutes + 1, 60.0);
  }
  auto twoDigits = [](long n) {
    return n < 0 ? fmt::format("-{:02d}", -n) : fmt::format("{:02d}", n);
  };
  return twoDigits(std::lround(minutes)) + ":" + twoDigits(seconds);
}

void Timers::onFrame() {
  theTime += deltaTime() * speed;
  // 12:59 is followed by 01:00; the excess is dropped. Wrapped before printing, so the face
  // never shows 13:00.
  if (theTime >= 779.5f) theTime = 60;
  text->setText(formatClock(theTime));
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
