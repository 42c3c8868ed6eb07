#ifndef VEKHOST_EXPORTCOMMAND_H
#define VEKHOST_EXPORTCOMMAND_H

// "vekhost export ...": argv[0] is "export". Returns the exit status: 0
// when every recording was exported, 1 when one could not be read or
// written, 2 on a usage error.
int RunExport(int argc, char** argv);

#endif
