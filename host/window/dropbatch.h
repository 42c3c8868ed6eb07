#ifndef VEKHOST_DROPBATCH_H
#define VEKHOST_DROPBATCH_H

#include <string>
#include <vector>

union SDL_Event;
struct SDL_SysWMmsg;

// The files dropped on the window, one batch at a time: SDL hands over a
// drop of many files as a begin, a file each and a completion, and the
// window loads the last file of a batch. Files whose URIs were refused are
// left out of the batch, since SDL hands over their names all the same.
class CDropBatch
{
public:
    // What a finished batch loads: the last file, and how many came before.
    struct CLoad
    {
        std::string file;
        int skipped = 0;
    };

    // Reads the uri-list a drop carries from the X event SDL is about to
    // decode it from, and says on standard error which URIs are refused.
    void CheckList(const SDL_SysWMmsg& message);
    // A name SDL will hand over that is not to be loaded.
    void Refuse(const std::string& delivered);
    // Takes one of SDL's drop events (type and file, null for the events
    // without one): true with what to load when a batch with files ends.
    bool Take(unsigned int type, const char* file, CLoad& load);

private:
    std::vector<std::string> mRefused;
    std::string mLast;
    int mFiles = 0;
};

#endif
