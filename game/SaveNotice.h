#pragma once
// The player's line for a save that did not reach the disk: when a write of the engine's writer fails, its
// short notice ("进度未能保存") shows near the top of the screen for showSeconds and then fades out over
// fadeSeconds. While writes succeed nothing shows. The game controller and the menu controller each put one
// on their object, so the line shows in a run and in the menu (a save that fails while the scenes change
// shows in the next one).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

class SaveNotice : public eng::Component {
public:
    float showSeconds = 4;  ///< s at full strength
    float fadeSeconds = 1;  ///< s of fading out after that

    void update() override;
    void onGui() override;

    /// The line shown now ("" when none).
    const std::string& text() const { return text_; }
    /// 0..1, the strength it is drawn with now.
    float alpha() const;

    static void describe(eng::Fields<SaveNotice>& f) {
        f("showSeconds", &SaveNotice::showSeconds);
        f("fadeSeconds", &SaveNotice::fadeSeconds);
    }

private:
    std::string text_;
    float age_ = 0;  // s since the line came
};
