// A shared object without the module entry function.
extern "C" int fixture_no_entry()
{
    return 0;
}
