// OpenDescriptors: how many file descriptors the process holds open right now (files, sockets, pipes, GL's
// device files), as /proc/self/fd lists them, so that a leak shows as a count that keeps rising. -1 where
// /proc cannot be read. Any thread.
#pragma once

namespace hp::fs {

int OpenDescriptorCount();

}  // namespace hp::fs
