#pragma once
// What an engine keeps of the runs that finished, in its data folder: the best times (RecordBook,
// "records.json") and the replays (ReplayShelf, "Replays/"), both written through the engine's writer. One
// per engine (RunArchive::of(engine), the engine's service), read on first use.
#include "game/RecordBook.h"
#include "game/ReplayShelf.h"

namespace eng {
class Engine;
}

class RunArchive {
public:
    explicit RunArchive(eng::Engine& engine);

    RecordBook book;
    ReplayShelf shelf;

    /// The archive of this engine.
    static RunArchive& of(eng::Engine& engine);
    /// Removes a replay from the shelf and the records it holds (a best time set by it goes with it, so the
    /// next finish sets one again); false when there is none of that name.
    bool removeReplay(const std::string& name);
};
