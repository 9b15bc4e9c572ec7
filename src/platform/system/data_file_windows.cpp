#include "platform/system/data_file.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "platform/system/startup_error.h"

namespace platform {

namespace {

// Closes the handle on every way out.
struct FileHandle {
    HANDLE h;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

[[noreturn]] void fail(const std::string& file, const std::string& why) { throw cannot_load(file, why); }

// The name as Windows' wide-character calls take it; names are UTF-8.
std::wstring wide(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The folder the game looked in for file: the one it names, or the folder
// the game was started in for a bare name.
std::string folder_of(const std::string& file) {
    std::wstring full(MAX_PATH, L'\0');
    wchar_t* name = nullptr;
    DWORD n = GetFullPathNameW(wide(file).c_str(), static_cast<DWORD>(full.size()), full.data(), &name);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameW(wide(file).c_str(), static_cast<DWORD>(full.size()), full.data(), &name);
    }
    if (n == 0 || n >= full.size()) return "the game's folder";
    full.resize(name ? static_cast<std::size_t>(name - full.data()) : n);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return utf8(full);
}

// What went wrong, in words a Windows player can act on: where a missing
// file was looked for and how to bring it back; any other error in Windows'
// own words.
std::string describe(const std::string& file, DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return "not found in " + folder_of(file) +
                   "; the game reads its files from the folder it starts in, so keep them together there, or "
                   "install the game again";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "Permission denied";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "out of memory";
        default: break;
    }
    char* text = nullptr;
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "error " + std::to_string(error);
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) out.pop_back();
    return out;
}

}  // namespace

std::vector<unsigned char> read_data_file(const std::string& file, std::size_t max_bytes) {
    // Opened with backup semantics so that a folder opens too and is refused
    // by its attributes, as on Linux, instead of reading as "access denied".
    // A device name (NUL, CON, COM1) opens the device, which is no disk file.
    const FileHandle f{CreateFileW(wide(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (f.h == INVALID_HANDLE_VALUE) fail(file, describe(file, GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(f.h) != FILE_TYPE_DISK || !GetFileInformationByHandle(f.h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        fail(file, "not a regular file");
    }
    const unsigned long long size = (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > max_bytes) fail(file, "larger than " + std::to_string(max_bytes >> 20) + " MB");
    std::vector<unsigned char> bytes;
    try {
        // One byte more than allowed, so that a file growing while it is read
        // is caught too.
        bytes.resize(static_cast<std::size_t>(size) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (bytes.size() > max_bytes) fail(file, "larger than " + std::to_string(max_bytes >> 20) + " MB");
                bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
            }
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
            DWORD n = 0;
            if (!ReadFile(f.h, bytes.data() + filled, want, &n, nullptr)) fail(file, describe(file, GetLastError()));
            if (n == 0) break;
            filled += n;
        }
        bytes.resize(filled);
    } catch (const std::bad_alloc&) {
        fail(file, "out of memory");
    }
    return bytes;
}

}  // namespace platform
