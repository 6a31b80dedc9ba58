/*
 * Gives the ad enums fixed names; the switches have no default case, so a compiler that warns
 * about unhandled enumerators can point out a new one.
 */
#include "platform/ads.h"

namespace nh {

const char* adErrorName(AdError error) {
  switch (error) {
    case AdError::Internal: return "internal";
    case AdError::InvalidArgument: return "invalidArgument";
    case AdError::NotInitialized: return "notInitialized";
    case AdError::NotReady: return "notReady";
    case AdError::NoFill: return "noFill";
    case AdError::AlreadyShowing: return "alreadyShowing";
  }
  // Reached only by a value that matches no enumerator.
  return "internal";
}

const char* adCompletionName(AdCompletion completion) {
  switch (completion) {
    case AdCompletion::Completed: return "completed";
    case AdCompletion::Skipped: return "skipped";
    case AdCompletion::Undetermined: return "undetermined";
  }
  return "undetermined";
}

}  // namespace nh
