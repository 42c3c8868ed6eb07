#ifndef VEKHOST_TEST_MONOTONIC_H
#define VEKHOST_TEST_MONOTONIC_H

// Milliseconds of the monotonic clock, for the support's deadlines.
long NowMs();

// How many times slower than a plain build the programs under test run:
// more than 1 under the sanitizers and under valgrind, whose pace also
// depends on how many other tests share the machine. Every time limit the
// tests set goes through it, so that none depends on how busy the machine is.
int TimeScale();

// The monotonic time timeoutMs from now, scaled by TimeScale().
long DeadlineMs(int timeoutMs);

#endif
