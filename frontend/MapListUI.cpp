/*
 * Lets the player browse a list of maps and start, export or leave from the one shown.
 * initFunction comes first: it loads maps_, empties the cache shown_ and opens at the stored map
 * name. Each move then computes a View with viewAt, and showView passes its three indices to show,
 * which takes entry and picture from shown. The buttons work from number, which showView sets
 * along with the pictures. Refusals and export results go to showMessage, which wraps them to fit.
 */
#include "frontend/MapListUI.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "frontend/MapPicture.h"
#include "frontend/UISceneControl.h"
#include "game/GameData.h"
#include "game/GameReplays.h"
#include "game/RunArchive.h"
#include "level/MapCheck.h"

DR_COMPONENT(MapListUI);

void MapListUI::describe(eng::Fields<MapListUI>& f) {
    f("uiScene", &MapListUI::uiScene);
    f("map", &MapListUI::map);
    f("next", &MapListUI::next);
    f("back", &MapListUI::back);
    f("select", &MapListUI::select);
    f("number", &MapListUI::number);
    f("mapName", &MapListUI::mapName);
    f("message", &MapListUI::message);
    f("messageBox", &MapListUI::messageBox);
    f("details", &MapListUI::details);
    f("exportButton", &MapListUI::exportButton);
    f.method("initFunction", &MapListUI::initFunction);
    f.method("nextButtonFunction", &MapListUI::nextButtonFunction);
    f.method("backButtonFunction", &MapListUI::backButtonFunction);
    f.method("selectUIButtonFunction", &MapListUI::selectUIButtonFunction);
    f.method("exitUIButtonFunction", &MapListUI::exitUIButtonFunction);
    f.method("exportButtonFunction", &MapListUI::exportButtonFunction);
}

std::string MapListUI::picturePath(const std::string& name) {
    return "Prefabs/MapTree/" + name + "Tex";
}

// An index outside 0..n-1, which includes any index of an empty list, gives the default View with
// all three at -1. With n = 3, index 0 gives back -1 and next 1, while index 2 gives back 1 and
// next -1.
MapListUI::View MapListUI::viewAt(int i, int n) {
    View v;
    if (i < 0 || i >= n) return v;
    v.map = i;
    v.back = i > 0 ? i - 1 : -1;
    v.next = i + 1 <= n - 1 ? i + 1 : -1;
    return v;
}

int MapListUI::indexOf(const std::vector<std::string>& maps, const std::string& name) {
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i] == name) return static_cast<int>(i);
    return -1;
}

std::string MapListUI::detailsOf(const MapCatalogue::Entry& e, const std::string& bestTime) {
    // Tested before anything else, so a refused map shows neither a length nor a best time.
    if (!e.problem.empty()) return e.builtIn ? "" : "我的地图 · 不能骑";
    std::string line = e.builtIn ? "" : "我的地图 · ";
    // A finishX that is not finite stands for a course without a finish, which has no length to
    // round. A length of 1139.6 is shown as 1140.
    line += std::isfinite(e.shape.finishX)
                ? "全长 " + std::to_string(static_cast<int>(std::lround(e.shape.length()))) + " 米"
                : "没有终点";
    if (!bestTime.empty()) line += " · 最好成绩 " + bestTime;
    return line;
}

std::string MapListUI::bestTimeOf(const std::string& name) const {
    const Records::MapRecord* r = RunArchive::of(engine()).book.records().mapRecord(name);
    // The empty string makes detailsOf leave out the whole best-time part.
    if (!r) return {};
    return GameReplays::timeText(r->time.timeMs) + "（" + r->time.bike + "）· 最高分 " +
           std::to_string(r->score);
}

void MapListUI::onStart() {
    // A file to share is for a player who can reach the data folder: not on a phone.
    if (exportButton && engine().platform().isMobile()) exportButton->setActive(false);
}

// Reads a map on first use and keeps it by name until initFunction clears the cache. Insertions do
// not move the elements of a std::map, so the returned reference holds until that clear. The index
// must be in range, or at() throws; the callers test it first.
const MapListUI::Shown& MapListUI::shown(int i) {
    const std::string& name = maps_.at(static_cast<size_t>(i));
    if (auto it = shown_.find(name); it != shown_.end()) return it->second;
    Shown s;
    s.entry = MapCatalogue::read(engine(), name);
    eng::Assets& assets = engine().assets();
    // A built-in map with a .png uses it even when its entry has a problem. Otherwise a sound map
    // is drawn from its shape and a refused one gets the crossed-out picture.
    if (s.entry.builtIn && assets.resolve(picturePath(name), {".png"}))
        s.picture = assets.load<eng::Sprite>(picturePath(name));
    else if (s.entry.problem.empty())
        s.picture = MapPicture::sprite(MapPicture::draw(s.entry.shape));
    else
        s.picture = MapPicture::sprite(MapPicture::refused());
    // Reached only on a cache miss, so browsing back and forth does not repeat the warning.
    if (!s.entry.problem.empty()) eng::log::warning(MapCheck::refusal(name, s.entry.problem));
    return shown_.emplace(name, std::move(s)).first->second;
}

void MapListUI::show(eng::Image* image, int i) {
    if (!image) return;
    if (i < 0 || i >= static_cast<int>(maps_.size())) {
        image->node().setActive(false);
        return;
    }
    const Shown& s = shown(i);
    image->sprite = s.picture;
    image->node().setActive(true);
    // Only the large picture goes on to the labels. showView fills the neighbours after it, so
    // without this test their names would replace the current map's.
    if (image != map.get()) return;
    if (mapName) mapName->setText(s.entry.name);
    if (details) details->setText(detailsOf(s.entry, bestTimeOf(s.entry.name)));
}

void MapListUI::showView(const View& v) {
    show(map.get(), v.map);
    show(back.get(), v.back);
    show(next.get(), v.next);
    number = v.map;
}

void MapListUI::initFunction() {
    maps_ = MapCatalogue::names(engine());
    shown_.clear();  // maps saved, imported or changed since the list was last open are read again
    // maps_ is already the new list here, while number keeps its old value if the lookup fails.
    // The button handlers therefore compare number with the present size before they use it.
    int i = indexOf(maps_, GameData::MapName);
    if (i < 0) return;  // no maps, or a name the catalogue does not hold: the panel stays as it was
    showView(viewAt(i, static_cast<int>(maps_.size())));
}

// Browsing stops at both ends: the picture that would move past an end is hidden, and a call there does
// nothing.
void MapListUI::nextButtonFunction() {
    const int n = static_cast<int>(maps_.size());
    if (number + 1 >= n || number + 1 < 0) return;
    showView(viewAt(number + 1, n));
}

void MapListUI::backButtonFunction() {
    const int n = static_cast<int>(maps_.size());
    // The upper test covers a number left beyond a shorter list: with n = 3, number 5 does
    // nothing, while number 3 steps back to the last map, 2.
    if (number - 1 < 0 || number - 1 >= n) return;
    showView(viewAt(number - 1, n));
}

void MapListUI::selectUIButtonFunction() {
    if (number < 0 || number >= static_cast<int>(maps_.size())) {
        eng::log::error("Map list: no map at index " + std::to_string(number) + " to start");
        return;
    }
    const Shown& s = shown(number);
    if (!s.entry.problem.empty()) {
        showMessage(MapCheck::refusal(s.entry.name, s.entry.problem));  // a map that cannot be ridden
        return;
    }
    // Stored before the scene is requested. initFunction looks up this same variable, so the list
    // reopens at this map as long as the name is unchanged and still listed.
    GameData::MapName = s.entry.name;
    engine().loadScene("GameScene");
}

void MapListUI::exitUIButtonFunction() {
    // Cleared before the uiScene test, so an old message goes away even when there is no
    // controller to switch to.
    showMessage("");
    if (!uiScene) {
        eng::log::error("MapListUI: uiScene is not set");
        return;
    }
    uiScene->setInterface(GameState::MAIN_INTERFACE);
}

void MapListUI::exportButtonFunction() {
    if (number < 0 || number >= static_cast<int>(maps_.size())) return;
    const std::string name = maps_[static_cast<size_t>(number)];
    std::filesystem::path file = MapCatalogue::exportFile(engine(), name);
    std::string why;
    eng::Ref<MapListUI> self(this);
    // The callback owns copies of name and file and tests self before using it, so it relies on
    // neither this call's locals nor maps_. It reports the outcome of an accepted export; a
    // rejected one shows why at once.
    bool asked =
        MapCatalogue::exportMap(engine(), name, file, why, [self, name, file](const eng::WriteOutcome& o) {
            if (self)
                self->showMessage(o.ok ? "地图「" + name + "」已导出到 " + file.string()
                                       : "地图「" + name + "」没有导出：" + o.error);
        });
    if (!asked) showMessage(why);
}

namespace {

constexpr size_t kMessageWidth = 80;  // characters to a line of the message: Latin ones fit the plate
constexpr size_t kMessageLines = 3;

/// Characters (UTF-8 code points) of s.
size_t characters(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so "已", three bytes
    // long, adds one.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

/// The byte offset of s's character number n (s.size() past the end).
size_t byteOf(const std::string& s, size_t n) {
    size_t i = 0;
    // n drops only at bytes that begin a character, so a cut here never splits one: in "a已b"
    // character 2 is at byte 4.
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) return i;
    return s.size();
}

}  // namespace

std::string MapListUI::wrapLines(const std::string& text, size_t width, size_t maxLines) {
    // With a width of 0 the loop below would cut off nothing and never end, and width - 1 would
    // wrap around.
    width = std::max<size_t>(width, 1);
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        while (characters(line) > width) {
            size_t at = byteOf(line, width);
            // at is the first character that no longer fits, so a space exactly there still
            // counts: "abc def" at width 3 becomes "abc" and "def", the space dropped.
            size_t space = line.rfind(' ', at);
            // Breaking at a leading space would produce an empty line, so that case cuts at the
            // width instead.
            bool atSpace = space != std::string::npos && space > 0;
            lines.push_back(line.substr(0, atSpace ? space : at));
            line.erase(0, atSpace ? space + 1 : at);
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // A maxLines of 0 means no limit. The last kept line gives up its final character only if it
    // is full, so that the ellipsis fits: "abcde" at width 5 becomes "abcd…".
    if (maxLines > 0 && lines.size() > maxLines) {
        lines.resize(maxLines);
        std::string& last = lines.back();
        last = last.substr(0, byteOf(last, width - 1)) + "…";
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

void MapListUI::showMessage(const std::string& text) {
    if (!message) {
        if (!text.empty()) eng::log::error("MapListUI: message is not set; it would say: " + text);
        return;
    }
    message->setText(wrapLines(text, kMessageWidth, kMessageLines));
    // Empty text hides the label and its plate together, so no empty plate stays on screen.
    message->node().setActive(!text.empty());
    if (messageBox) messageBox->setActive(!text.empty());
}
