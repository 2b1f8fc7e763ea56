#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace eng::log {
namespace {

struct Sinks {
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path filePath;
    size_t fileBytes = 0;                  // written to the open file
    size_t fileLimit = kDefaultFileLimit;  // 0: none
    std::chrono::steady_clock::time_point fileFlushed;
    bool echo = true;
    std::vector<Capture*> captures;
    std::string line;  // the line being written, kept to spare an allocation per line
    // The file's buffer: a bike logs a line at every physics step, and the stream's own 8 KiB made a
    // system call of every sixty lines. What reaches the disk when is as before (see write).
    std::vector<char> fileBuffer = std::vector<char>(size_t{1} << 16);
};

Sinks& sinks() {
    static Sinks s;
    return s;
}

void openFile(Sinks& s) {
    s.file.rdbuf()->pubsetbuf(s.fileBuffer.data(), static_cast<std::streamsize>(s.fileBuffer.size()));
    s.file.open(s.filePath, std::ios::out | std::ios::trunc);
    s.fileBytes = 0;
}

/// Puts the full file aside under its kept name and begins a new one. A rename that fails (the kept file
/// cannot be replaced) still begins afresh: the log must not grow without end.
void rollFile(Sinks& s) {
    s.file.close();
    std::error_code ec;
    std::filesystem::rename(s.filePath, keptFile(s.filePath), ec);
    openFile(s);
}

const char* prefix(Level l) {
    switch (l) {
        case Level::Info:
            return "[info] ";
        case Level::Warning:
            return "[warning] ";
        case Level::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void write(Level level, std::string_view text) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    // One write per line: a bike logs its engine every physics step, and a write per piece of the line
    // was most of a headless run's system calls.
    std::string& line = s.line;
    line.assign(prefix(level)).append(text).push_back('\n');
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.file.is_open()) {
        s.file << line;
        s.fileBytes += line.size();
        // Warnings and errors reach the disk at once; information lines at least once a second.
        auto now = std::chrono::steady_clock::now();
        if (level != Level::Info || now - s.fileFlushed >= std::chrono::seconds(1)) {
            s.file.flush();
            s.fileFlushed = now;
        }
        if (s.fileLimit > 0 && s.fileBytes >= s.fileLimit) rollFile(s);
    }
    for (Capture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void info(std::string_view text) {
    write(Level::Info, text);
}
void warning(std::string_view text) {
    write(Level::Warning, text);
}
void error(std::string_view text) {
    write(Level::Error, text);
}

void setFile(const std::filesystem::path& file) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.filePath = file;
    if (file.empty()) return;
    openFile(s);
}

void setFileLimit(size_t bytes) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.fileLimit = bytes;
}

std::filesystem::path keptFile(const std::filesystem::path& file) {
    std::filesystem::path kept = file;
    kept.replace_filename(file.stem().string() + ".1" + file.extension().string());
    return kept;
}

void setEcho(bool on) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.echo = on;
}

Capture::Capture() {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

std::vector<Line> Capture::lines() const {
    std::lock_guard lock(sinks().mutex);
    return lines_;
}

std::vector<std::string> Capture::texts() const {
    std::lock_guard lock(sinks().mutex);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> Capture::texts(Level level) const {
    std::lock_guard lock(sinks().mutex);
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool Capture::contains(std::string_view text) const {
    std::lock_guard lock(sinks().mutex);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

size_t Capture::count(Level level) const {
    std::lock_guard lock(sinks().mutex);
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

void Capture::clear() {
    std::lock_guard lock(sinks().mutex);
    lines_.clear();
}

}  // namespace eng::log
