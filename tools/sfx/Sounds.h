#pragma once
// The game's one-shot sounds and the list of every sound file the generator writes.
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

/// A bright two-note chime for picking up a prop, 0.7 s.
std::vector<float> pickup();
/// A crash: a heavy thump, metal parts clattering, and gravel noise dying away, 1.6 s.
std::vector<float> crash();
/// A short brass fanfare for reaching the finish, 2.8 s with its echo.
std::vector<float> finish();
/// The music of the menu and the ride: a calm 10.7 s loop of plucked chords over a soft bass (C, A minor, F,
/// G at 90 beats a minute), whose last notes ring on into its start so that it loops without a seam.
std::vector<float> music();
/// A short user-interface tick, 30 ms.
std::vector<float> click();

/// One generated sound file.
struct SoundFile {
    std::string path;    ///< resource path relative to the resource root, e.g. "Audio/click.wav"
    bool loops = false;  ///< the game plays it as a seamless loop
    std::vector<float> (*make)() = nullptr;  ///< makes the samples at kSampleRate, -1..1
};

/// Every sound the game uses, in a fixed order.
const std::vector<SoundFile>& soundFiles();

/// Makes every sound and writes it below `root` (the resource root; folders are created as needed).
/// Prints one line per file to `log` (if given). Returns false and fills `error` at the first failure.
bool writeAllSounds(const std::filesystem::path& root, std::string* error, std::string* log = nullptr);

}  // namespace sfx
