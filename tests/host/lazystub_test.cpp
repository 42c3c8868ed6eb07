// Calls through the lazy stubs of the architecture the tests are built for:
// a function's first call binds its library through the thunk, a later one
// goes straight to it, and either way every argument and the result arrive
// as they were sent.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "fixtures/lazystub/lazystub_library.h"
#include "gl/lazylibrary.h"

// Defines lazy stubs for a small test library and calls each of them twice, comparing the text the
// library makes of its arguments. One function list expands into the slots, the assembly entries
// and the symbol table, which keeps the three in step. The slots and the library's handle are
// shared by all cases, so each case first puts them back to their unbound state; its first call
// then binds the library and its second uses the bound slots.
LAZYSTUB_FUNCTIONS(VYR_LAZY_DECLARE_SLOT, stub)

asm(".text\n" LAZYSTUB_FUNCTIONS(VYR_LAZY_ASM_ENTRY, stub));

namespace
{

const CLazySymbol STUB_SYMBOLS[] = {LAZYSTUB_FUNCTIONS(VYR_LAZY_SYMBOL, stub)};

} // namespace

extern "C" {
// No test passes this to a loader; the stubs reach it by its symbol name, which C linkage keeps
// unmangled. The handle stays null until a first call opens the library.
__attribute__((visibility("hidden")))
CLazyLibrary vyr_lazy_stub = {LAZYSTUB_LIBRARY, "for the test", STUB_SYMBOLS,
                              sizeof(STUB_SYMBOLS) / sizeof(STUB_SYMBOLS[0]), nullptr};
}

namespace
{

std::vector<void*> Slots()
{
    std::vector<void*> slots;
    // Copies what the slots hold, not their addresses, so the copy keeps the thunks after binding
    // overwrites the slots.
    for (const CLazySymbol& symbol : STUB_SYMBOLS)
        slots.push_back(*symbol.slot);
    return slots;
}

// Each slot as the program starts, holding its thunk.
const std::vector<void*> UNBOUND = Slots();

// Back to the start, so that the next call is a first call again.
void Unbind()
{
    // Slots go back to their thunks before the library is closed, so none is left pointing into
    // unmapped code.
    for (size_t i = 0; i < UNBOUND.size(); i++)
        *STUB_SYMBOLS[i].slot = UNBOUND[i];
    if (vyr_lazy_stub.handle)
        dlclose(vyr_lazy_stub.handle);
    // Without this the next case would pass its handle check without opening anything, and the
    // next reset would close a stale handle.
    vyr_lazy_stub.handle = nullptr;
}

// Lanes(5) holds 5, 6, 7, 8 and is reported as "5,8", its first and last lane, so a thunk that
// saved only the lower half of a vector register would be caught.
CStubVector Lanes(float first)
{
    return CStubVector{first, first + 1, first + 2, first + 3};
}

// The struct is too big for the result registers on x86-64 and AArch64, so the caller passes the
// address for it in a register, which the thunk has to preserve too.
std::string Result(const CStubResult& result)
{
    char text[128];
    snprintf(text, sizeof text, "%ld %g %s %ld", result.a, result.b, result.c, result.d);
    return text;
}

struct CStubCall
{
    // Lambdas without captures convert to this pointer type, which lets one table hold calls of
    // different signatures.
    std::string (*call)();
    const char* received;
};

struct CStubCase
{
    const char* name;
    // The two calls use different arguments, so text or registers left over from the first cannot
    // pass for the second.
    CStubCall first;
    CStubCall again;
};

void PrintTo(const CStubCase& c, std::ostream* os)
{
    *os << c.name;
}

// Ten integer or ten floating-point arguments fill their eight registers
// and go on to the stack; the mixed and variadic calls overflow both.
const CStubCase STUB_CASES[] = {
    {"Integers",
     {[] {
          return std::string(
              stub_integers(-1, "two", 3000000000L, (void*)0x4000, -5, 250, -70000000000LL, 4000000000u, 9, "ten"));
      },
      "-1 two 3000000000 0x4000 -5 250 -70000000000 4000000000 9 ten"},
     {[] { return std::string(stub_integers(11, "twelve", -13, (void*)0x14, 15, 16, 17, 18, -19, "twenty")); },
      "11 twelve -13 0x14 15 16 17 18 -19 twenty"}},
    {"Floats",
     {[] { return std::string(stub_floats(0.5, -1.5f, 2.25, 3.75f, -4.125, 5.5f, 6e100, 7.25f, -8.5, 9.75f)); },
      "0.5 -1.5 2.25 3.75 -4.125 5.5 6e+100 7.25 -8.5 9.75"},
     {[] {
          return std::string(stub_floats(10.5, 11.25f, -12.75, 13.5f, 14.125, -15.5f, 16.25, 17.75f, 18.5, -19.25f));
      },
      "10.5 11.25 -12.75 13.5 14.125 -15.5 16.25 17.75 18.5 -19.25"}},
    {"Mixed",
     {[] {
          // Integer and floating-point arguments alternate, nine of each: 17 and 18.5 are the
          // ninth of their kinds and travel on the stack.
          return std::string(
              stub_mixed(1, 2.5, "three", 4.5f, 5, 6.5, 7, 8.5, 9, 10.5, 11, 12.5f, 13, 14.5, 15, 16.5, 17, 18.5));
      },
      "1 2.5 three 4.5 5 6.5 7 8.5 9 10.5 11 12.5 13 14.5 15 16.5 17 18.5"},
     {[] {
          return std::string(stub_mixed(-1, -2.5, "minus three", -4.5f, -5, -6.5, -7, -8.5, -9, -10.5, -11, -12.5f, -13,
                                        -14.5, -15, -16.5, -17, -18.5));
      },
      "-1 -2.5 minus three -4.5 -5 -6.5 -7 -8.5 -9 -10.5 -11 -12.5 -13 -14.5 -15 -16.5 -17 -18.5"}},
    {"WholeVectorRegisters",
     {[] {
          return std::string(
              stub_vectors(Lanes(1), Lanes(5), Lanes(9), Lanes(13), Lanes(17), Lanes(21), Lanes(25), Lanes(29)));
      },
      "1,4 5,8 9,12 13,16 17,20 21,24 25,28 29,32"},
     {[] {
          return std::string(stub_vectors(Lanes(101), Lanes(105), Lanes(109), Lanes(113), Lanes(117), Lanes(121),
                                          Lanes(125), Lanes(129)));
      },
      "101,104 105,108 109,112 113,116 117,120 121,124 125,128 129,132"}},
    {"ResultInMemory",
     {[] { return Result(stub_result(-1, 2.5, "three", 4)); }, "-1 2.5 three 4"},
     {[] { return Result(stub_result(50000000000L, -0.25, "six", -7)); }, "50000000000 -0.25 six -7"}},
    {"Variadic",
     {[] {
          // On x86-64 a variadic caller also passes a bound on the vector registers used in AL,
          // one more register the thunk must keep.
          return std::string(stub_variadic("%d %g %s %g %ld %g %d %g %d %g %d %g %d %g %d %g %d %g", 1, 2.5, "three",
                                           4.5, 5L, 6.5, 7, 8.5, 9, 10.5, 11, 12.5, 13, 14.5, 15, 16.5, 17, 18.5));
      },
      "1 2.5 three 4.5 5 6.5 7 8.5 9 10.5 11 12.5 13 14.5 15 16.5 17 18.5"},
     {[] { return std::string(stub_variadic("%s|%g|%d", "x", 0.125, 42)); }, "x|0.125|42"}},
};

class LazyStubs : public ::testing::TestWithParam<CStubCase>
{
};

TEST_P(LazyStubs, TheFirstCallBindsAndEveryCallGetsItsArguments)
{
    const CStubCase& c = GetParam();
    // An earlier case in this process may have bound the slots, and then the next call would
    // bypass the thunk.
    Unbind();

    EXPECT_EQ(c.first.call(), c.first.received);
    // Stops here on failure, because glibc's dlsym takes a null handle as a search of the whole
    // program.
    ASSERT_NE(vyr_lazy_stub.handle, nullptr);
    // One call to one function must bind every slot, not just its own.
    for (const CLazySymbol& symbol : STUB_SYMBOLS)
        EXPECT_EQ(*symbol.slot, dlsym(vyr_lazy_stub.handle, symbol.name)) << symbol.name;
    EXPECT_EQ(c.again.call(), c.again.received);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Calls, LazyStubs, ::testing::ValuesIn(STUB_CASES),
                         [](const ::testing::TestParamInfo<CStubCase>& info) { return info.param.name; });

} // namespace
