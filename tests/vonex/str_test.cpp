#include <string>

#include <gtest/gtest.h>

#include "str.h"

namespace
{

// Makes the protected m_bIgnoreCase readable.
class StrProbe : public Str
{
public:
    StrProbe() = default;
    // Runs Str's own copy constructor, which is the one being checked.
    StrProbe(const StrProbe& other) = default;
    bool IgnoresCase() const { return m_bIgnoreCase; }
};

TEST(Str, DefaultIsTheEmptyTextNotNull)
{
    Str s;
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s.GetBuffer(), "");
    EXPECT_EQ(static_cast<const char*>(s), s.GetBuffer());
}

TEST(Str, BothConstructorsIgnoreCase)
{
    StrProbe original;
    StrProbe copy(original);
    EXPECT_TRUE(original.IgnoresCase());
    EXPECT_TRUE(copy.IgnoresCase());
}

TEST(Str, CopyOwnsItsOwnText)
{
    Str original;
    original = "module.so";
    Str copy(original);
    EXPECT_STREQ(copy, "module.so");
    EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
}

// The pointer must stay the same, not just the text: freeing first would leave the source
// dangling.
TEST(Str, AssigningItselfOrItsOwnTextKeepsThePointer)
{
    Str s;
    s = "text";
    const char* before = s.GetBuffer();
    Str& same = s;
    s = same;
    EXPECT_EQ(s.GetBuffer(), before);
    s = before;
    EXPECT_EQ(s.GetBuffer(), before);
    EXPECT_STREQ(s, "text");
}

TEST(Str, ConstructedFromATextOwnsACopy)
{
    char text[] = "/x/mods/a.so";
    Str s(text);
    EXPECT_STREQ(s, "/x/mods/a.so");
    EXPECT_NE(s.GetBuffer(), text);
    text[0] = '!';
    EXPECT_STREQ(s, "/x/mods/a.so");
}

TEST(Str, ConstructedFromNullIsTheEmptyText)
{
    Str s(static_cast<const char*>(nullptr));
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s, "");
}

// The source lies inside the buffer being replaced, so it has to be copied before that buffer is
// freed. Skipping the 5 characters of "libs/" leaves "vonex".
TEST(Str, AssigningATailOfItsOwnText)
{
    Str s;
    s = "libs/vonex";
    s = s.GetBuffer() + 5;
    EXPECT_STREQ(s, "vonex");
}

TEST(Str, AssigningAnotherStrDuplicates)
{
    Str a;
    Str b;
    a = "first";
    b = a;
    EXPECT_STREQ(b, "first");
    EXPECT_NE(b.GetBuffer(), a.GetBuffer());
}

TEST(Str, AssigningNullGivesTheEmptyText)
{
    Str s;
    s = "x";
    s = static_cast<const char*>(nullptr);
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s, "");
}

// The arguments point into the old text, which must live until the new text is complete.
TEST(Str, FormatMayUseItsOwnText)
{
    Str s;
    s = "ab";
    s.Format("%s/%s-%d", s.GetBuffer(), s.GetBuffer(), 7);
    EXPECT_STREQ(s, "ab/ab-7");
}

// 10000 characters plus "!" would overrun or be cut by a fixed buffer of ordinary size.
TEST(Str, FormatHasNoLengthLimit)
{
    std::string longText(10000, 'y');
    Str s;
    s.Format("%s!", longText.c_str());
    EXPECT_EQ(std::string(s), longText + "!");
}

// This is the one state here where GetBuffer returns null; assigning afterwards must still work.
TEST(Str, DeallocateLeavesNoText)
{
    Str s;
    s = "gone";
    s.Deallocate();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    s = "back";
    EXPECT_STREQ(s, "back");
}

// Even the empty results must be separate allocations, because the caller releases each with
// delete[].
TEST(QStrDup, NullGivesASeparateEmptyText)
{
    char* first = Q_StrDup(static_cast<const char*>(nullptr));
    char* second = Q_StrDup(static_cast<char*>(nullptr));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first, "");
    EXPECT_STREQ(second, "");
    EXPECT_NE(first, second);
    delete[] first;
    delete[] second;
}

TEST(QStrDup, BothOverloadsCopy)
{
    char text[] = "brontel";
    char* fromMutable = Q_StrDup(text);
    char* fromConst = Q_StrDup(static_cast<const char*>(text));
    EXPECT_STREQ(fromMutable, "brontel");
    EXPECT_STREQ(fromConst, "brontel");
    EXPECT_NE(fromMutable, text);
    EXPECT_NE(fromConst, text);
    delete[] fromMutable;
    delete[] fromConst;
}

} // namespace
