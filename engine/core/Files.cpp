#include "engine/core/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace eng::files {

namespace {

constexpr const char* kTempMark = ".tmp.";

/// "<file>.tmp.<pid>.<n>": unique for every write of every thread and process.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    static std::atomic<uint64_t> counter{0};
    std::filesystem::path tmp = file;
    tmp += kTempMark + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return tmp;
}

/// Removes the temporaries of this target left by writers that no longer run (killed mid-write).
void removeStaleTemporaries(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string prefix = file.filename().string() + kTempMark;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        std::string rest = name.substr(prefix.size());
        size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos) continue;
        long pid = 0;
        try {
            pid = std::stol(rest.substr(0, dot));
        } catch (...) {
            continue;
        }
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code rm;
            std::filesystem::remove(it->path(), rm);
        }
    }
}

/// Makes a rename in the folder durable.
bool syncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool readText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
}

bool writeTextAtomic(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    removeStaleTemporaries(file);
    std::filesystem::path tmp = temporaryFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log::error("Cannot write " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        log::error("Cannot write " + file.string() + ": " + std::strerror(errno));
        std::filesystem::remove(tmp, ec);
        return false;
    }
    if (!syncFolder(file)) log::warning("Wrote " + file.string() + " but could not sync its folder");
    return true;
}

}  // namespace eng::files
