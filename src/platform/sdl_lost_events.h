#pragma once
// Events SDL's queue had no room for, not lost for good. Every event offered
// to the queue gets the next sequence number, in its time stamp (which
// nothing reads). A full queue drops what it is offered: a gap in the
// numbers taken shows where events were lost. What the lost events did is
// known from the last one offered for each key, and from the last close
// offered: a KeyUp is made up for each key they left released, and a Close
// if they held one.
#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>

#include "platform/window.h"

namespace platform {

// Sets SDL's event filter, which numbers what it offers the queue and keeps
// out the events the shell never uses: motion with no button held among
// them, unless `bareMotion`.
void numberOfferedEvents(bool bareMotion);

// The events taken from SDL's queue, and what the gaps between them did.
class LostEvents {
 public:
  // Everything queued is taken: what was offered after it was lost.
  void makeUpAfterTheLastOffered();
  // The event about to be taken: what was offered between the last one
  // taken and it was lost.
  void makeUpBefore(const SDL_Event& event);
  bool anyMadeUp() const { return !madeUp.empty(); }
  Event takeMadeUp();
  // The event has been taken, as `translated`; returns what the shell is
  // told: the same, but that a key's release releases what its press set
  // (the layout may have changed while it was held).
  Event noteTaken(const SDL_Event& event, const Event& translated);

 private:
  void makeUpBefore(uint32_t sequence);

  // What lost events did, made up once the events ahead of them are taken.
  std::deque<Event> madeUp;
  uint32_t lastTaken = 0;
  // Per scancode, the virtual key its delivered key-down set (0: none): the
  // one its key-up releases, lost or not.
  uint32_t keyDownOf[SDL_NUM_SCANCODES] = {};
};

}  // namespace platform
