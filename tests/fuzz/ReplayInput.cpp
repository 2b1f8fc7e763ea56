#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzInputs.h"
#include "engine/core/Bytes.h"
#include "engine/core/Deflate.h"
#include "game/Replay.h"

namespace fuzz {

namespace {

constexpr std::string_view kMark = "DRREPLAY";

void putSection(eng::ByteWriter& w, std::string_view name, std::string_view bytes) {
    w.raw(name);
    w.u32(static_cast<uint32_t>(bytes.size()));
    w.u32(eng::crc32(bytes));
    w.raw(bytes);
}

/// A replay file made of the three sections' plain bytes, each with its right checksum and the two streams
/// deflated, so that what the fuzzer changes reaches the section readers instead of the checksums.
std::string fileOfSections(std::string_view head, std::string_view steps, std::string_view poses) {
    eng::ByteWriter w;
    w.raw(kMark);
    w.u16(Replay::kFormatVersion);
    putSection(w, "HEAD", head);
    putSection(w, "STEP", eng::deflate(steps));
    putSection(w, "POSE", eng::deflate(poses));
    return w.take();
}

/// Whatever decodes must encode into a file that decodes to the same replay.
std::string roundTrip(std::string_view file) {
    ReplayRead first = Replay::decode(file);
    Replay::decodeHeader(file);
    if (!first.replay) return "";
    first.replay->runStepsBefore();
    ReplayRead again = Replay::decode(first.replay->encode());
    if (!again.replay) return "a decoded replay encodes into a refused file (" + again.why + ")";
    if (!(*again.replay == *first.replay)) return "a decoded replay encodes into another replay";
    return "";
}

}  // namespace

std::string replayFileOf(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.starts_with(kMark)) return std::string(in);  // a whole file, as kept on the disk
    // Otherwise: u16 header length, u32 input stream length, then the header, the inputs and the poses.
    eng::ByteReader r(in);
    uint16_t headBytes = r.u16();
    uint32_t stepBytes = r.u32();
    if (!r.ok()) return "";
    std::string_view head = r.raw(std::min<size_t>(headBytes, r.remaining()));
    std::string_view steps = r.raw(std::min<size_t>(stepBytes, r.remaining()));
    std::string_view poses = r.raw(r.remaining());
    return fileOfSections(head, steps, poses);
}

std::string replayRoundTrip(const uint8_t* data, size_t size) {
    return roundTrip(replayFileOf(data, size));
}

int replayInput(const uint8_t* data, size_t size) {
    if (std::string broke = replayRoundTrip(data, size); !broke.empty()) {
        std::fprintf(stderr, "replay round trip: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
