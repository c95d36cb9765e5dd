#include "save/FileAccess.h"
#include "save/JournalStore.h"
#include "platform/Folders.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error)
{
    throw FileError(path, what + ": " + SystemErrorText(error), error);
}

class FileCloser {
public:
    explicit FileCloser(int fd)
        : fd_(fd)
    {
    }
    ~FileCloser()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    // Closes now, reporting what close() says.
    int close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

// A journal folder on a POSIX file system. Durability needs the folder
// flushed as well as the file: a new or removed entry lives in the folder.
class JournalFolder final : public JournalStore {
public:
    explicit JournalFolder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    std::string pathOf(const std::string& name) const override { return (folder_ / name).string(); }

    std::optional<std::vector<std::uint8_t>> read(const std::string& name) override
    {
        const std::string path = pathOf(name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return std::nullopt;
            Fail(path, "cannot open", errno);
        }
        FileCloser closer(fd);
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Fail(path, "cannot read", errno);
            if (n == 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) override
    {
        createFolder();
        const std::string path = pathOf(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            Fail(path, "cannot create", errno);
        FileCloser closer(fd);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                Fail(path, "cannot write", errno);
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd) != 0)
            Fail(path, "cannot flush to disk", errno);
        if (closer.close() != 0)
            Fail(path, "cannot write", errno);
        syncFolder();
    }

    void remove(const std::string& name) override
    {
        const std::string path = pathOf(name);
        if (::unlink(path.c_str()) != 0) {
            if (errno == ENOENT)
                return;
            Fail(path, "cannot remove", errno);
        }
        syncFolder();
    }

    std::vector<std::string> names() override
    {
        std::vector<std::string> found;
        DIR* dir = ::opendir(folder_.c_str());
        if (!dir) {
            if (errno == ENOENT)
                return found;
            Fail(folder_.string(), "cannot list", errno);
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                found.push_back(name);
        }
        ::closedir(dir);
        return found;
    }

private:
    void createFolder()
    {
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        if (error)
            throw FileError(folder_.string(), "cannot create the folder: " + error.message(), error.value());
    }

    void syncFolder()
    {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            Fail(folder_.string(), "cannot open the folder", errno);
        FileCloser closer(fd);
        if (::fsync(fd) != 0)
            Fail(folder_.string(), "cannot flush the folder to disk", errno);
    }

    std::filesystem::path folder_;
};

} // namespace

std::shared_ptr<JournalStore> UserJournalStore()
{
    return std::make_shared<JournalFolder>(UserStateFolder());
}

} // namespace velmar
