#ifndef VEKHOST_FILEWATCH_H
#define VEKHOST_FILEWATCH_H

#include <string>
#include <thread>

// Watches one file for being written or replaced (inotify, on its folder,
// so that a file saved by renaming a new one over it is seen too). A
// thread waits for the changes and calls notify for each, from that
// thread: notify must be safe to call from there. When the folder is
// deleted or renamed, a line says so and the thread looks for a folder of
// that name again until one is there, then notifies.
class CFileWatch
{
public:
    typedef void (*PFN_NOTIFY)();

    explicit CFileWatch(PFN_NOTIFY notify) : mpNotify(notify) {}
    CFileWatch(const CFileWatch&) = delete;
    CFileWatch& operator=(const CFileWatch&) = delete;
    ~CFileWatch() { Stop(); }

    // Watches path instead of what was watched; false with a reason.
    bool Start(const std::string& path, std::string& error);
    void Stop();

private:
    bool Arm();
    // Takes the pending events: false when the folder went away; changed
    // set when the file was written or replaced.
    bool ReadEvents(bool& changed);
    void Wait();

    PFN_NOTIFY mpNotify;
    std::string mFolder;
    std::string mName;
    int mInotify = -1;
    int mWatch = -1;
    int mStop = -1;
    std::thread mThread;
};

#endif
