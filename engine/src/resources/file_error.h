#pragma once

#include <string>

namespace quor {

// Records the reason that GetLastFileError returns on this thread.
void SetLastFileError(std::string sReason);

// "verb what "path": cause", the one form every reason takes.
void SetFileError(const char* sVerbAndWhat, const std::string& sPath, const std::string& sCause);

// The cause behind a failed open, read or write, from errno: "no such file",
// "no space left on device", "unwritable (permission denied)" and so on.
std::string ReadCause(int err);
std::string WriteCause(int err);

// Whether the file opens for reading; when not, records why (as SetFileError).
bool FileReadable(const char* sVerbAndWhat, const std::string& sPath);

} // namespace quor
