#pragma once
// The engine's log: plain text lines at information, warning and error level, written to stderr and to a
// log file in the data directory, with a capture that tests can read. Safe to call from any thread.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

/// Also append every line to this file (created or truncated); an empty path closes it.
void setFile(const std::filesystem::path& file);
/// The size at which the log file is put aside, in bytes (kDefaultFileLimit at start): the line that
/// takes the file past it is the last one written there; the file is then renamed to its ".1" sibling
/// ("dirtridge.log" -> "dirtridge.1.log", replacing the one kept before) and a fresh file is begun, so a
/// long run keeps at most about twice the limit on the disk. 0: no limit.
void setFileLimit(size_t bytes);
constexpr size_t kDefaultFileLimit = size_t{4} << 20;  ///< bytes (4 MiB)
/// The name the log file is kept under once it has been put aside: "log.txt" -> "log.1.txt".
std::filesystem::path keptFile(const std::filesystem::path& file);
/// Whether lines go to stderr (on by default).
void setEcho(bool on);

/// Records every line written while it lives (nested captures each see all lines).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    /// Texts of the captured lines in order, optionally only those of one level.
    std::vector<std::string> texts() const;
    std::vector<std::string> texts(Level level) const;
    /// True when some captured line contains the given text.
    bool contains(std::string_view text) const;
    size_t count(Level level) const;
    void clear();

private:
    friend void write(Level, std::string_view);
    std::vector<Line> lines_;
};

}  // namespace eng::log
