// CPU time and memory of another process, read from /proc.
#pragma once

namespace gridlark::loadgen {

double processCpuSeconds(int pid);  // user + system; -1 when unreadable
long processRssKb(int pid);         // VmRSS; -1 when unreadable
long processPeakRssKb(int pid);     // VmHWM; -1 when unreadable
// Seconds the process's threads waited for a CPU while runnable (scheduler contention).
double processRunQueueSeconds(int pid);

}  // namespace gridlark::loadgen
