#ifndef VEKHOST_VALIDATE_H
#define VEKHOST_VALIDATE_H

// "vekhost validate [options] MODULE.so...": argv[0] is "validate". Returns
// the exit status: 0 when no check failed, 1 when one did, 2 on a usage
// error or a file that cannot be used.
int RunValidate(int argc, char** argv);

#endif
