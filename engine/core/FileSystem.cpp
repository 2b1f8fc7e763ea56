/*
 * Carries out each file step with one or a few POSIX or std::filesystem calls and turns failures
 * into a return value, with a short reason where the signature has room for one. A durable
 * replacement takes several calls in order: create a new file, sync its data, rename it over the
 * old name, then sync the folder so that the new name lasts too. No state is kept between calls
 * except the folder lock, which lives in the handle given to the caller.
 */
#include "engine/core/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

namespace {

// Reads errno, so it must run straight after the failed call, before another call can overwrite
// the value.
std::string reason() {
    return std::strerror(errno);
}

/// The operating system's calls, one to a step.
class RealFileSystem : public FileSystem {
public:
    bool makeFolders(const std::filesystem::path& folder, std::string& error) override {
        std::error_code ec;
        // The returned bool is false when the folder already exists, so success is judged by ec
        // alone.
        std::filesystem::create_directories(folder, ec);
        if (ec) error = ec.message();
        return !ec;
    }

    bool create(const std::filesystem::path& file, std::string_view bytes, std::string& error) override {
        // O_EXCL makes the call fail if the name is already taken, so an existing file is not
        // overwritten here.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = reason();
            return false;
        }
        const char* p = bytes.data();
        size_t left = bytes.size();
        bool ok = true;
        // write may take fewer bytes than asked: of 10 bytes it may take 4, and the loop goes on
        // with the remaining 6. Empty bytes skip the loop and leave an empty file.
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? reason() : "nothing could be written";
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
        // Some file systems report a failed write only at close. An earlier error is kept, as it
        // is the cause.
        if (::close(fd) != 0 && ok) {
            error = reason();
            ok = false;
        }
        return ok;
    }

    bool sync(const std::filesystem::path& file, std::string& error) override {
        return syncPath(file, O_RDONLY, error);
    }

    bool rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::string& error) override {
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
        error = reason();
        return false;
    }

    bool syncFolder(const std::filesystem::path& folder, std::string& error) override {
        return syncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY, error);
    }

    // The error is dropped; a caller that must know whether the file is gone asks exists
    // afterwards.
    void remove(const std::filesystem::path& file) override {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }

    bool exists(const std::filesystem::path& file) override {
        std::error_code ec;
        return std::filesystem::exists(file, ec);
    }

    bool read(const std::filesystem::path& file, std::string& out) override {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        // An empty file passes this test and gives an empty string; out is left alone on failure.
        if (in.bad()) return false;
        out = std::move(ss).str();
        return true;
    }

    std::vector<std::string> list(const std::filesystem::path& folder) override {
        std::vector<std::string> names;
        std::error_code ec;
        // An error midway ends the listing with the names found so far. Their order is
        // unspecified.
        for (auto it = std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }

    std::shared_ptr<void> lockFolder(const std::filesystem::path& folder, bool wait) override {
        // flock belongs to this open descriptor, so a second lockFolder in the same process
        // competes for the lock as well. O_CLOEXEC keeps a started program from inheriting the
        // descriptor and holding the lock on.
        int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        int r;
        while ((r = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            ::close(fd);
            return nullptr;
        }
        // Closing the folder lets the lock go (a process that dies lets it go too).
        return std::shared_ptr<void>(new int(fd), [](void* p) {
            int* held = static_cast<int*>(p);
            ::close(*held);
            delete held;
        });
    }

private:
    static bool syncPath(const std::filesystem::path& p, int flags, std::string& error) {
        int fd = ::open(p.c_str(), flags | O_CLOEXEC);
        if (fd < 0) {
            error = reason();
            return false;
        }
        bool ok = ::fsync(fd) == 0;
        // The reason is taken before close, which may change errno.
        if (!ok) error = reason();
        ::close(fd);
        return ok;
    }
};

}  // namespace

FileSystem& FileSystem::real() {
    static RealFileSystem fs;
    return fs;
}

}  // namespace eng
