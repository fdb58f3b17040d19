// The settings files last read, kept while they stay as they were.
//
// A program reads many keys of one file in a row (the saver's start reads nine), and each
// read of the file itself means opening its folder, checking trust, finding the spelling
// of its name and reading it whole. Here a file read is kept with the identity of its
// folder and of its entry (device, inode, owner, mode, size, change and modification
// times); a later read of the same file costs two stat calls while both are unchanged,
// and reads the file again whenever either changed: a write by another program, a file
// made, renamed or removed in the folder (which changes the folder), a change of owner or
// mode. A file changed so shortly before it was read that the change could share its
// timestamp with a later one is not kept. Files reached through a symbolic link are not
// kept.
#pragma once

#include "kernel/profile_text.h"
#include "kernel/settings_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kernel {

// The text of the file `name` in `folder` as ReadSettingsFile reads it, from the cache
// when it is unchanged; null (with the status) when it is missing or cannot be read.
std::shared_ptr<const ProfileText> ReadCachedSettingsFile(const std::string& folder,
                                                          const std::string& name,
                                                          ReadStatus& status, FileFailure& failure);

// Forgets every kept file (after a write of this program).
void ForgetCachedSettingsFiles();

// How many times a settings file was read from the disk by ReadCachedSettingsFile.
uint64_t SettingsFileReadsFromDisk();

} // namespace kernel
