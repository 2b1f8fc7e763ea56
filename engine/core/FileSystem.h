#pragma once
// The file-system steps that the atomic writes (engine/core/Files.h) are made of, behind one interface so
// that a test can put in its own: one that blocks in sync, records the order of the steps, or keeps a model
// of what a power cut would leave. FileSystem::real() is the operating system's.
//
// Every call may come from any thread; the real one holds no state of its own. Errors come back as a short
// reason ("No space left on device").
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    /// Makes the folder and its missing parents.
    virtual bool makeFolders(const std::filesystem::path& folder, std::string& error) = 0;
    /// Creates file, which must not exist yet, holding bytes. The data may still be in memory only.
    virtual bool create(const std::filesystem::path& file, std::string_view bytes, std::string& error) = 0;
    /// Brings the file's data to the disk (fsync).
    virtual bool sync(const std::filesystem::path& file, std::string& error) = 0;
    /// Puts from in the place of to in one step, replacing what to named.
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error) = 0;
    /// Brings the folder's names (what renames and removals changed) to the disk.
    virtual bool syncFolder(const std::filesystem::path& folder, std::string& error) = 0;
    /// Removes a file; nothing when it is not there.
    virtual void remove(const std::filesystem::path& file) = 0;
    virtual bool exists(const std::filesystem::path& file) = 0;
    /// Reads the whole file; false when it is missing or cannot be read.
    virtual bool read(const std::filesystem::path& file, std::string& out) = 0;
    /// The names of the entries of a folder (none when it cannot be read).
    virtual std::vector<std::string> list(const std::filesystem::path& folder) = 0;
    /// Holds the folder against other processes' group writes until the handle goes. wait: block while
    /// another holds it; otherwise an empty handle then. A lock that cannot be had for another reason (the
    /// folder cannot be opened) also gives an empty handle.
    virtual std::shared_ptr<void> lockFolder(const std::filesystem::path& folder, bool wait = true) = 0;

    /// The operating system's file system.
    static FileSystem& real();
};

}  // namespace eng
