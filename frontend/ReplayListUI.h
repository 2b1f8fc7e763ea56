#pragma once
// The menu's replay list, over the main menu behind its replays button: the replays kept in the data
// folder's "Replays/" (ReplayShelf), newest first, a page of kRows at a time, each row its map (or rally
// course), bike, time and date, the best run of its course and bike marked. A click on a row picks it;
// the buttons then watch it (the game scene rides it again, or draws it from its poses when another build
// recorded it), delete it (a best run takes its record with it, so the next finish sets one) or, on a
// desktop, export a copy to the file the path field names.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ReplayShelf.h"

class ReplayListUI : public eng::Component {
public:
    static constexpr int kRows = 6;  ///< rows to a page

    eng::Ref<eng::Node> panel;                     ///< the panel (with its cover), shown by open()
    std::vector<eng::Ref<eng::Node>> rows;         ///< kRows row buttons, each with a "label" Text child
    eng::Ref<eng::Text> pageText;                  ///< "1 / 3"
    eng::Ref<eng::Text> message;                   ///< what the last button did, or why it could not
    eng::Ref<eng::InputField> exportPath;          ///< the file an export writes (desktop)
    std::vector<eng::Ref<eng::Node>> desktopOnly;  ///< the export's field and button

    static constexpr const char* kEmpty = "还没有录像：跑完一局就有了";
    static constexpr const char* kBest = "★ 最佳";
    static constexpr const char* kPickFirst = "先选一段录像";

    /// Shows the panel at the newest replay, read from the shelf as it is now.
    void open();
    void closeButtonFunction();
    void nextPageButtonFunction();
    void backPageButtonFunction();
    /// Picks row i of the page shown.
    void pick(int row);
    /// Watches the picked replay: a refused one says why and stays in the menu.
    void watchButtonFunction();
    /// Deletes the picked replay (and the record it holds).
    void deleteButtonFunction();
    /// Writes a copy of the picked replay to the file exportPath names.
    void exportButtonFunction();

    /// One row's text: "田园  Y250  1:07.32  2026-12-26 01:50  ★ 最佳"; a refused file says why.
    static std::string rowText(const ReplayShelf::Entry& e);
    /// The name of the replay picked, "" when none.
    const std::string& picked() const { return picked_; }
    bool isOpen() const { return panel && panel->activeSelf(); }

    void onCreate() override;

    static void describe(eng::Fields<ReplayListUI>& f);

private:
    void show();
    void say(const std::string& text);
    std::vector<ReplayShelf::Entry> entries_;
    int page_ = 0;
    std::string picked_;
};
