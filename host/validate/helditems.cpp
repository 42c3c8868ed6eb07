/*
 * Compares successive snapshots of open files and threads to tell what appeared, and during which
 * step. Look and Settle both go through Note, which compares with the previous snapshot and
 * remembers where an item was first seen; Left compares a final snapshot with the one given at
 * construction and adds those origins.
 */
#include "helditems.h"

#include <dirent.h>

#include <fstream>

#include "resources.h"

CHeldItems::CHeldItems(const Items& before) : mBefore(before), mLast(before)
{
}

std::vector<std::string> CHeldItems::Note(const Items& now, const std::string& situation)
{
    std::vector<std::string> added;
    for (const auto& item : now)
    {
        if (mLast.count(item.first))
            continue;
        added.push_back(item.second);
        // An item held at the start, released and taken again is returned as new but gets no
        // origin, and a known origin is kept.
        if (!mBefore.count(item.first) && !mSeen.count(item.first))
            mSeen[item.first] = situation;
    }
    // Replaced, not merged: an item that vanishes and returns counts as new again.
    mLast = now;
    return added;
}

void CHeldItems::Look(const Items& now, const std::string& situation)
{
    std::vector<std::string> added = Note(now, situation);
    if (mFirstSituation.empty() && !added.empty())
    {
        mFirstSituation = situation;
        mFirstNew = added;
    }
}

void CHeldItems::Settle(const Items& now, const std::string& situation)
{
    // The result is dropped, but the last snapshot moves on, so a later Look does not report these
    // items as new.
    Note(now, situation);
}

std::vector<std::string> CHeldItems::Left(const Items& after) const
{
    std::vector<std::string> left;
    for (const auto& item : after)
    {
        if (mBefore.count(item.first))
            continue;
        auto seen = mSeen.find(item.first);
        std::string name = item.second;
        if (seen != mSeen.end())
        {
            // "/dev/null (fd 5)" gains its origin inside the parentheses.
            std::string origin = "first seen " + seen->second;
            if (!name.empty() && name.back() == ')')
                name.insert(name.size() - 1, ", " + origin);
            else
                name += " " + origin;
        }
        left.push_back(name);
    }
    return left;
}

CHeldItems::Items HeldFiles()
{
    CHeldItems::Items items;
    // Descriptor and path form the key together, so a number reused for another file is a
    // different item.
    for (const auto& file : OpenFiles())
        items[std::to_string(file.first) + ":" + file.second] =
            file.second + " (fd " + std::to_string(file.first) + ")";
    return items;
}

CHeldItems::Items HeldThreads()
{
    CHeldItems::Items items;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (struct dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
            {
                // A thread that ends before its file is read gets an empty name, shown as a pair
                // of quotes.
                std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/comm");
                std::string name;
                std::getline(in, name);
                items[entry->d_name] = "'" + name + "'";
            }
        closedir(dir);
    }
    return items;
}
