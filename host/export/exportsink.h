#ifndef VEKHOST_EXPORTSINK_H
#define VEKHOST_EXPORTSINK_H

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

// Where an export's text and bytes go: gathered in a buffer and handed to
// the file a large piece at a time, so that ten million lines cost their
// formatting and not a library call each. Whether the file took them is
// the file's error indicator, which the caller reads after the last Flush.
class CExportSink
{
public:
    // A null file keeps everything in memory, for Collected.
    explicit CExportSink(FILE* file);
    ~CExportSink();
    CExportSink(const CExportSink&) = delete;
    CExportSink& operator=(const CExportSink&) = delete;

    void Put(const char* text);
    void Put(const std::string& text) { Bytes(text.data(), text.size()); }
    void Bytes(const void* data, size_t size);
    void Char(char c)
    {
        Reserve(1);
        mBuffer[mUsed++] = c;
    }
    // The shortest decimal text that reads back as the same number.
    void Number(float value);
    void Number(double value);
    void Integer(int64_t value);
    // A JSON number: null for an infinity or a NaN, which JSON cannot hold.
    void JsonNumber(double value);
    void JsonNumber(float value);
    // A JSON string of bytes, each byte one character from U+0000 to U+00FF
    // (ISO 8859-1), so that any map name, UTF-8 or not, reads back as its
    // bytes.
    void JsonString(const std::string& bytes);
    void Flush();
    const std::string& Collected()
    {
        Flush();
        return mCollected;
    }

private:
    void Take(const char* data, size_t size);
    void Reserve(size_t size)
    {
        if (mUsed + size > mBuffer.size())
            Flush();
    }

    FILE* mpFile;
    std::vector<char> mBuffer;
    size_t mUsed = 0;
    std::string mCollected;
};

#endif
