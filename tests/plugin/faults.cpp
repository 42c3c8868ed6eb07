/*
 * Stands between the program and the C library: with the linker's --wrap option a call of fopen
 * lands in __wrap_fopen, while __real_fopen reaches the library's function. The wrappers share
 * g_Faults, which tells them what to fail and keeps their counts.
 */
#include "faults.h"

Faults_t g_Faults;

void ResetFaults()
{
    g_Faults = Faults_t();
}

extern "C" {

FILE* __real_fopen(const char* path, const char* mode);
int __real_fclose(FILE* f);
int __real_fseek(FILE* f, long offset, int whence);
long __real_ftell(FILE* f);
size_t __real_fread(void* ptr, size_t size, size_t n, FILE* f);
void* __real_malloc(size_t size);

FILE* __wrap_fopen(const char* path, const char* mode)
{
    FILE* f = __real_fopen(path, mode);
    if (f)
    {
        g_Faults.opens++;
        g_Faults.open.insert(f);
    }
    return f;
}

int __wrap_fclose(FILE* f)
{
    // erase returns how many entries it removed, so 0 means the file was not open.
    if (g_Faults.open.erase(f))
        g_Faults.closes++;
    else
        g_Faults.strayCloses++;
    return __real_fclose(f);
}

int __wrap_fseek(FILE* f, long offset, int whence)
{
    if (++g_Faults.seeks == g_Faults.failSeek)
        return -1;
    return __real_fseek(f, offset, whence);
}

long __wrap_ftell(FILE* f)
{
    if (g_Faults.failTell)
        return -1;
    return __real_ftell(f);
}

size_t __wrap_fread(void* ptr, size_t size, size_t n, FILE* f)
{
    g_Faults.reads++;
    if (g_Faults.readNothing)
        return 0;
    if (g_Faults.readShortBy)
        n = n > g_Faults.readShortBy ? n - g_Faults.readShortBy : 0;
    return __real_fread(ptr, size, n, f);
}

void* __wrap_malloc(size_t size)
{
    // The fault fires once and disarms itself, and the refused call is not counted. Testing size
    // first keeps malloc(0) from matching the disarmed value 0.
    if (size && size == g_Faults.failMallocSize)
    {
        g_Faults.failMallocSize = 0;
        return nullptr;
    }
    g_Faults.mallocs++;
    g_Faults.lastMallocSize = size;
    return __real_malloc(size);
}

} // extern "C"
