/*
 * Words the layout counts as text, for option help and for repeating a choice.
 */
#include "city/layout_options.h"

std::string countHelp(const char* what, CountRange range, int32_t fallback) {
  return std::string(what) + ", " + std::to_string(range.least) + " to " +
         std::to_string(range.most) + " (default " + std::to_string(fallback) + ")";
}

// Avenues 12 with the default 4 rings gives " --avenues 12" alone.
std::string layoutArguments(const LayoutChoice& choice) {
  const LayoutChoice defaults;
  std::string words;
  if (choice.avenues != defaults.avenues) words += " --avenues " + std::to_string(choice.avenues);
  if (choice.rings != defaults.rings) words += " --rings " + std::to_string(choice.rings);
  return words;
}
