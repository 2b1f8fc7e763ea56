/*
 * Joins the record book and the replay shelf over one data folder and writer, so that a removal
 * reaches both.
 */
#include "game/RunArchive.h"

#include "engine/core/Engine.h"

RunArchive::RunArchive(eng::Engine& engine)
    : book(engine.platform().dataDir(), &engine.writer()),
      shelf(engine.platform().dataDir(), &engine.writer()) {}

RunArchive& RunArchive::of(eng::Engine& engine) {
    return engine.service<RunArchive>();
}

bool RunArchive::removeReplay(const std::string& name) {
    if (!shelf.remove(name)) return false;
    // Saves only if a record really held this replay.
    if (book.records().dropReplay(name)) book.save();
    return true;
}
