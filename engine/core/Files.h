#pragma once
// Whole-file text read and write. A write replaces the file atomically: the text goes to a temporary file
// beside it ("<file>.tmp.<pid>.<n>", unique to each write, so threads and processes writing the same file do
// not share one), is flushed to disk and renamed over the old one, and the folder is synced, so a crash
// leaves the old file or the new one. Each write first removes the temporaries of the same file left by
// writers that no longer run.
#include <filesystem>
#include <string>

namespace eng::files {

/// Reads the whole file into out; false (out untouched) if it does not exist or cannot be read.
bool readText(const std::filesystem::path& file, std::string& out);
/// Replaces the file with text, creating missing folders; false with a log line on failure.
bool writeTextAtomic(const std::filesystem::path& file, const std::string& text);

}  // namespace eng::files
