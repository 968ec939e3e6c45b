#pragma once

// Gives the open file `to` the owner, group, mode, ACL and extended attributes of the open
// file `from`, as a file that takes another's place should keep them. False when the system
// refused any of them or `to` does not end up with all of them; `to` may then hold part.
bool carryFileAttributes(int from, int to);
