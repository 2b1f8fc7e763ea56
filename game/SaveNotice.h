#pragma once
// The player's line for a save that did not reach the disk: when a write of the engine's writer fails, its
// short notice ("进度未能保存") shows on a dark plate at the bottom middle of the screen (clear of the menu's
// buttons and the touch pads) for showSeconds, then fades out over fadeSeconds. While writes succeed nothing
// shows. The game controller and the menu controller each put one on their object, so the line shows in a
// run and in the menu (a save that fails while the scenes change shows in the next one). The plate is a
// canvas of its own at the scene's top level ("saveNotice"), drawn over the scene's, and goes with it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SaveNotice : public eng::Component {
public:
    float showSeconds = 4;  ///< s at full strength
    float fadeSeconds = 1;  ///< s of fading out after that

    void onStart() override;
    void update() override;

    /// The line shown now ("" when none).
    const std::string& text() const { return text_; }
    /// 0..1, the strength it is drawn with now.
    float alpha() const;
    /// The plate and its label (built on the first frame).
    eng::Image* plate() const { return plate_.get(); }
    eng::Text* label() const { return label_.get(); }

    static void describe(eng::Fields<SaveNotice>& f) {
        f("showSeconds", &SaveNotice::showSeconds);
        f("fadeSeconds", &SaveNotice::fadeSeconds);
    }

private:
    void show();

    std::string text_;
    float age_ = 0;  // s since the line came
    eng::Ref<eng::Node> canvas_;
    eng::Ref<eng::Image> plate_;
    eng::Ref<eng::Text> label_;
};
