#pragma once
// A diagnostic for the end-to-end tests, off unless asked for: with
// SAMPLE_EXIT_REPORT set to a non-empty value, the demo prints one line on
// standard error as it closes, before the GL context goes:
//   opengl-sample: exit report: frames F; held keys C C ...; viewport X Y W H; drawable W H
// (the frames drawn by the loop, the codes whose flag is set, the GL viewport
// and the window's client size). It lets a test that drives the real window
// from outside see the key table and the viewport the run ended with. The
// demo's behaviour is the same with or without it.
#include <cstdint>

#include "camera/key_table.h"
#include "platform/window.h"

bool exitReportWanted();

// Needs the GL context to be current.
void printExitReport(const KeyTable& keys, platform::Window& window, uint64_t framesDrawn);
