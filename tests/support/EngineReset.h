// The one place tests and benchmarks put the engine back to a blank start: each fixture calls
// resetEngine() in SetUp and TearDown instead of naming the services it happened to touch.
#pragma once

namespace eng::test {

// Ends the running scene and destroys every service the engine makes itself (the director with
// its timers, actions, listeners and queued work, the notification centre, the caches, the
// store after a flush, FileUtils with its search paths and writable path), and forgets the
// backends a test lent it (audio, HTTP, the host bridge). The next use of each makes a fresh one.
void resetEngine();

}  // namespace eng::test
