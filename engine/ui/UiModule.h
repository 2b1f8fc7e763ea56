#pragma once
// The UI's frame work: pointer events go to the topmost button or slider under them; the immediate-mode GUI
// labels of the frame are drawn over everything. Add it after the Renderer (it draws through it); it also
// works headless (no drawing).
//
// Pointers come from three places, each frame in this order: the window's mouse, events pushed by whoever
// else reads input (tests, replays), and the input module's fingers (Input::touchEvents, every down, move,
// up and cancel of the frame in the order they happened; the mouse acting as a finger is left out, since
// its own button events come from the window). A button is held exactly while a pointer that went down on
// it is down; a pointer id that goes down again first lets go of what it held.
//
// It owns the engine's text pictures (fonts()), the translations texts are shown in (texts()) and the
// labels queued for this frame (label, gui::label).
//
// Hit-testing follows the touch panel's rule: the screen point, converted to a world point at the canvas's
// plane distance in front of its camera and then into the element's local units, must lie in the
// element's rect (left and bottom edges inside, right and top outside). Canvases with a higher
// sortingOrder are tried first, and within a canvas the element drawn last.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/PointerEvent.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextCatalogue.h"

namespace eng {

class Button;
class Slider;
class Window;

class UiModule : public EngineModule {
public:
    /// With a window, its pointer events are queued automatically.
    explicit UiModule(Window* window = nullptr);
    ~UiModule() override;
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    /// Labels a frame keeps at most; more are dropped.
    static constexpr size_t kMaxLabels = 1024;

    /// Queues a pointer event for the next beginFrame.
    void push(const PointerEvent& e) { queue_.push_back(e); }
    /// The button under a screen point (px from bottom left) when it is the topmost interactable element
    /// there (buttons and sliders are tried together), or nullptr.
    Button* hitTest(Scene& scene, Vec2 screen) const;
    /// The same for a slider.
    Slider* hitTestSlider(Scene& scene, Vec2 screen) const;

    /// Queues a GUI label to draw over everything at this frame's render (rect in px, origin top left).
    void label(Rect rect, const std::string& text, const gui::LabelStyle& style = {});
    /// The labels queued since the last endFrame.
    const std::vector<gui::QueuedLabel>& labels() const { return labels_; }
    /// The text pictures of this engine (its Text components and labels).
    FontCache& fonts() { return fonts_; }
    /// The translations its Text components and labels are shown in (none: the texts as they stand).
    TextCatalogue& texts() { return texts_; }
    const TextCatalogue& texts() const { return texts_; }
    /// Loads the catalogue file at an asset path ("Config/Languages/en") into texts(); false, with one
    /// error line, when it is missing or not a catalogue (texts() is then cleared: the texts as they stand).
    bool loadTexts(Engine& engine, const std::string& path);

    void beginFrame(Engine& engine) override;
    void render(Engine& engine) override;
    void endFrame(Engine& engine) override;
    void sceneChanging(Engine&) override { held_.clear(); }

private:
    /// The interactable button or slider drawn on top at a screen point, or nullptr.
    Component* topmost(Scene& scene, Vec2 screen) const;
    void handle(Engine& engine, const PointerEvent& e);
    void down(Scene& scene, const PointerEvent& e);
    void up(Scene& scene, const PointerEvent& e);

    struct Held {
        int64_t id;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    std::vector<PointerEvent> queue_;
    std::vector<Held> held_;
    std::vector<gui::QueuedLabel> labels_;
    DrawList labelQuads_;
    FontCache fonts_;
    TextCatalogue texts_;
};

}  // namespace eng
