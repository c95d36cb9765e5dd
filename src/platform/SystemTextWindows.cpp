#include "save/FileAccess.h"

#include <windows.h>

#include <string>

namespace velmar {

namespace {

// A Windows that has no English message table (a Chinese one, say) still
// gives the codes the file layer meets in English; others keep their number.
const char* FixedText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified";
    case ERROR_PATH_NOT_FOUND:
        return "The system cannot find the path specified";
    case ERROR_ACCESS_DENIED:
        return "Access is denied";
    case ERROR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process";
    case ERROR_LOCK_VIOLATION:
        return "The process cannot access the file because another process has locked a portion of the file";
    case ERROR_WRITE_PROTECT:
        return "The media is write protected";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "There is not enough space on the disk";
    case ERROR_FILENAME_EXCED_RANGE:
        return "The filename or extension is too long";
    case ERROR_DIRECTORY:
        return "The directory name is invalid";
    default:
        return nullptr;
    }
}

} // namespace

std::string SystemErrorText(int error)
{
    // In English whatever language the system shows, so that a message
    // reads the same on every machine, on one line.
    wchar_t* buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                         reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int size
            = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size, nullptr, nullptr);
    }
    if (buffer)
        LocalFree(buffer);
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty())
        return text;
    if (const char* fixed = FixedText(static_cast<DWORD>(error)))
        return fixed;
    return "Windows error " + std::to_string(error);
}

} // namespace velmar
