/*
 * Loads the records the first time records() is called and hands them out by reference, so callers
 * change them in place and then call save(). save() writes whatever is in memory and does not load
 * first, so records() has to come before it. A file that fails to read or parse is moved aside
 * before an empty one is written.
 */
#include "game/RecordBook.h"

#include <system_error>

#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

RecordBook::RecordBook(std::filesystem::path folder, eng::FileWriter* writer)
    : path_(std::move(folder) / kFileName), writer_(writer) {}

Records& RecordBook::records() {
    if (!loaded_) load();
    return records_;
}

void RecordBook::load() {
    // Set before the read, so a failed load is not tried again on the next records() call.
    loaded_ = true;
    records_ = {};
    std::string text;
    // Text still waiting in the writer is used in place of the file, which may not hold it yet.
    bool inLine = writer_ && writer_->pendingText(path_, text);
    std::error_code ec;
    if (!inLine && !std::filesystem::exists(path_, ec)) return;  // no records yet
    std::string why;
    if (!inLine && !eng::files::readText(path_, text)) {
        why = "it cannot be read";
    } else if (Records r; Records::fromText(text, r, why)) {
        records_ = std::move(r);
        return;
    }
    std::string error;
    if (auto kept = eng::files::keepAside(path_, error)) {
        eng::log::error("The records file " + path_.string() + " is unusable (" + why + "); it is kept as " +
                        kept->string() + " and the records start empty.");
        // Only once the bad file is kept aside; otherwise this write would replace the one copy of
        // it.
        save();
    } else {
        eng::log::error("The records file " + path_.string() + " is unusable (" + why +
                        ") and could not be kept aside (" + error + "); the records start empty in memory.");
    }
}

void RecordBook::save() {
    eng::WriteRequest w;
    w.files = {{path_, Records::toText(records_)}};
    w.label = "the records";
    w.notice = kSaveFailedNotice;
    if (writer_)
        writer_->write(std::move(w));
    else
        eng::FileWriter::writeNow(std::move(w));
}
