// The library that a fixture module needs beside it, found by the dynamic
// loader through the module's own search folders.

extern "C" int FixtureLibraryAnswer()
{
    return 42;
}
