#pragma once
// The page's test hook: with ?test in the address the page runs the headless runner (hosts::Runner) on its
// canvas instead of the real-time host, on the virtual clock (exactly 1/60 s a frame, frames only while a
// script runs), with recording audio and the recording platform, so a browser test plays the same scripts
// and gets the same frames as fezzy-headless. Shots and dumps with relative names go to /out in the page's
// file system, where the test reads them (Module.FS).
//
// From the page script (ccall):
//   fezzy_test_run(script)  parses the whole script, then runs it; 0 done, -1 failed (fezzy_test_error),
//                           1 waiting for HTTP (wait-http): call fezzy_test_run(null) again to go on
//   fezzy_test_error()      the runner's error line ("RUNNER: line 3: ...")

#include "stage/core/Settings.h"

namespace hosts {

// Starts the runner with the page's settings; false (logged) when it cannot start.
bool startTestHook(const stage::Settings& settings);

}  // namespace hosts
