// Scheduling of the server's helper threads against its loop.
#pragma once

namespace gridlark::server {

// Lowers the calling thread below the loop: one real-time priority step when the process runs
// in a real-time class, else a few nice steps. Where the loop and this thread share a core,
// the loop then runs as soon as it has work, and the helper's work waits a moment instead.
void yieldCpuToTheLoop();

}  // namespace gridlark::server
