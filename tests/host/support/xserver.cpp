/*
 * Runs a private Xvfb and plays the parts around a window that a desktop would: window finder,
 * screen grabber, window manager and drag source. Start must succeed before the other methods,
 * since they use the connection it opens. Exchanges with a window share one pattern: a client
 * message or request goes out, then WaitForEvent reads the connection until the answer or a
 * deadline. Events that a wait does not accept are dropped, so one exchange has to finish before
 * the next begins.
 */
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "monotonic.h"
#include "process.h"

namespace
{

// A file name as a URI of the list a drop carries.
std::string FileUri(const std::string& path)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The unsigned char keeps bytes above 127 positive, so both isalnum and the two HEX indexes
    // stay in range. A space (0x20) becomes "%20" from HEX[2] and HEX[0].
    for (unsigned char c : path)
    {
        if (isalnum(c) || strchr("/-._~", c))
            uri += (char)c;
        else
            uri += std::string("%") + HEX[c >> 4] + HEX[c & 15];
    }
    return uri + "\r\n";
}

void SendClientMessage(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.display = d;
    e.xclient.window = to;
    e.xclient.message_type = type;
    // With format 32 Xlib takes the data as five longs, whatever the size of a long.
    e.xclient.format = 32;
    long data[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; i++)
        e.xclient.data.l[i] = data[i];
    // An empty event mask sends the event to the client that created the window, whatever events
    // that client selected.
    XSendEvent(d, to, False, NoEventMask, &e);
    XFlush(d);
}

// Waits for an event that match accepts, handing each one seen to it.
template <typename F>
bool WaitForEvent(Display* d, int timeoutMs, F match)
{
    long deadline = DeadlineMs(timeoutMs);
    for (;;)
    {
        // The queue is emptied before polling: events Xlib has already read no longer make the
        // socket readable, so a poll alone could sleep over them.
        while (XPending(d))
        {
            XEvent e;
            XNextEvent(d, &e);
            if (match(e))
                return true;
        }
        long left = deadline - NowMs();
        if (left <= 0)
            return false;
        pollfd fd = {ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, (int)(left < 50 ? left : 50));
    }
}

} // namespace

std::string FindProgram(const std::string& name)
{
    const char* path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // For "a:b" the starts are 0 and 2, then 4, which is past the size 3 and ends the loop. Empty
    // entries fail the end > start test and are skipped.
    for (size_t start = 0; start <= folders.size();)
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

CXServer::~CXServer()
{
    // The connection is closed before the server is stopped, because Xlib by default ends the
    // whole process when it finds its server gone.
    if (mpDisplay)
        XCloseDisplay(mpDisplay);
    if (mPid > 0)
    {
        kill(mPid, SIGTERM);
        // Reaps the child, so that no zombie is left and the server has exited before the
        // destructor returns.
        waitpid(mPid, nullptr, 0);
    }
}

bool CXServer::Start(std::string& error)
{
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
    {
        error = "Xvfb is not installed (scripts/install-deps installs it)";
        return false;
    }
    // Xvfb picks a free display number itself and writes it to this pipe.
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    mPid = fork();
    if (mPid == 0)
    {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        ExecOrExit({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                    "tcp", "-noreset"});
    }
    // With the parent's copy of the write end closed, an Xvfb that dies early gives the read an
    // end of file instead of a wait for the full time.
    close(fds[1]);
    std::string number;
    char c;
    pollfd fd = {fds[0], POLLIN, 0};
    // Reads up to the line end: "7\n" gives the number "7" and the display name ":7".
    while (poll(&fd, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
    {
        error = "Xvfb did not start";
        return false;
    }
    mName = ":" + number;
    mpDisplay = XOpenDisplay(mName.c_str());
    if (!mpDisplay)
        error = "cannot connect to Xvfb on " + mName;
    return mpDisplay != nullptr;
}

std::string CXServer::Title(XWindowId window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(mpDisplay, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

XWindowId CXServer::WaitForWindow(const std::string& prefix, int timeoutMs)
{
    long deadline = DeadlineMs(timeoutMs);
    // Looks at least once, even with a timeout of 0. Just the root's direct children are searched,
    // which is where top-level windows are when no window manager wraps them in frames.
    do
    {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(mpDisplay, DefaultRootWindow(mpDisplay), &root, &parent, &children, &count))
        {
            for (unsigned int i = 0; i < count && !found; i++)
            {
                XWindowAttributes attributes;
                // A title alone is not enough: a window can have its name before it is mapped, and
                // then it can take neither the focus nor a capture.
                if (Title(children[i]).compare(0, prefix.size(), prefix) == 0 &&
                    XGetWindowAttributes(mpDisplay, children[i], &attributes) && attributes.map_state == IsViewable)
                    found = children[i];
            }
            if (children)
                XFree(children);
        }
        if (found)
            return found;
        usleep(50000);
    } while (NowMs() < deadline);
    return 0;
}

bool CXServer::Capture(XWindowId window, CImage& image)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(mpDisplay, window, &attributes))
        return false;
    XImage* shot = XGetImage(mpDisplay, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!shot)
        return false;
    image.width = attributes.width;
    image.height = attributes.height;
    image.rgb.resize((size_t)image.width * image.height * 3);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
        {
            unsigned long pixel = XGetPixel(shot, x, y);
            unsigned char* out = &image.rgb[((size_t)y * image.width + x) * 3];
            // The shifts suit a 24-bit visual with red in the top byte: pixel 0x123456 gives 0x12,
            // 0x34 and 0x56.
            out[0] = (unsigned char)((pixel & shot->red_mask) >> 16);
            out[1] = (unsigned char)((pixel & shot->green_mask) >> 8);
            out[2] = (unsigned char)(pixel & shot->blue_mask);
        }
    XDestroyImage(shot);
    return true;
}

bool CXServer::WaitForFrame(XWindowId window, int& width, int& height, int timeoutMs)
{
    Display* d = mpDisplay;
    Atom request = XInternAtom(d, "_VEKHOST_FRAME_REQUEST", False), shown = XInternAtom(d, "_VEKHOST_FRAME", False);
    // Selected before the request is sent, so that a change made in answer to it cannot slip by
    // unnoticed.
    XSelectInput(d, window, PropertyChangeMask);
    // A new number for each request tells its answer from one that an earlier request left in the
    // property.
    long token = ++mFrameRequest;
    // Whatever input was sent before (xdotool waits for the server to take
    // its requests before it exits) reaches the window ahead of this.
    SendClientMessage(d, window, request, token, 0, 0, 0, 0);
    auto answered = [&]() {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        bool done = false;
        if (XGetWindowProperty(d, window, shown, 0, 3, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32 && count == 3)
        {
            // Xlib returns format 32 properties as an array of longs, here the token, the width
            // and the height. The sizes are stored even when the token is an old one, so they
            // count only when the result is true.
            const long* values = reinterpret_cast<const long*>(data);
            done = values[0] == token;
            width = (int)values[1];
            height = (int)values[2];
        }
        if (data)
            XFree(data);
        return done;
    };
    // The property is read once before waiting, then again at each change of it; a change that
    // still carries an older token keeps the wait going.
    bool done = answered() || WaitForEvent(d, timeoutMs, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.atom == shown && answered();
                });
    XSelectInput(d, window, NoEventMask);
    return done;
}

bool CXServer::ResizeGranting(XWindowId window, int askedW, int askedH, int givenW, int givenH, int timeoutMs)
{
    Display* d = mpDisplay;
    // While the test holds the root's redirection, the server hands the
    // request to the test instead of carrying it out, as it does to a
    // window manager.
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
    // The redirection must be in force on the server before the other connection asks, or the
    // resize would simply be carried out.
    XSync(d, False);
    bool asked = false;
    // A second connection is needed because the server does not redirect the requests of the
    // client that holds the redirection. Closing it also sends out the buffered resize.
    if (Display* other = XOpenDisplay(mName.c_str()))
    {
        XResizeWindow(other, window, askedW, askedH);
        XCloseDisplay(other);
        asked = WaitForEvent(d, timeoutMs, [&](const XEvent& e) {
            return e.type == ConfigureRequest && e.xconfigurerequest.window == window &&
                   e.xconfigurerequest.width == askedW && e.xconfigurerequest.height == askedH;
        });
    }
    // Giving up the redirection lets later resizes through again. The given size is then applied
    // whether or not the request was seen.
    XSelectInput(d, DefaultRootWindow(d), NoEventMask);
    XResizeWindow(d, window, givenW, givenH);
    XSync(d, False);
    return asked;
}

bool CXServer::Size(XWindowId window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(mpDisplay, window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool CXServer::DropFile(XWindowId window, const std::string& path, int timeoutMs)
{
    return DropUris(window, FileUri(path), timeoutMs);
}

bool CXServer::DropUris(XWindowId window, const std::string& uri, int timeoutMs)
{
    Display* d = mpDisplay;
    Atom enter = XInternAtom(d, "XdndEnter", False), position = XInternAtom(d, "XdndPosition", False);
    Atom status = XInternAtom(d, "XdndStatus", False), drop = XInternAtom(d, "XdndDrop", False);
    Atom finished = XInternAtom(d, "XdndFinished", False), selection = XInternAtom(d, "XdndSelection", False);
    Atom copy = XInternAtom(d, "XdndActionCopy", False), uriList = XInternAtom(d, "text/uri-list", False);
    // This window stands for the drag's source: the target's replies and its request for the data
    // are addressed to it. It is never mapped.
    Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Ownership is taken before the drag is announced, so that the target finds an owner whenever
    // it asks for the data.
    XSetSelectionOwner(d, selection, source, CurrentTime);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, window, &attributes);
    // The window's centre in root coordinates, x in the upper 16 bits and y in the lower: a
    // 640x480 window at (0, 0) gives (320 << 16) | 240.
    long where = ((long)(attributes.x + attributes.width / 2) << 16) | (attributes.y + attributes.height / 2);
    // Version 5, the types in the message itself.
    SendClientMessage(d, window, enter, (long)source, 5L << 24, (long)uriList, None, None);
    SendClientMessage(d, window, position, (long)source, 0, where, CurrentTime, (long)copy);
    bool accepted = WaitForEvent(d, timeoutMs, [&](const XEvent& e) {
        // Bit 0 of the status says whether the target would take a drop here. A refusal is not
        // accepted as an answer, so it ends in the timeout.
        return e.type == ClientMessage && e.xclient.message_type == status && (e.xclient.data.l[1] & 1);
    });
    if (accepted)
    {
        SendClientMessage(d, window, drop, (long)source, 0, CurrentTime, 0, 0);
        accepted = WaitForEvent(d, timeoutMs, [&](const XEvent& e) {
            if (e.type == SelectionRequest)
            {
                const XSelectionRequestEvent& r = e.xselectionrequest;
                // The data has to be in the requestor's property before the notification goes out,
                // since the target reads it on being notified.
                XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uri.data()), (int)uri.size());
                XEvent reply = {};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.property = r.property;
                reply.xselection.time = r.time;
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
            }
            // Serving the data does not end the wait; the target's finished message does, so the
            // source window and the selection last until the target is done.
            return e.type == ClientMessage && e.xclient.message_type == finished;
        });
    }
    XDestroyWindow(d, source);
    XFlush(d);
    return accepted;
}
