#pragma once
// One city's generation spread over threads. A surface's picks follow from
// the picks before it, never from the texels of other surfaces, so the
// generation is split in two:
// - the layout pass, on a thread of its own: the whole layout with every
//   pick in order, each surface's design run on a canvas that paints nothing
//   (texture/pick_only_canvas.h) and kept as a recipe, the generator as it
//   stood at the surface's start;
// - the painting: each recipe painted on one of the painter threads from its
//   own copy of the generator.
// The calling thread tells the observer, in the layout's order, of each
// building as soon as both its surfaces are painted and of each progress
// step; while it waits for a surface that nobody has taken yet, it paints
// that one itself.
#include <functional>

#include "city/generation.h"

using LayOut = std::function<void(Generation&)>;

// Runs layOut(generation) so. On return the city is whole, every observer
// call made, and generation.random has made the layout pass's picks. The first
// failure of any thread (an observer's too) is rethrown on the calling
// thread once every thread has stopped. When no thread can be started at
// all, generates on the calling thread alone, as with one worker.
void generateInParallel(Generation& generation, const LayOut& layOut, unsigned painters);
