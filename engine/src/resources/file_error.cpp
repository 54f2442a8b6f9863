/*
 * Turns errno values into short readable causes and keeps one line of failure text per thread.
 * FileReadable asks ReadCause for the cause, SetFileError builds the line around it, and
 * SetLastFileError stores it where GetLastFileError finds it.
 */
#include "resources/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "quor/file_error.h"

namespace quor {

namespace {
thread_local std::string sLastFileError;

// Lowers only a leading ASCII capital so the text reads on inside parentheses: "Permission denied"
// becomes "permission denied".
std::string Lower(const char* s) {
    std::string out = s;
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = char(out[0] - 'A' + 'a');
    return out;
}
} // namespace

// The reference is to this thread's string, so the next failure recorded on the thread changes
// what it shows.
const std::string& GetLastFileError() { return sLastFileError; }

void SetLastFileError(std::string sReason) { sLastFileError = std::move(sReason); }

void SetFileError(const char* sVerbAndWhat, const std::string& sPath, const std::string& sCause) {
    std::string line = sVerbAndWhat;
    line += " \"";
    line += sPath;
    line += "\": ";
    line += sCause;
    // One line, whatever the path holds.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    SetLastFileError(std::move(line));
}

std::string ReadCause(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EISDIR: return "is a directory, not a file";
    case EACCES:
    case EPERM: return "unreadable (permission denied)";
    default: return "unreadable (" + Lower(std::strerror(err)) + ")";
    }
}

std::string WriteCause(int err) {
    switch (err) {
    case ENOENT:
    // Opening for writing can create a missing file, so ENOENT here points to the directory.
    case ENOTDIR: return "unwritable (no such directory)";
    case EISDIR: return "unwritable (is a directory)";
    case ENOSPC:
#ifdef EDQUOT // not in Windows' C library
    case EDQUOT:
#endif
    case EFBIG: return "no space left on device";
    // No errno was set; strerror(0) would describe success.
    case 0: return "unwritable (write failed)";
    default: return "unwritable (" + Lower(std::strerror(err)) + ")";
    }
}

// Success leaves any earlier reason in place, so read it only after false.
bool FileReadable(const char* sVerbAndWhat, const std::string& sPath) {
    std::FILE* f = std::fopen(sPath.c_str(), "rb");
    if (f == nullptr) {
        SetFileError(sVerbAndWhat, sPath, ReadCause(errno));
        return false;
    }
    std::fclose(f);
    return true;
}

} // namespace quor
