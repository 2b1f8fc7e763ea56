/*
 * Keeps one player record in memory and in step with a JSON file. The public forms only choose a
 * writer, the engine's or none, and the private forms taking a writer pointer do the work.
 * initFunction has to come first, because it sets the path that saving, loading and recovery
 * share. Loading runs the text through fromText and swaps in a new record; a text that fails goes
 * to recoverFromBadFile, which falls back to the starting values.
 */
#include "game/FileOperator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace {

// A double holds this value exactly, so a balance clamped to it converts to int without overflow.
constexpr double kMaxGold = std::numeric_limits<int>::max();  // 2^31 - 1

}  // namespace

PlayData FileOperator::startingValues() {
    PlayData d;
    d.currectMoto = "J125";
    d.goldCoin = 100;
    d.motoList.push_back("J125");
    d.firstRide = true;
    return d;
}

std::string FileOperator::toText(const PlayData& data) {
    eng::Json json = eng::toJson(data);
    // Set only when true, since fromText takes an absent key as no.
    if (data.firstRide) json["firstRide"] = eng::Json(true);
    return json.dump();
}

// Works on a local record and moves it to out at the very end, so a failure leaves out untouched
// and sets why.
bool FileOperator::fromText(const std::string& text, PlayData& out, std::string& why, bool* clamped) {
    if (clamped) *clamped = false;
    std::optional<eng::Json> json = eng::Json::parseObject(text, why);
    if (!json) return false;
    const eng::Json* moto = json->get("currectMoto");
    const eng::Json* gold = json->get("goldCoin");
    const eng::Json* list = json->get("motoList");
    // All three keys are checked for presence before any type, so the pointers can be dereferenced
    // below.
    for (auto [key, value] : {std::pair{"currectMoto", moto}, {"goldCoin", gold}, {"motoList", list}}) {
        if (!value) {
            why = std::string("the key \"") + key + "\" is missing";
            return false;
        }
    }
    if (!moto->isString()) {
        why = std::string("\"currectMoto\" should be a string, found ") + moto->typeName();
        return false;
    }
    if (!gold->isNumber()) {
        why = std::string("\"goldCoin\" should be a number, found ") + gold->typeName();
        return false;
    }
    if (!list->isArray()) {
        why = std::string("\"motoList\" should be an array, found ") + list->typeName();
        return false;
    }
    PlayData d;
    d.currectMoto = moto->asString();
    for (const eng::Json& item : list->items()) {
        if (!item.isString()) {
            why = std::string("\"motoList\" should hold strings, found ") + item.typeName();
            return false;
        }
        d.motoList.push_back(item.asString());
    }
    // Optional: missing (a file from before the key, a player who has ridden) or not a yes or no, it is no.
    if (const eng::Json* first = json->get("firstRide"); first && first->isBool())
        d.firstRide = first->asBool();
    // Read as a double so that a huge value cannot overflow on its way in.
    double g = gold->asNumber();
    // Clamping comes before the cast, as converting a double outside int's range is undefined. -5
    // becomes 0, 3e9 becomes 2147483647 and 12.7 becomes 12; each differs from g, so each sets
    // *clamped.
    double kept = std::floor(std::clamp(g, 0.0, kMaxGold));
    if (clamped) *clamped = kept != g;
    d.goldCoin = static_cast<int>(kept);
    out = std::move(d);
    return true;
}

void FileOperator::initFunction(eng::Engine& engine) {
    initFunction(engine.platform().dataDir(), &engine.writer());
}

void FileOperator::initFunction(const std::filesystem::path& folder) {
    initFunction(folder, nullptr);
}

void FileOperator::initFunction(const std::filesystem::path& folder, eng::FileWriter* writer) {
    if (folder.empty()) eng::log::error("No data folder is given; the save file goes to the working folder.");
    filePath = folder / kFileName;
    // With a writer the new save may still be in line when LoadFromFile runs below; fileThere and
    // readFile ask the writer first, so the load finds it all the same.
    if (!fileThere(writer)) {
        playData = std::make_shared<PlayData>(startingValues());
        SaveToFile(writer);
        eng::log::info("New file created with default values.");
    }
    LoadFromFile(writer);
    // The game always needs a record, also when the folder can neither be read nor written.
    if (!playData) playData = std::make_shared<PlayData>(startingValues());
}

bool FileOperator::SaveToFile(eng::Engine& engine) {
    return SaveToFile(&engine.writer());
}

bool FileOperator::SaveToFile() {
    return SaveToFile(nullptr);
}

// With a writer, true means only that the save was handed over; without one it is the result of
// the write itself.
bool FileOperator::SaveToFile(eng::FileWriter* writer) {
    if (!playData) {
        eng::log::error("There is no player record to save to " + filePath.string());
        return false;
    }
    eng::WriteRequest save;
    // The text is made here, so changes to playData after this call do not reach a save already in
    // line.
    save.files = {{filePath, toText(*playData)}};
    save.label = "the player record (it stays in memory)";
    save.notice = kSaveFailedNotice;
    // The lambda holds its own copy of the path, because it can run after a later initFunction has
    // changed filePath.
    save.done = [file = filePath](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("File saved to: " + file.string());
    };
    if (writer) {
        writer->write(std::move(save));
        return true;
    }
    return eng::FileWriter::writeNow(std::move(save));
}

bool FileOperator::fileThere(eng::FileWriter* writer) {
    std::error_code ec;
    // The error_code form does not throw: a folder that cannot be examined counts as having no
    // file.
    return (writer && writer->pending(filePath)) || std::filesystem::exists(filePath, ec);
}

bool FileOperator::readFile(std::string& text, eng::FileWriter* writer) {
    // A save in line is newer than the disk, so its text is tried first.
    return (writer && writer->pendingText(filePath, text)) || eng::files::readText(filePath, text);
}

void FileOperator::LoadFromFile(eng::Engine& engine) {
    LoadFromFile(&engine.writer());
}

void FileOperator::LoadFromFile() {
    LoadFromFile(nullptr);
}

void FileOperator::LoadFromFile(eng::FileWriter* writer) {
    if (!fileThere(writer)) {
        // A missing file leaves playData as it was, unlike an unusable one, which resets it to the
        // starting values.
        eng::log::error("File not found at: " + filePath.string());
        return;
    }
    std::string text;
    if (!readFile(text, writer)) {
        recoverFromBadFile("it cannot be read", writer);
        return;
    }
    PlayData loaded;
    std::string why;
    bool clamped = false;
    if (!fromText(text, loaded, why, &clamped)) {
        recoverFromBadFile(why, writer);
        return;
    }
    if (clamped) {
        eng::log::warning("The gold balance in " + filePath.string() + " was out of range; it reads " +
                          std::to_string(loaded.goldCoin) + ".");
    }
    // A new object replaces the old one, so a shared_ptr copied earlier still points to the
    // previous record.
    playData = std::make_shared<PlayData>(std::move(loaded));
    // These two lines print the bike's name and the gold balance.
    eng::log::info("Loaded Player Name: " + playData->currectMoto);
    eng::log::info("Loaded Player Age: " + std::to_string(playData->goldCoin));
}

void FileOperator::recoverFromBadFile(const std::string& why, eng::FileWriter* writer) {
    // Keep the bad file beside the save, never over an older one.
    std::filesystem::path kept = filePath;
    kept += ".bad";
    std::error_code ec;
    // Takes the first free name: with .bad and .bad1 present, the file becomes .bad2.
    for (int n = 1; std::filesystem::exists(kept, ec) && n < 1000; ++n) {
        kept = filePath;
        kept += ".bad" + std::to_string(n);
    }
    // The move has to precede SaveToFile, which writes to the same path and would replace the bad
    // file.
    std::filesystem::rename(filePath, kept, ec);
    // When the move fails nothing is saved here, so the bad file stays in place until a later
    // save.
    if (ec) {
        eng::log::error("The save file " + filePath.string() + " is unusable (" + why +
                        ") and could not be kept aside (" + ec.message() +
                        "); playing on with the starting values in memory.");
        playData = std::make_shared<PlayData>(startingValues());
        return;
    }
    eng::log::error("The save file " + filePath.string() + " is unusable (" + why + "); it is kept as " +
                    kept.string() + " and a new one starts with the default values.");
    playData = std::make_shared<PlayData>(startingValues());
    SaveToFile(writer);
}
