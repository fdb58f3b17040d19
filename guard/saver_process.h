// One run of the saver under the guard: started with the lock's settings on one inherited
// descriptor and the link to the guard on another.
#pragma once

#include <string>
#include <sys/types.h>

namespace guard {

struct SaverProcess {
    pid_t pid = -1;
    int link = -1; // the guard's end of the link socket, told the sender of each message
};

// Starts the program open at `program` (a descriptor, so that the file that runs is the
// one the lock started with) with the arguments `argv0` and `word`. The saver gets the
// snapshot bytes to read on its descriptor 3 and the link on 4, signals at their defaults
// and nothing blocked. pid -1 when it could not be started.
SaverProcess StartSaver(int program, const std::string& argv0, const std::string& word,
                        const std::string& snapshot);

} // namespace guard
