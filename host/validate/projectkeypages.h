#ifndef VEKHOST_PROJECTKEYPAGES_H
#define VEKHOST_PROJECTKEYPAGES_H

// Project keys as the validator hands them to plugins: each value in pages
// of its own, mapped read-only, so that a plugin writing into the text it
// was given (through a const_cast) faults there instead of changing the
// host's value unseen.

// value copied into its key's read-only pages; null for null.
const char* ReadOnlyProjectKey(const char* key, const char* value);

// From now on a fault that writes into a key's pages renames the check's
// step to say so before the fault ends the process as it would have.
void NameWritesIntoProjectKeys();

#endif
