#ifndef VEKHOST_PATHPROMPT_H
#define VEKHOST_PATHPROMPT_H

#include <string>

// The window's file dialog: a path typed on one line, Tab completing it
// from the files of the folder it names, as a shell does.
class CPathPrompt
{
public:
    // Starts with the text given, such as the loaded file's folder.
    void Begin(const std::string& title, const std::string& types, const std::string& text);
    void Insert(const char* text);
    void Backspace();
    // Completes the last part of the path: the one name that fits, or what
    // every fitting name shares (they are then listed in the hint).
    void Complete();

    const std::string& Text() const { return mText; }
    // "Title [types]: text_", then the hint when there is one.
    const std::string& Line() const { return mLine; }

private:
    void Compose();

    std::string mTitle;
    std::string mText;
    std::string mHint;
    std::string mLine;
};

#endif
