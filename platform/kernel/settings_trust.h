// Finding a settings file through folders and symbolic links that only the
// effective user could have made, and refusing anything else with its reason.
#pragma once

#include "kernel/file_descriptor.h"
#include "kernel/settings_file.h"

#include <string>
#include <sys/stat.h>

namespace kernel {

struct TrustedFolder {
    FileDescriptor fd;
    std::string path; // for messages
};

// `name` in the folder at `folder`, as a path for messages.
std::string JoinPath(const std::string& folder, const std::string& name);

// Opens the folder (links in its path are followed), finds the spelling of `name`
// there (MatchEntry), and checks that the folder belongs to the effective user and is
// not writable by others. A refusal names the file in the folder.
bool OpenTrustedFolder(const std::string& path, std::string& name, TrustedFolder& out,
                       FileFailure& failure);

struct LocatedFile {
    TrustedFolder folder; // the folder that holds the file itself, after any links
    std::string name;     // its name there
    std::string path;     // both, for messages
    FileDescriptor file;  // open for reading; not valid when there is no file
    struct stat info {};  // of the open file
};

// Finds `name` in `folder`, following links that the user owns into trusted
// folders, and opens it for reading without blocking. A missing file (or a link to
// a missing file) is found with no descriptor open. False, with the reason, for a
// refused or failed step.
bool LocateSettingsFile(TrustedFolder folder, const std::string& name, LocatedFile& out,
                        FileFailure& failure);

} // namespace kernel
