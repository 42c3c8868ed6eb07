/*
 * Decides which file a drop on the window loads. CheckList reads the drop's URI list from its X
 * property and queues the names SDL will deliver for refused URIs. Take strikes those names off as
 * they arrive and counts the others until the batch completes. CheckList therefore has to run
 * before Take is given the same drop's files.
 */
#include "dropbatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>

#include "droppeduris.h"
#include "services/terminaltext.h"

void CDropBatch::CheckList(const SDL_SysWMmsg& message)
{
    // SDL reads the list of a drop from the property the selection was
    // converted into, when it takes this event after us, and leaves it
    // there: reading it here sees what SDL is about to decode.
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != SelectionNotify)
        return;
    const XSelectionEvent& selection = message.msg.x11.event.xselection;
    if (selection.property == None || selection.target != XInternAtom(selection.display, "text/uri-list", True))
        return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so up to 64 MiB is read, and False keeps the property in
    // place.
    if (XGetWindowProperty(selection.display, selection.requestor, selection.property, 0, 1 << 24, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
        !data)
        return;
    std::string list(reinterpret_cast<const char*>(data), count * (format / 8));
    XFree(data);
    char hostname[256] = "";
    gethostname(hostname, sizeof hostname - 1);
    for (const CRefusedUri& uri : RefusedUris(list, hostname))
    {
        PrintfTerminalText(stderr, "vekhost: not loading the dropped '%s': %s\n", uri.uri.c_str(), uri.reason.c_str());
        if (!uri.delivered.empty())
            Refuse(uri.delivered);
    }
}

void CDropBatch::Refuse(const std::string& delivered)
{
    mRefused.push_back(delivered);
}

bool CDropBatch::Take(unsigned int type, const char* file, CLoad& load)
{
    if (type == SDL_DROPBEGIN)
        mFiles = 0;
    auto refused = type == SDL_DROPFILE && file ? std::find(mRefused.begin(), mRefused.end(), file) : mRefused.end();
    // One refusal cancels one delivery, so the same name is accepted in a later drop.
    if (refused != mRefused.end())
        mRefused.erase(refused);
    else if (type == SDL_DROPFILE && file)
    {
        mLast = file;
        mFiles++;
    }
    // A batch whose files were all refused ends here with nothing to load.
    if (type != SDL_DROPCOMPLETE || mFiles == 0)
        return false;
    load.file = mLast;
    load.skipped = mFiles - 1;
    mFiles = 0;
    return true;
}
