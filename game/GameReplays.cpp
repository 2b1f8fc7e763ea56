/*
 * Follows one run from its first spawn to its finish, either recording it or playing the replay
 * held by the run context. runStarted or startPoses must come first, because bikeSpawned, event,
 * finished and left do nothing until started_ is set. At the finish the path splits three ways:
 * keep shelves a recording and offers its time to the records, checkRide judges a replay that was
 * ridden again, and posesDone reports one that was only drawn. Both replay outcomes go into the
 * run context's replayCheck, which update fills instead when the steps run out early.
 */
#include "game/GameReplays.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/BuildTag.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/ReplayFile.h"
#include "game/ReplayTape.h"
#include "game/RunArchive.h"
#include "game/RunContext.h"

GameReplays::GameReplays(GameControl& control) : control_(control) {}

ReplayTape& GameReplays::tape() const {
    return control_.scene().extension<ReplayTape>();
}

RunContext& GameReplays::run() const {
    return RunContext::of(control_.engine());
}

std::string GameReplays::timeText(int64_t ms) {
    char out[32];
    // Rounded to hundredths before it is split, so a carry reaches the minutes: 59996 ms becomes
    // 6000 cs and reads 1:00.00, not 0:60.00.
    int64_t cs = (ms + 5) / 10;
    std::snprintf(out, sizeof out, "%lld:%02lld.%02lld", static_cast<long long>(cs / 6000),
                  static_cast<long long>(cs / 100 % 60), static_cast<long long>(cs % 100));
    return out;
}

std::string GameReplays::bikeName(const MotoControl* bike) {
    std::string name = bike ? bike->node().name() : "";
    // The length test leaves a node named just "moto" whole, so stripping the suffix never yields
    // an empty name.
    return name.size() > 4 && name.ends_with("moto") ? name.substr(0, name.size() - 4) : name;
}

ReplayHeader GameReplays::header(MotoControl* bike, const std::string& courseCode) const {
    eng::Engine& e = control_.engine();
    ReplayHeader h;
    h.gameVersion = DR_VERSION;
    h.buildTag = BuildTag::current();
    h.mode = GameData::Type;
    // A steeplechase is identified by its map and that map's hash, any other mode by the seed and
    // roughness in its code. A code that does not parse leaves both at their defaults, and a hash
    // that cannot be had is stored as 0.
    if (h.mode == GameType::Game_Steeplechase) {
        h.map = GameData::MapName;
        h.mapHash = ReplayFile::mapHash(e.assets(), h.map).value_or(0);
    } else if (auto code = CourseCode::parse(courseCode)) {
        h.seed = code->seed;
        h.roughness = code->roughness;
    }
    h.bike = bikeName(bike);
    h.bikeHash = ReplayFile::bikeHash(e.assets(), h.bike).value_or(0);
    h.startedAt = static_cast<int64_t>(std::time(nullptr));
    h.stepSeconds = e.time().fixedDeltaTime();
    return h;
}

void GameReplays::runStarted(MotoControl* bike, const std::string& courseCode) {
    started_ = true;
    // Later the key for the shelf's best run and for the records, so it is set before spawnGhost
    // looks a run up.
    course_ = GameData::Type == GameType::Game_Rally ? courseCode : GameData::MapName;
    ReplayTape& t = tape();
    t.setBike(bike);
    // A replay is neither recorded again nor given a ghost, hence the return ahead of record and
    // spawnGhost.
    if (run().replay) {
        if (!run().replayFromPoses) t.ride(run().replay, control_);
        return;
    }
    t.record(header(bike, courseCode));
    spawnGhost(bike);
}

void GameReplays::bikeSpawned(MotoControl* bike) {
    if (!started_) return;
    tape().setBike(bike);
    // The ghost measures against the player's body, so after a revive it has to be pointed at the
    // new bike's.
    if (ReplayGhost* g = ghost_.get()) g->player.reset(bike ? bike->carBody.get() : nullptr);
}

void GameReplays::spawnGhost(MotoControl* bike) {
    RunContext& r = run();
    bool wanted = r.raceGhost || r.ghosts;
    // A race request holds for one run: it is cleared ahead of the early returns, so a run that
    // gets no ghost does not pass it on to the next. The ghosts setting stays as it is.
    r.raceGhost = false;
    if (!wanted || GameData::Type != GameType::Game_Steeplechase || !bike) return;
    const ReplayShelf::Entry* best = RunArchive::of(control_.engine()).shelf.best(course_, bikeName(bike));
    if (!best) return;
    ReplayRead read = ReplayFile::load(RunArchive::of(control_.engine()).shelf.pathOf(best->name),
                                       control_.engine().assets(), &control_.engine().writer());
    // A replay that cannot be loaded costs the run its ghost and a warning, nothing more.
    if (!read.replay) {
        eng::log::warning("No ghost: the best run " + best->name + " is refused: " + read.why);
        return;
    }
    ReplayGhost* g = ReplayGhost::spawn(control_.scene(), std::make_shared<Replay>(std::move(*read.replay)));
    if (!g) return;
    GameControl* c = &control_;
    // Elapsed time is the total less what is left: with 300 and 288 the ghost stands at 12 s. The
    // lambda keeps a plain pointer, so the controller must outlive the ghost.
    g->clock = [c] { return static_cast<double>(c->totalTime - c->currTime); };
    g->player.reset(bike->carBody.get());
    if (GameUIControl* hud = control_.gameUIControl.get()) g->mark = hud->ghostMark;
    ghost_.reset(g);
}

void GameReplays::event(ReplayEvent::Kind kind) {
    if (started_) tape().event(kind);
}

void GameReplays::update(float distance) {
    RunContext::ReplayCheck& out = run().replayCheck;
    // The done flag makes this a single report and keeps it from overwriting the verdict checkRide
    // gave at the finish.
    if (!riding() || out.done || !tape().check().outOfSteps) return;
    out.done = true;
    out.reproduced = false;
    out.seconds = tape().runSeconds();
    out.distance = distance;
    out.why = "its steps ran out before the finish";
}

bool GameReplays::posesOnly() const {
    return run().replay && run().replayFromPoses;
}

ReplayGhost* GameReplays::startPoses() {
    // Set before the spawn is tried, so finished and left still act when no ghost could be made.
    started_ = true;
    ReplayGhost* g = ReplayGhost::spawn(control_.scene(), run().replay);
    if (!g) return nullptr;
    g->alpha = g->overlapAlpha = 1;
    GameControl* c = &control_;
    g->clock = [c] { return static_cast<double>(c->totalTime - c->currTime); };
    ghost_.reset(g);
    return g;
}

bool GameReplays::posesOver(double t) const {
    // Dereferenced without a test: call this only while the run context holds a replay, as
    // posesOnly tells.
    const Replay& rp = *run().replay;
    return t >= static_cast<double>(rp.header.timeMs()) / 1000;
}

GameReplays::FinishLines GameReplays::posesDone() {
    RunContext::ReplayCheck& out = run().replayCheck;
    out.done = true;
    out.verifiable = false;
    out.reproduced = false;
    // Nothing was simulated, so time and distance are the recorded ones from the header;
    // verifiable tells this case from a ride that failed its check.
    out.seconds = static_cast<double>(run().replay->header.timeMs()) / 1000;
    out.distance = run().replay->header.distance;
    out.why = "it was recorded by another build (" + run().replay->header.buildTag + ")";
    return {timeText(run().replay->header.timeMs()) + "  " + kCannotVerify, false};
}

bool GameReplays::riding() const {
    return started_ && run().replay && !run().replayFromPoses;
}

bool GameReplays::viewerMayAct() const {
    return !riding() || tape().applyingEvent();
}

void GameReplays::left() {
    if (started_) tape().stop();
    // From here on event, bikeSpawned and finished are ignored until the next start.
    started_ = false;
}

GameReplays::FinishLines GameReplays::finished(int score, int revives, float distance) {
    if (!started_) return {};
    // The finish goes onto the tape before keep closes the recording or checkRide reads the
    // comparison.
    tape().event(ReplayEvent::Kind::Finish);
    if (posesOnly()) return posesDone();
    if (run().replay) return checkRide(distance);
    return keep(score, revives, distance);
}

GameReplays::FinishLines GameReplays::keep(int score, int revives, float distance) {
    std::shared_ptr<Replay> rp = tape().finishRecording(score, revives, distance);
    if (!rp) return {};
    RunArchive& archive = RunArchive::of(control_.engine());
    // Shelved first, because the record entry carries the name the shelf gives the replay.
    std::string name = archive.shelf.keep(*rp);
    Records::Best best{rp->header.timeMs(), rp->header.bike, name, rp->header.startedAt};
    Records& records = archive.book.records();
    Records::Verdict v = rp->header.mode == GameType::Game_Rally ? records.offerCourse(course_, best)
                                                                 : records.offerMap(course_, best, score);
    archive.book.save();
    auto seconds = [](int64_t ms) {
        char out[32];
        // The sign is dropped because the words beside it say faster or slower: a margin of 1250
        // or -1250 ms reads 1.25.
        std::snprintf(out, sizeof out, "%.2f", static_cast<double>(std::llabs(ms)) / 1000);
        return std::string(out);
    };
    FinishLines lines;
    std::string t = timeText(best.timeMs);
    // A negative earlier best means there was none, so no margin is shown.
    if (v.newBest && v.bestBeforeMs < 0)
        lines.text = t + "  " + kNewBest;
    else if (v.newBest)
        lines.text = t + "  " + kNewBest + kFasterBy + " " + seconds(v.marginMs(best.timeMs)) + " 秒";
    else
        lines.text = t + "  " + kRecord + " " + timeText(v.bestBeforeMs) + "，" + kSlowerBy + " " +
                     seconds(-v.marginMs(best.timeMs)) + " 秒";
    if (rp->header.mode == GameType::Game_Rally) lines.text += std::string("\n") + kCourse + " " + course_;
    // Asked after the run was shelved, so a first run can already be raced against.
    lines.canRace = rp->header.mode == GameType::Game_Steeplechase && archive.shelf.best(course_, best.bike);
    eng::log::info("Run finished in " + t + (v.newBest ? " (a new best)" : "") + "; replay " + name);
    return lines;
}

GameReplays::FinishLines GameReplays::checkRide(float distance) {
    const ReplayTape::RideCheck& c = tape().check();
    RunContext::ReplayCheck& out = run().replayCheck;
    out.done = true;
    out.verifiable = true;
    out.reproduced = c.reproduced();
    out.divergedAt = c.divergedAt;
    out.seconds = tape().runSeconds();
    out.distance = distance;
    if (!out.reproduced) {
        // The first difference found is the one reported, from the finish step through the events
        // to the bodies. A divergedAt of 412 names step 412; a negative one means no step was
        // marked, which leaves the end positions.
        out.why = !c.sameFinish   ? "it finished at another step"
                  : !c.sameEvents ? "its crashes came at other steps"
                  : c.divergedAt >= 0
                      ? "it parted from the recorded ride at step " + std::to_string(c.divergedAt)
                      : "its bodies ended elsewhere";
    }
    return {out.reproduced ? kReproduced : kNotReproduced, false};
}
