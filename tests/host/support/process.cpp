/*
 * Runs a child program with pipes for its three standard streams and collects what it prints and
 * how it ends. The parent sends the input, closes that pipe so the child sees its end, drains both
 * outputs with poll and then reaps the child.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

void ReadInto(int fd, std::string& text, bool& open)
{
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        text.append(buffer, n);
    else
        open = false;
}

} // namespace

void ExecOrExit(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // execv needs a null after the last argument, and comes back only when it fails.
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

CProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input, const std::string& cwd)
{
    int in[2], out[2], err[2];
    CProcessResult result;
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The copies at 0 to 2 remain. A leftover in[1] here would keep the child's own input from
        // ever ending.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        ExecOrExit(argv);
    }
    // While the parent held these write ends, its reads of the outputs would never see their end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A child that exits without reading its input then makes write fail instead of killing the
    // test process.
    signal(SIGPIPE, SIG_IGN);
    size_t written = 0;
    while (written < input.size())
    {
        ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    close(in[1]);
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen)
    {
        // poll skips a negative descriptor, so a stream that has ended is not reported again.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            break;
        if (fds[0].revents)
            ReadInto(out[0], result.out, outOpen);
        if (fds[1].revents)
            ReadInto(err[0], result.err, errOpen);
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        // "a\n\nb\n" gives "a", "" and "b": an empty line counts, the final line end adds none.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
