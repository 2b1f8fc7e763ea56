// Text labels with and without an outline, drawn offscreen: the outline lies dark around white glyphs.
#include <gtest/gtest.h>

#include "OffscreenShot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using test::Px;

class TextOutline : public test::OffscreenShot {};

bool white(Px p) {
    return p[0] >= 235 && p[1] >= 235 && p[2] >= 235;
}
bool dark(Px p) {
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}
bool bluish(Px p) {
    return p[2] > p[0] + 40;
}  // white blended with the sky, not with the outline

TEST_F(TextOutline, AnOutlineLiesDarkBetweenTheWhiteGlyphsAndTheBackground) {
    struct Case {
        float width;  // canvas units; the canvas is drawn at a third of its 1920 x 1080 here
        bool outlined;
    } cases[] = {{6, true}, {0, false}};
    auto* canvasNode = e.scene().createNode("Canvas");
    canvasNode->addComponent<eng::Canvas>();
    auto* label = e.scene().createNode("label", canvasNode);
    auto* rt = label->addComponent<eng::RectTransform>();
    rt->sizeDelta = {1200, 600};
    auto* text = label->addComponent<eng::Text>();
    text->text = "倒地 金币";
    text->fontSize = 240;  // 80 px
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outlined ? "outlined" : "plain");
        text->outlineWidth = c.width;
        render();
        // The label covers 400 x 200 px around the middle of the 640 x 360 frame.
        int whites = 0, darks = 0, skyNextToWhite = 0;
        for (int y = 80; y < 280; ++y)
            for (int x = 120; x < 520; ++x) {
                Px p = window->capturedPixel(x, y);
                darks += dark(p) ? 1 : 0;
                if (!white(p)) continue;
                ++whites;
                // Within 2 px of a white pixel there is glyph or outline, never the bare sky.
                for (int d = 1; d <= 2; ++d) {
                    const int nx[4] = {x + d, x - d, x, x}, ny[4] = {y, y, y + d, y - d};
                    for (int k = 0; k < 4; ++k)
                        skyNextToWhite += bluish(window->capturedPixel(nx[k], ny[k])) ? 1 : 0;
                }
            }
        EXPECT_GT(whites, 1000);
        if (c.outlined) {
            EXPECT_GT(darks, whites / 3);
            EXPECT_EQ(skyNextToWhite, 0);
        } else {
            EXPECT_EQ(darks, 0);
            EXPECT_GT(skyNextToWhite, 100);
        }
        // Far from the text the background shows.
        EXPECT_TRUE(isSky(window->capturedPixel(20, 20)));
        EXPECT_TRUE(isSky(window->capturedPixel(620, 340)));
    }
}

}  // namespace
