#include "vonex_bench_heap.h"

#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

double HeapInUse()
{
    struct mallinfo2 heap = mallinfo2();
    return (double)(heap.uordblks + heap.hblkhd);
}

// Writes all of the numbers, or fails.
static bool WriteAll(int fd, const std::vector<double>& numbers)
{
    const char* p = reinterpret_cast<const char*>(numbers.data());
    size_t left = numbers.size() * sizeof(double);
    while (left > 0)
    {
        ssize_t written = write(fd, p, left);
        if (written <= 0)
            return false;
        p += written;
        left -= (size_t)written;
    }
    return true;
}

std::vector<double> RunInFreshHeap(size_t heapBytes, const std::function<void(std::vector<double>&)>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (child == 0)
    {
        close(fds[0]);
        // The process keeps what it frees (see main), so this block stays
        // the heap's top: faulted in once here, carved up by body later.
        if (void* room = malloc(heapBytes))
        {
            memset(room, 1, heapBytes);
            // Kept from the optimiser, which may drop an unread block.
            __asm__ volatile("" : : "r"(room) : "memory");
            free(room);
        }
        std::vector<double> numbers;
        body(numbers);
        // No destructors or buffered output of the parent's run in here.
        _exit(WriteAll(fds[1], numbers) ? 0 : 1);
    }
    close(fds[1]);
    std::vector<char> bytes;
    char chunk[1 << 16];
    for (ssize_t got; (got = read(fds[0], chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        bytes.size() % sizeof(double) != 0)
        return {};
    std::vector<double> numbers(bytes.size() / sizeof(double));
    memcpy(numbers.data(), bytes.data(), bytes.size());
    return numbers;
}
