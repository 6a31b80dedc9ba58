/*
 * Holds a short list of caption lines, each with the real time at which it ends. `show` removes
 * expired lines before adding; `lines` only skips them, so it can stay const.
 */
#include "platform/captions.h"

#include <algorithm>

namespace nh {

bool Captions::on() const {
  return scene_.captionsSwitch() || scene_.services().settings.captions;
}

void Captions::show(const std::string& text, double seconds, const GameObject* source) {
  if (!on() || text.empty()) return;
  const double now = scene_.clock().unscaledTime;
  std::erase_if(lines_, [&](const Line& l) { return l.until <= now; });
  auto same = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
  if (same != lines_.end()) {
    // A line ending at 10 and repeated at 7 for 2 seconds still ends at 10, not 9.
    same->until = std::max(same->until, now + seconds);
  } else {
    // Drops the line added first, even if a repeat has since extended it.
    if (int(lines_.size()) >= kMaxLines) lines_.erase(lines_.begin());
    lines_.push_back({text, now + seconds});
  }
  scene_.trace("caption", source, {{"text", text}});
}

std::vector<std::string> Captions::lines() const {
  const double now = scene_.clock().unscaledTime;
  std::vector<std::string> out;
  if (!on()) return out;
  for (const Line& l : lines_)
    if (l.until > now) out.push_back(l.text);
  return out;
}

}  // namespace nh
