#ifndef VEKHOST_VALIDATE_TIMER_H
#define VEKHOST_VALIDATE_TIMER_H

#include <chrono>

// The time since it was made, on the monotonic clock.
class CTimer
{
public:
    double Milliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mStart).count();
    }

private:
    std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

#endif
