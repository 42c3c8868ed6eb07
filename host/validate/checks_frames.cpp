// The check of the plugin's drawing over many frames: what a frame costs in
// memory, in time and in vertices, and vertices that are not finite.
#include <algorithm>

#include "checkcontext.h"
#include "checks.h"
#include "glcheck.h"
#include "harness.h"
#include "resources.h"
#include "timer.h"

namespace
{

// Frames drawn before the measure (buffers reach their size), the frames
// measured, and the first frames, whose times decide whether the rest are
// drawn at all.
const int WARMUP_FRAMES = 20;
const int MEASURED_FRAMES = 200;
const int TIMED_FRAMES = 10;
// A frame of the editor's window at 60 Hz, for the plugin's drawing alone.
const double FRAME_BUDGET_MS = 16;
// Growth over the measured frames below which it is the host's own noise:
// a few bytes of the heap a frame, and some pages of resident memory.
const long HEAP_TOLERANCE_PER_FRAME = 16;
const long RESIDENT_TOLERANCE = 256 << 10;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Milliseconds(double ms)
{
    char text[32];
    snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

// The first answer the plugin should take (its own file or the recording),
// or none.
const CDialogAnswer* TakenAnswer(const CModuleFiles& files)
{
    for (const CDialogAnswer& answer : files.answers)
        if (answer.valid)
            return &answer;
    return nullptr;
}

std::string Vertices(long count)
{
    return std::to_string(count) + (count == 1 ? " vertex" : " vertices");
}

} // namespace

void CheckFrames(CCheckContext& check)
{
    CPluginHarness harness(check);
    if (!StartPlugin(check, harness))
        return;
    // Every command once, with a file to show where one is asked for, so
    // that the frames draw what a user would see.
    const CDialogAnswer* pAnswer = TakenAnswer(check.Files());
    std::string label = pAnswer ? pAnswer->label : "";
    for (const std::string& command : harness.Commands())
        harness.Dispatch(command, pAnswer ? pAnswer->file.c_str() : nullptr, "command '" + command + "'" + label);
    auto redraws = [&label](int frames) { return std::to_string(frames) + " redraws after every command" + label; };
    std::string error;
    // One situation for all the frames, so that a problem of every frame is
    // noted once.
    const std::string situation = "in the redraws after every command" + label;
    auto redraw = [&]() {
        if (harness.Redraw(situation, error))
            return true;
        check.Fail("cannot draw the views: " + error);
        return false;
    };
    // Under valgrind, whose allocator stands in for the C library's, neither
    // the heap, the memory nor the time says anything: a few frames then
    // show the vertices alone.
    const bool measurable = HeapCountable();
    const int lastFrame = measurable ? WARMUP_FRAMES + MEASURED_FRAMES : TIMED_FRAMES;
    size_t heap = 0;
    size_t resident = 0;
    std::vector<double> times;
    long vertices = 0;
    int frame = 1;
    for (; frame <= lastFrame; frame++)
    {
        if (frame == WARMUP_FRAMES + 1)
        {
            heap = HeapInUse();
            resident = ResidentBytes();
        }
        g_GLCheck.TakeVertexCount();
        CTimer timer;
        if (!redraw())
            return;
        times.push_back(timer.Milliseconds());
        vertices = std::max(vertices, g_GLCheck.TakeVertexCount());
        // Frames this slow are the finding; drawing them all would only
        // spend the time limit.
        if (frame == TIMED_FRAMES && Median(times) > FRAME_BUDGET_MS)
            break;
    }
    check.Step("measuring the heap and the resident memory");
    bool measured = measurable && frame > lastFrame;
    const int frames = MEASURED_FRAMES;
    long heapGrowth = (long)HeapInUse() - (long)heap;
    long residentGrowth = (long)ResidentBytes() - (long)resident;
    if (measured && heapGrowth > HEAP_TOLERANCE_PER_FRAME * frames)
        check.Fail("the heap grew by " + std::to_string(heapGrowth / frames) + " bytes a frame over " +
                   redraws(frames) +
                   ": something Draw3D or Draw2D adds to is never emptied; clear it each frame, "
                   "or build what is drawn once, outside the draw");
    else if (measured && ResidentCountable() && residentGrowth > RESIDENT_TOLERANCE)
        check.Fail("the resident memory grew by " + std::to_string(residentGrowth >> 10) + " KiB over " +
                   redraws(frames) +
                   ": something the draw maps or fills is never released; release it each frame, "
                   "or make it once, outside the draw");
    else if (!g_GLCheck.NonFiniteProblems().empty())
        check.Warn("plugin '" + harness.Plugin().name + "': " + FirstOf(g_GLCheck.NonFiniteProblems()) +
                   ": the host leaves them out of the picture and its framing; look for a division by zero or a "
                   "coordinate never set");
    else if (measurable && Median(times) > FRAME_BUDGET_MS)
        check.Warn("a redraw took " + Milliseconds(Median(times)) + " (the median of " + std::to_string(times.size()) +
                   " redraws) against a budget of " + Milliseconds(FRAME_BUDGET_MS) + ", at " + Vertices(vertices) +
                   " a frame: draw less each frame, and compute what is drawn outside Draw3D and Draw2D");
    else if (!measurable)
        check.Pass(redraws(lastFrame) + " drawn, at most " + Vertices(vertices) +
                   " a frame (under valgrind the heap, the memory and the time are not measured)");
    else
        check.Pass(redraws(frames) + " grew neither the heap nor the resident memory, the median within " +
                   Milliseconds(FRAME_BUDGET_MS) + "; at most " + Vertices(vertices) + " a frame");
}
