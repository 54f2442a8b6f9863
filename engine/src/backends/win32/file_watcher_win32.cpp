#include "backends/win32/file_watcher_win32.h"

#include "backends/win32/windows_lean.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

namespace quor {

namespace {

// Written, created, deleted or renamed: what an editor's save does.
constexpr DWORD nFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

} // namespace

struct FileWatcher_Win32::Folder {
    std::string sFolder; // as the caller named it
    std::filesystem::path path;
    HANDLE hFolder = INVALID_HANDLE_VALUE;
    HANDLE hEvent = nullptr;
    OVERLAPPED overlapped{};
    bool bPending = false;
    // DWORD-aligned, as the call requires; the system fills it while a read is pending.
    alignas(DWORD) unsigned char buffer[16384];

    ~Folder() {
        if (hFolder != INVALID_HANDLE_VALUE) {
            // The pending read must end before its buffer goes.
            if (bPending && CancelIoEx(hFolder, &overlapped)) {
                DWORD n = 0;
                GetOverlappedResult(hFolder, &overlapped, &n, TRUE);
            }
            CloseHandle(hFolder);
        }
        if (hEvent != nullptr) CloseHandle(hEvent);
    }

    bool Read() {
        ResetEvent(hEvent);
        overlapped = OVERLAPPED{};
        overlapped.hEvent = hEvent;
        bPending = ReadDirectoryChangesW(hFolder, buffer, sizeof buffer, FALSE, nFilter, nullptr, &overlapped,
                                         nullptr) != FALSE;
        return bPending;
    }
};

namespace {

// A changed file's path as the reloader spells the files it follows.
void Append(std::vector<std::string>& vChanged, const std::filesystem::path& p) {
    try {
        vChanged.push_back(p.lexically_normal().string());
    } catch (const std::exception&) {
        // A name with no form in the program's code page: no file it loaded.
    }
}

} // namespace

FileWatcher_Win32::FileWatcher_Win32() = default;
FileWatcher_Win32::~FileWatcher_Win32() = default;

bool FileWatcher_Win32::WatchFolder(const std::string& sFolder) {
    for (const auto& f : vFolders)
        if (f->sFolder == sFolder) return true;
    auto f = std::make_unique<Folder>();
    f->sFolder = sFolder;
    f->path = std::filesystem::path(sFolder);
    // Sharing every access: the watcher must never stop an editor or the
    // program from writing, renaming or deleting in the folder.
    f->hFolder =
        CreateFileW(f->path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (f->hFolder == INVALID_HANDLE_VALUE) return false;
    f->hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (f->hEvent == nullptr || !f->Read()) return false;
    vFolders.push_back(std::move(f));
    return true;
}

void FileWatcher_Win32::Poll(std::vector<std::string>& vChanged) {
    for (auto it = vFolders.begin(); it != vFolders.end();) {
        Folder& f = **it;
        DWORD nBytes = 0;
        bool bOverflow = false;
        if (!GetOverlappedResult(f.hFolder, &f.overlapped, &nBytes, FALSE)) {
            const DWORD nError = GetLastError();
            if (nError == ERROR_IO_INCOMPLETE) {
                ++it;
                continue;
            }
            // More changed than the buffer holds: the changes are lost, but
            // not the watch.
            bOverflow = nError == ERROR_NOTIFY_ENUM_DIR;
            if (!bOverflow) {
                // The folder went away (or the handle broke): stop watching it.
                f.bPending = false;
                it = vFolders.erase(it);
                continue;
            }
        }
        f.bPending = false;
        if (bOverflow || nBytes == 0) {
            // Every file there may have changed (the deleted ones are not
            // named: they have nothing to reload).
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(f.path, ec)) Append(vChanged, e.path());
            nBytes = 0;
        }
        for (DWORD at = 0; nBytes != 0 && at + sizeof(FILE_NOTIFY_INFORMATION) <= nBytes;) {
            FILE_NOTIFY_INFORMATION info;
            std::memcpy(&info, f.buffer + at, sizeof info);
            const size_t nChars = info.FileNameLength / sizeof(wchar_t);
            const size_t nNameAt = at + offsetof(FILE_NOTIFY_INFORMATION, FileName);
            if (nNameAt + info.FileNameLength > nBytes) break;
            std::wstring sName(nChars, L'\0');
            std::memcpy(sName.data(), f.buffer + nNameAt, info.FileNameLength);
            Append(vChanged, f.path / sName);
            if (info.NextEntryOffset == 0) break;
            at += info.NextEntryOffset;
        }
        if (!f.Read()) {
            it = vFolders.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace quor
