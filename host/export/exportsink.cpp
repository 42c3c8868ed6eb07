/*
 * Gathers an export's bytes in one fixed buffer and passes them on, in order, to the file or,
 * without one, to a string in memory. Text, numbers and JSON all go by way of that buffer, and a
 * piece that does not fit forces a flush first. The destructor flushes too, so the file must stay
 * open until nothing is left in the buffer; an empty flush does not touch it.
 */
#include "exportsink.h"

#include <math.h>
#include <string.h>

#include <charconv>

#include "numbertext.h"

namespace
{

const size_t BUFFER_SIZE = 1 << 20;

} // namespace

void CExportSink::Take(const char* data, size_t size)
{
    if (size == 0)
        return;
    if (mpFile)
        fwrite(data, 1, size, mpFile);
    else
        mCollected.append(data, size);
}

CExportSink::CExportSink(FILE* file) : mpFile(file), mBuffer(BUFFER_SIZE)
{
}

CExportSink::~CExportSink()
{
    Flush();
}

void CExportSink::Put(const char* text)
{
    Bytes(text, strlen(text));
}

void CExportSink::Bytes(const void* data, size_t size)
{
    if (size > mBuffer.size())
    {
        // What is already buffered goes out first, or the large block would overtake it.
        Flush();
        Take(static_cast<const char*>(data), size);
        return;
    }
    Reserve(size);
    memcpy(mBuffer.data() + mUsed, data, size);
    mUsed += size;
}

void CExportSink::Number(float value)
{
    Reserve(SHORTEST_NUMBER_MAX);
    mUsed = AppendShortest(mBuffer.data() + mUsed, value) - mBuffer.data();
}

void CExportSink::Number(double value)
{
    Reserve(SHORTEST_NUMBER_MAX);
    mUsed = AppendShortest(mBuffer.data() + mUsed, value) - mBuffer.data();
}

void CExportSink::Integer(int64_t value)
{
    // An int64_t takes 20 characters at most, sign included, so to_chars cannot run out of room.
    Reserve(SHORTEST_NUMBER_MAX);
    char* start = mBuffer.data() + mUsed;
    mUsed = std::to_chars(start, start + SHORTEST_NUMBER_MAX, value).ptr - mBuffer.data();
}

void CExportSink::JsonNumber(double value)
{
    if (isfinite(value))
        Number(value);
    else
        Put("null");
}

void CExportSink::JsonNumber(float value)
{
    if (isfinite(value))
        Number(value);
    else
        Put("null");
}

void CExportSink::JsonString(const std::string& bytes)
{
    Char('"');
    for (unsigned char c : bytes)
    {
        if (c == '"' || c == '\\')
        {
            Char('\\');
            Char((char)c);
        }
        else if (c >= 0x20 && c < 0x7f)
            Char((char)c);
        else
        {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            Put(escape);
        }
    }
    Char('"');
}

void CExportSink::Flush()
{
    Take(mBuffer.data(), mUsed);
    mUsed = 0;
}
