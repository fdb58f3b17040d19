// The temporary files that a settings write fills before it renames them over the
// file: ".NAME.zandorine-XXXXXX" beside it, locked (flock) by their writer for as
// long as they exist, so that one nobody holds was left by a writer that died.
#pragma once

#include "kernel/file_descriptor.h"

#include <string>
#include <string_view>

namespace kernel {

struct TemporaryFile {
    FileDescriptor fd;
    std::string name;
};

// Whether the name has the pattern of a temporary file.
bool IsTemporaryName(std::string_view name);

// Makes a new temporary file for `name` in the folder, mode 0600, and locks it.
// False with errno set when it cannot be made.
bool CreateTemporary(int folder, const std::string& name, TemporaryFile& out);

// Removes the temporary file and closes it.
void DiscardTemporary(int folder, TemporaryFile& temporary);

// Removes every temporary file in the folder that belongs to the effective user and
// that no writer holds locked. Other files, and a live writer's, are left alone.
void RemoveStaleTemporaries(int folder);

// Renames `from` to `to` in the folder only when `to` does not exist (else -1 with
// EEXIST), so that a file that another program made meanwhile is not replaced.
int CreateByRename(int folder, const std::string& from, const std::string& to);

// Writes every byte; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes);

} // namespace kernel
