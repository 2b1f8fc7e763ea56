/*
 * Routes pointers to buttons and sliders and draws the queued GUI labels. beginFrame fits the
 * canvases and hands each event to handle, which presses, drags or releases; topmost decides what
 * a pointer hits, and held_ ties a pointer id to what it went down on until it is lifted or
 * cancelled. Labels gather through label, are translated and drawn in render, and are dropped in
 * endFrame, so they must be queued anew each frame.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasList.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

/// The interactable buttons and sliders below n, in draw order.
void collect(Node& n, std::vector<Component*>& out) {
    // A parent is listed before its children and siblings in order, so reading the list backwards
    // gives the topmost first. An inactive child drops its whole subtree, while a disabled button
    // or slider drops only itself.
    for (Node* c : n.children()) {
        if (!c->activeSelf()) continue;
        for (Button* b : c->getComponents<Button>())
            if (b->enabled() && b->interactable) out.push_back(b);
        for (Slider* s : c->getComponents<Slider>())
            if (s->enabled() && s->interactable) out.push_back(s);
        collect(*c, out);
    }
}

/// Whether an element takes a pointer at a screen point: its own rectangle, and for a slider its handle as
/// well, which stands half outside the slider's rectangle at either end of the track.
bool covers(Component& item, Vec2 screen, const Camera& cam, float planeDistance) {
    if (auto* rt = item.getComponent<RectTransform>();
        rt && rt->containsScreenPoint(screen, cam, planeDistance))
        return true;
    // Null for a button, which then has no handle to try. A handle hidden in the hierarchy does
    // not count either.
    auto* slider = dynamic_cast<Slider*>(&item);
    RectTransform* handle = slider ? slider->handleRect.get() : nullptr;
    return handle && handle->node().activeInHierarchy() &&
           handle->containsScreenPoint(screen, cam, planeDistance);
}

}  // namespace

UiModule::UiModule(Window* window) {
    // The listener only queues; the events are handled in beginFrame. It holds this, so the module
    // must outlive the window's last pointer event.
    if (window) window->addPointerListener([this](const PointerEvent& e) { push(e); });
}

UiModule::~UiModule() = default;

bool UiModule::loadTexts(Engine& engine, const std::string& path) {
    auto text = engine.assets().resolve(path, {".json"}) ? engine.assets().load<TextAsset>(path) : nullptr;
    std::string why = text ? "" : "not found";
    // On failure, why holds either the "not found" set above or the reason given by the catalogue.
    if (text && texts_.load(text->text, why)) return true;
    log::error("Texts " + path + " could not be used (" + why + "): texts are shown as they stand");
    // A failed load keeps the former catalogue, so without this the previous language would stay
    // on screen, against what the error line says.
    texts_.clear();
    return false;
}

void UiModule::label(Rect rect, const std::string& text, const gui::LabelStyle& style) {
    if (labels_.size() < kMaxLabels) labels_.push_back({rect, text, style});
}

Component* UiModule::topmost(Scene& scene, Vec2 screen) const {
    // Buttons and sliders together: the one drawn on top takes the point, so a slider on a panel takes
    // the finger from the panel's cover button below it.
    for (Canvas* cv : scene.extension<CanvasList>().topFirst()) {
        Camera* cam = cv->camera();
        if (!cam) continue;
        // beginFrame only fits the canvases; the elements have to be laid out before their
        // rectangles can be tested.
        cv->layout();
        std::vector<Component*> items;
        collect(cv->node(), items);
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (covers(**it, screen, *cam, cv->planeDistance)) return *it;
    }
    return nullptr;
}

Button* UiModule::hitTest(Scene& scene, Vec2 screen) const {
    // Null also when a slider is on top: a button beneath it is not reported. hitTestSlider does
    // the same the other way round.
    return dynamic_cast<Button*>(topmost(scene, screen));
}
Slider* UiModule::hitTestSlider(Scene& scene, Vec2 screen) const {
    return dynamic_cast<Slider*>(topmost(scene, screen));
}

static void dragSlider(Slider& s, Vec2 screen) {
    auto* rt = s.getComponent<RectTransform>();
    auto* cv = s.node().getComponentInParent<Canvas>();
    Camera* cam = cv ? cv->camera() : nullptr;
    if (!rt || !cam) return;
    // The point is taken into the slider's local units, where its share of the width is the value:
    // with r.x = -100 and width 200, local.x = 50 gives 0.75. A pointer beyond either end gives a
    // value below 0 or above 1 here.
    Vec3 local =
        s.node().inverseTransformPoint(cam->screenToWorldPoint({screen.x, screen.y, cv->planeDistance}));
    Rect r = rt->rect();
    if (r.width > 0) s.setNormalizedValue((local.x - r.x) / r.width);
}

void UiModule::down(Scene& scene, const PointerEvent& e) {
    Component* top = topmost(scene, e.position);
    // At most one of the two casts succeeds, and both are null when nothing was hit; such a
    // pointer is not held, so its later moves and lift do nothing.
    Held h{e.id, dynamic_cast<Button*>(top), dynamic_cast<Slider*>(top)};
    if (!h.button && !h.slider) return;
    held_.push_back(h);
    if (Button* b = h.button.get()) b->press();
    // The value jumps to the pointer at once, without waiting for a move.
    if (Slider* s = h.slider.get()) dragSlider(*s, e.position);
}

void UiModule::up(Scene& scene, const PointerEvent& e) {
    // Taken out of the list before any reaction runs: a click may load a scene or push more events.
    std::vector<Held> gone;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->id == e.id) {
            gone.push_back(*it);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (Held& h : gone) {
        Button* b = h.button.get();
        if (!b) continue;
        b->release();
        // Only a lift over the same button, still topmost, clicks; a cancel just releases.
        // h.button is read again because b, a raw pointer, would not show that a reaction to
        // release destroyed the button.
        if (e.phase == PointerEvent::Phase::Up && h.button && hitTest(scene, e.position) == b) b->click();
    }
}

void UiModule::handle(Engine& engine, const PointerEvent& e) {
    Scene& scene = engine.scene();
    switch (e.phase) {
        case PointerEvent::Phase::Down:
            // Sent as Cancel, not Up, so that the old button is released without a click.
            if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.id == e.id; }))
                up(scene, {e.id, PointerEvent::Phase::Cancel, e.position});  // its lift was never seen
            down(scene, e);
            break;
        case PointerEvent::Phase::Move:
            // Buttons ignore moves: one stays pressed while the pointer slides off it, and the hit
            // test at the lift decides about the click.
            for (auto& h : held_)
                if (h.id == e.id && h.slider) dragSlider(*h.slider, e.position);
            break;
        case PointerEvent::Phase::Up:
        case PointerEvent::Phase::Cancel:
            up(scene, e);
            break;
    }
}

static PointerEvent::Phase pointerPhase(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return PointerEvent::Phase::Down;
        case TouchPhase::Ended:
            return PointerEvent::Phase::Up;
        case TouchPhase::Canceled:
            return PointerEvent::Phase::Cancel;
        // Any other phase counts as a move; for a finger at rest this sets its slider to the same
        // place again.
        default:
            return PointerEvent::Phase::Move;
    }
}

void UiModule::beginFrame(Engine& engine) {
    // Elements' rects are measured in their canvas's, which follows the screen; where they stand is laid
    // out when something draws or asks (Canvas.h).
    for (Canvas* cv : engine.scene().extension<CanvasList>().canvases()) cv->fitToView();
    std::vector<PointerEvent> events;
    // Swapped out first, so an event pushed by a reaction waits in queue_ for the next frame
    // instead of changing the list being walked.
    events.swap(queue_);
    if (auto* input = engine.module<Input>())
        for (const TouchEvent& t : input->touchEvents())
            if (!t.fromMouse) events.push_back({t.fingerId, pointerPhase(t.phase), t.position});
    for (auto& e : events) handle(engine, e);
}

void UiModule::render(Engine& engine) {
    Renderer* r = engine.module<Renderer>();
    if (!r || labels_.empty()) return;
    labelQuads_.clear();
    // The draw states hold raw texture pointers, so these references must last until drawScreen
    // has returned.
    std::vector<std::shared_ptr<Texture>> keep;
    auto shader = engine.assets().load<Shader>("Shaders/Text");
    float h = static_cast<float>(engine.screen().height());
    int order = 0;
    for (auto& l : labels_) {
        auto tex = fonts_.get(texts_.translate(l.text), l.style.fontSize);
        if (!tex) continue;
        keep.push_back(tex);
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        // Label rects count y down from the top, the drawing counts up from the bottom: on a
        // screen 720 px high, a label at y = 10 with a picture 30 px high starts at 680. The box
        // takes the picture's size, not the rect's.
        Rect box{l.rect.x, h - l.rect.y - th, tw, th};
        DrawState st;
        st.shader = shader.get();
        st.mainTexture = tex.get();
        st.pass = 2;
        st.order = order++;
        Vertex v[4];
        DrawList::corners(Mat4{}, box, {0, 0, 1, 1}, l.style.color, v);
        labelQuads_.addQuad(st, v);
    }
    r->drawScreen(engine, labelQuads_);
}

void UiModule::endFrame(Engine&) {
    // Done here and not in render, which returns early without a renderer; otherwise a headless
    // run would fill the queue up to kMaxLabels.
    labels_.clear();
    fonts_.endFrame();
}

}  // namespace eng
