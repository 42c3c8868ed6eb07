#ifndef VEKHOST_SHADERCACHE_H
#define VEKHOST_SHADERCACHE_H

// Mesa keeps the shaders it compiles, machine code it runs, in a cache
// folder it takes from MESA_SHADER_CACHE_DIR, else XDG_CACHE_HOME, else the
// user's home: whoever may write that folder may run code in vekhost. The
// cache stays where Mesa puts it when that folder is the user's own (or will
// be made in a folder of theirs), no one else may write it, and every folder
// above it, by its path and by its real path, is the user's or root's and
// not open to others (a sticky folder of root's, such as /tmp, excused);
// otherwise the cache is turned off with MESA_SHADER_CACHE_DISABLE, which
// the processes vekhost starts inherit. Call before Mesa is loaded.
void KeepShaderCachePrivate();

#endif
