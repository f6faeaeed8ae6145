#pragma once
// flock as an NFS client gives it, for the tests of saves on such a folder: a lock of the whole file
// taken as a byte-range lock, which is held by the process rather than by the open file, is refused
// (EBADF) for an exclusive lock on a descriptor that is not open for writing, and goes when the
// process closes any descriptor of the file. The test program that links this takes flock from it,
// passed through unchanged while these locks are off; child processes inherit the switch.
void UseNfsLocks(bool on);
