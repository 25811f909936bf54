#include "platform/sdl_lost_events.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

struct OfferedKey {
  uint32_t sequence = 0;
  bool pressed = false;
};
std::atomic<uint32_t> lastOffered{0};
OfferedKey offeredKeys[SDL_NUM_SCANCODES];
std::atomic<uint32_t> lastCloseOffered{0};
std::atomic<bool> bareMotionOffered{false};

// The buttons whose drags the window reports.
constexpr uint32_t ReportedButtons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK;

// Events that would otherwise queue up ahead of key events, one handled
// per pass, though the Win32 queue coalesces them or the shell never uses
// them: pointer motion with no button held (unless asked for), exposure,
// moves, the resize notice that duplicates SIZE_CHANGED, and the
// auto-repeats of a held key (its flag is already set), so that a key-up
// never waits behind them.
bool isUnused(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return event.key.repeat != 0;
    case SDL_MOUSEMOTION:
      return !bareMotionOffered && (event.motion.state & ReportedButtons) == 0;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;
    case SDL_WINDOWEVENT:
      return event.window.event == SDL_WINDOWEVENT_EXPOSED ||
             event.window.event == SDL_WINDOWEVENT_MOVED ||
             event.window.event == SDL_WINDOWEVENT_RESIZED;
    default:
      return false;
  }
}

uint32_t sequenceOf(const SDL_Event& event) { return event.common.timestamp; }

bool isKeyEvent(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

bool hasScancode(const SDL_Event& event) {
  const SDL_Scancode scancode = event.key.keysym.scancode;
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES;
}

// SDL's event filter: sees every event before SDL tries to queue it.
int offerEvent(void*, SDL_Event* event) {
  if (isUnused(*event)) return 0;
  const uint32_t sequence = ++lastOffered;
  event->common.timestamp = sequence;
  if (isKeyEvent(*event) && hasScancode(*event))
    offeredKeys[event->key.keysym.scancode] = {sequence, event->type == SDL_KEYDOWN};
  if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_CLOSE)
    lastCloseOffered = sequence;
  return 1;
}

}  // namespace

void numberOfferedEvents(bool bareMotion) {
  bareMotionOffered = bareMotion;
  SDL_SetEventFilter(offerEvent, nullptr);
}

void LostEvents::makeUpAfterTheLastOffered() { makeUpBefore(lastOffered + 1); }

void LostEvents::makeUpBefore(const SDL_Event& event) { makeUpBefore(sequenceOf(event)); }

Event LostEvents::takeMadeUp() {
  const Event event = madeUp.front();
  madeUp.pop_front();
  return event;
}

// A key whose last event among the lost ones released it is released now
// (SDL sends no key event that does not change the key's state, so the last
// one tells), and a close among them is taken now; their other events are of
// no use once past.
void LostEvents::makeUpBefore(uint32_t sequence) {
  if (sequence <= lastTaken + 1) return;
  const auto lost = [&](uint32_t offered) { return offered > lastTaken && offered < sequence; };
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    const OfferedKey& offered = offeredKeys[scancode];
    if (keyDownOf[scancode] == 0 || offered.pressed || !lost(offered.sequence)) continue;
    madeUp.push_back({EventKind::KeyUp, keyDownOf[scancode]});
    keyDownOf[scancode] = 0;
  }
  if (lost(lastCloseOffered)) madeUp.push_back({EventKind::Close, 0});
  lastTaken = sequence - 1;
}

Event LostEvents::noteTaken(const SDL_Event& event, const Event& translated) {
  lastTaken = std::max(lastTaken, sequenceOf(event));
  if (!isKeyEvent(event) || !hasScancode(event)) return translated;
  const SDL_Scancode scancode = event.key.keysym.scancode;
  if (translated.kind == EventKind::KeyDown) keyDownOf[scancode] = translated.keyCode;
  if (event.type != SDL_KEYUP) return translated;
  const uint32_t held = keyDownOf[scancode];
  keyDownOf[scancode] = 0;
  return held != 0 ? Event{EventKind::KeyUp, held} : translated;
}

}  // namespace platform
