/*
 * Draws the list from entries_, a list taken from the shelf by open() and taken again after a
 * deletion, so replays added meanwhile do not appear until then. The buttons change page_ or
 * picked_ and then call show(), which redraws the rows from that state. The pick is kept as a file
 * name rather than an index, so it survives paging. Watching, deleting and exporting all start
 * from that name and report through say().
 */
#include "frontend/ReplayListUI.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/BuildTag.h"
#include "game/GameReplays.h"
#include "game/ReplayFile.h"
#include "game/RunArchive.h"
#include "game/RunContext.h"

DR_COMPONENT(ReplayListUI);

namespace {

constexpr eng::Color kRowColor{0.18f, 0.22f, 0.30f, 0.95f};
constexpr eng::Color kPickedColor{0.93f, 0.55f, 0.18f, 0.95f};

// Local time to the minute. The text takes 16 characters for a four-digit year, well within the
// buffer; a time that localtime_r cannot convert gives "?".
std::string dateText(int64_t at) {
    std::time_t t = static_cast<std::time_t>(at);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "?";
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &tm);
    return out;
}

}  // namespace

// pick() is not registered among the methods because it needs a row number; onCreate() connects it
// instead.
void ReplayListUI::describe(eng::Fields<ReplayListUI>& f) {
    f("panel", &ReplayListUI::panel);
    f("rows", &ReplayListUI::rows);
    f("pageText", &ReplayListUI::pageText);
    f("message", &ReplayListUI::message);
    f("exportPath", &ReplayListUI::exportPath);
    f("desktopOnly", &ReplayListUI::desktopOnly);
    f.method("closeButtonFunction", &ReplayListUI::closeButtonFunction);
    f.method("nextPageButtonFunction", &ReplayListUI::nextPageButtonFunction);
    f.method("backPageButtonFunction", &ReplayListUI::backPageButtonFunction);
    f.method("watchButtonFunction", &ReplayListUI::watchButtonFunction);
    f.method("deleteButtonFunction", &ReplayListUI::deleteButtonFunction);
    f.method("exportButtonFunction", &ReplayListUI::exportButtonFunction);
}

std::string ReplayListUI::rowText(const ReplayShelf::Entry& e) {
    // A refused file is shown by its name and reason alone, without relying on its header.
    if (!e.problem.empty()) return e.name + "  不能播放：" + e.problem;
    const ReplayHeader& h = e.header;
    std::string line = ReplayShelf::courseOf(h) + "  " + h.bike + "  " + GameReplays::timeText(h.timeMs()) +
                       "  " + dateText(h.startedAt);
    if (e.best) line += std::string("  ") + kBest;
    return line;
}

// Each listener keeps its row's position on the page, not a replay, so it is connected once and
// stays right whatever page is shown. The Ref is tested at the click in case the component is gone
// by then.
void ReplayListUI::onCreate() {
    for (size_t i = 0; i < rows.size(); ++i)
        if (eng::Node* r = rows[i].get())
            if (auto* b = r->getComponent<eng::Button>()) {
                eng::Ref<ReplayListUI> self(this);
                b->clickListeners.push_back([self, i] {
                    if (self) self->pick(static_cast<int>(i));
                });
            }
}

void ReplayListUI::open() {
    entries_ = RunArchive::of(engine()).shelf.entries();
    page_ = 0;
    picked_.clear();
    bool desktop = !engine().platform().isMobile();
    for (auto& n : desktopOnly)
        if (n) n->setActive(desktop);
    if (panel) panel->setActive(true);
    say(entries_.empty() ? kEmpty : "");
    show();
}

void ReplayListUI::closeButtonFunction() {
    if (exportPath) exportPath->release();
    if (panel) panel->setActive(false);
}

// Brings page_ into range before drawing, which is why the page buttons can step it without a
// check. With 13 entries, (13 + 5) / 6 gives 3 pages; an empty list still counts as one page and
// reads "1 / 1". After deleting the only entry of page 2, the clamp falls back to page 1.
void ReplayListUI::show() {
    const int n = static_cast<int>(entries_.size());
    const int pages = std::max(1, (n + kRows - 1) / kRows);
    page_ = std::clamp(page_, 0, pages - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        eng::Node* r = rows[i].get();
        if (!r) continue;
        int at = page_ * kRows + static_cast<int>(i);
        r->setActive(at < n);
        if (at >= n) continue;
        const ReplayShelf::Entry& e = entries_[static_cast<size_t>(at)];
        if (eng::Node* l = r->find("label"))
            if (auto* t = l->getComponent<eng::Text>()) t->setText(rowText(e));
        // Compared by name, so the highlight returns when the player pages back to the picked
        // replay.
        if (auto* img = r->getComponent<eng::Image>())
            img->color = e.name == picked_ ? kPickedColor : kRowColor;
    }
    if (pageText) pageText->setText(std::to_string(page_ + 1) + " / " + std::to_string(pages));
}

void ReplayListUI::say(const std::string& text) {
    if (message) message->setText(text);
}

void ReplayListUI::nextPageButtonFunction() {
    ++page_;
    show();
}

void ReplayListUI::backPageButtonFunction() {
    --page_;
    show();
}

// Row 1 with page_ at 2 is entry 2 * 6 + 1 = 13. Rows past the end of the list are ignored and
// leave the pick as it was.
void ReplayListUI::pick(int row) {
    size_t at = static_cast<size_t>(page_ * kRows + row);
    if (row < 0 || at >= entries_.size()) return;
    picked_ = entries_[at].name;
    // Each pick replaces whatever path was typed in the field with a suggestion under "exports"
    // that keeps the replay's own name.
    if (exportPath) {
        std::filesystem::path to = engine().platform().dataDir() / "exports" / picked_;
        exportPath->setValue(to.string());
    }
    say("");
    show();
}

void ReplayListUI::watchButtonFunction() {
    if (picked_.empty()) return say(kPickFirst);
    eng::Engine& e = engine();
    ReplayRead read = ReplayFile::load(RunArchive::of(e).shelf.pathOf(picked_), e.assets(), &e.writer());
    if (!read.replay) return say("不能播放：" + read.why);
    // Read from the header before the replay is moved out on the next line.
    bool fromPoses = read.replay->header.buildTag != BuildTag::current();
    RunContext::of(e).watch(std::make_shared<Replay>(std::move(*read.replay)), fromPoses);
    eng::log::info("Watching the replay " + picked_);
    e.loadScene("GameScene");
}

void ReplayListUI::deleteButtonFunction() {
    if (picked_.empty()) return say(kPickFirst);
    RunArchive& archive = RunArchive::of(engine());
    // A failed removal returns here with the pick and the list untouched.
    if (!archive.removeReplay(picked_)) return say("录像 " + picked_ + " 已不在");
    // The message needs the name, so it comes before picked_ is cleared.
    say("已删除 " + picked_);
    picked_.clear();
    entries_ = archive.shelf.entries();
    show();
}

void ReplayListUI::exportButtonFunction() {
    if (picked_.empty()) return say(kPickFirst);
    std::string to = exportPath ? exportPath->value : "";
    if (to.empty()) return say("先写下要导出到的文件");
    std::string why;
    // The outcome arrives through the callback, possibly after the component has gone, so the
    // lambda holds a Ref and its own copy of the path. A request turned down at once is reported
    // below from why instead.
    eng::Ref<ReplayListUI> self(this);
    std::string name = picked_;
    bool asked =
        RunArchive::of(engine()).shelf.exportTo(name, to, why, [self, to](const eng::WriteOutcome& o) {
            if (self) self->say(o.ok ? "已导出到 " + to : "没有导出：" + o.error);
        });
    if (!asked) say("没有导出：" + why);
}
