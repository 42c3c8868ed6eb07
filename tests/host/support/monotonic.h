#ifndef VEKHOST_TEST_MONOTONIC_H
#define VEKHOST_TEST_MONOTONIC_H

// Milliseconds of the monotonic clock, for the support's deadlines.
long NowMs();

#endif
