#pragma once
// The size of the screen the game draws to, in pixels. The window keeps it current; without a window
// (headless runs, tests) it keeps the size it was given, 1920 x 1080 at start.
namespace eng {

class Screen {
public:
    static int width() { return width_; }    ///< px
    static int height() { return height_; }  ///< px
    /// Called by the window when its drawable size changes (and by tests). Sizes below 1 become 1.
    static void setSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
};

}  // namespace eng
