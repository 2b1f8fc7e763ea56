#pragma once
// The entry points the fuzzers and the corpus test share: each takes one input file's bytes, runs it through
// the loader and returns 0. A fault shows as a sanitizer report, an abort or a broken round trip (a trap).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// The bytes as a scene file ("Scenes/<name>") and as an object template, each built, run three frames
/// and torn down.
int sceneInput(const uint8_t* data, size_t size);
/// The bytes as a save-file-like record: parsed, read through its field table, and when that succeeds
/// written and read back, which must give the same record (aborts when it does not).
int recordInput(const uint8_t* data, size_t size);
/// The same round trip; what broke in it (the texts involved), empty when the record came back the same or
/// the bytes were refused.
std::string recordRoundTrip(const uint8_t* data, size_t size);
/// The bytes as a shared map file, and (digest or none) as the two templates of a player's map: checked, and
/// when the checker passes them, loaded by the game's level builder as a steeplechase loads a map, a few
/// steps run on it and torn down. Aborts when a map that passed the check does not load.
int mapInput(const uint8_t* data, size_t size);
/// The same; why a checked map did not load, empty when it did or the bytes were refused.
std::string mapLoadMismatch(const uint8_t* data, size_t size);

/// The bytes as a replay: a whole .drreplay file, or (not starting with the file's mark) a u16 header length,
/// a u32 input stream length and the three sections' plain bytes, made into a file with right checksums.
/// What decodes is encoded and decoded again and must come back the same (aborts when it does not).
int replayInput(const uint8_t* data, size_t size);
/// The same; what broke, empty when the replay came back the same or the bytes were refused.
std::string replayRoundTrip(const uint8_t* data, size_t size);
/// The replay file the bytes stand for (the bytes themselves when they are a whole file).
std::string replayFileOf(const uint8_t* data, size_t size);

}  // namespace fuzz
