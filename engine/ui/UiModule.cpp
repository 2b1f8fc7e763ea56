#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

thread_local UiModule* framing_ = nullptr;

std::vector<Canvas*> canvasesTopFirst(Scene& scene) {
    std::vector<Canvas*> out;
    scene.forEachActive([&](Component& c) {
        if (auto* cv = dynamic_cast<Canvas*>(&c)) out.push_back(cv);
    });
    std::reverse(out.begin(), out.end());  // later canvases draw over earlier ones of the same order
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    return out;
}

template <class T>
void collect(Node& n, std::vector<T*>& out) {
    for (Node* c : n.children()) {
        if (!c->activeSelf()) continue;
        for (T* t : c->getComponents<T>())
            if (t->enabled() && t->interactable) out.push_back(t);
        collect(*c, out);
    }
}

}  // namespace

UiModule::UiModule(Window* window) {
    if (window) window->addPointerListener([this](const PointerEvent& e) { push(e); });
}

UiModule::~UiModule() {
    if (framing_ == this) framing_ = outerFrame_;
}

UiModule* UiModule::framing() {
    return framing_;
}

void UiModule::label(Rect rect, const std::string& text, const gui::LabelStyle& style) {
    if (labels_.size() < kMaxLabels) labels_.push_back({rect, text, style});
}

template <class T>
T* UiModule::topmost(Scene& scene, Vec2 screen) const {
    for (Canvas* cv : canvasesTopFirst(scene)) {
        Camera* cam = cv->camera();
        if (!cam) continue;
        cv->layout();
        std::vector<T*> items;
        collect(cv->node(), items);
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (auto* rt = (*it)->template getComponent<RectTransform>();
                rt && rt->containsScreenPoint(screen, *cam, cv->planeDistance))
                return *it;
    }
    return nullptr;
}

Button* UiModule::hitTest(Scene& scene, Vec2 screen) const {
    return topmost<Button>(scene, screen);
}
Slider* UiModule::hitTestSlider(Scene& scene, Vec2 screen) const {
    return topmost<Slider>(scene, screen);
}

static void dragSlider(Slider& s, Vec2 screen) {
    auto* rt = s.getComponent<RectTransform>();
    auto* cv = s.node().getComponentInParent<Canvas>();
    Camera* cam = cv ? cv->camera() : nullptr;
    if (!rt || !cam) return;
    Vec3 local =
        s.node().inverseTransformPoint(cam->screenToWorldPoint({screen.x, screen.y, cv->planeDistance}));
    Rect r = rt->rect();
    if (r.width > 0) s.setNormalizedValue((local.x - r.x) / r.width);
}

void UiModule::handle(Engine& engine, const PointerEvent& e) {
    Scene& scene = engine.scene();
    switch (e.phase) {
        case PointerEvent::Phase::Down: {
            Held h{e.id, hitTest(scene, e.position), nullptr};
            if (!h.button) h.slider = hitTestSlider(scene, e.position);
            if (!h.button && !h.slider) return;
            held_.push_back(h);
            if (Button* b = h.button.get()) b->press();
            if (Slider* s = h.slider.get()) dragSlider(*s, e.position);
            break;
        }
        case PointerEvent::Phase::Move:
            for (auto& h : held_)
                if (h.id == e.id && h.slider) dragSlider(*h.slider, e.position);
            break;
        case PointerEvent::Phase::Up: {
            auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.id == e.id; });
            if (it == held_.end()) return;
            Held h = *it;
            held_.erase(it);
            if (Button* b = h.button.get()) {
                b->release();
                if (h.button && hitTest(scene, e.position) == b) b->click();
            }
            break;
        }
    }
}

void UiModule::beginFrame(Engine& engine) {
    outerFrame_ = framing_;
    framing_ = this;
    // Every canvas stands where its camera is at the frame's start, drawn or not (headless runs too).
    for (Canvas* cv : canvasesTopFirst(engine.scene())) cv->layout();
    std::vector<PointerEvent> events;
    events.swap(queue_);
    for (auto& e : events) handle(engine, e);
}

void UiModule::render(Engine& engine) {
    Renderer* r = engine.module<Renderer>();
    if (!r || labels_.empty()) return;
    labelQuads_.clear();
    std::vector<std::shared_ptr<Texture>> keep;
    auto shader = engine.assets().load<Shader>("Shaders/Text");
    float h = static_cast<float>(engine.screen().height());
    int order = 0;
    for (auto& l : labels_) {
        auto tex = fonts_.get(l.text, l.style.fontSize);
        if (!tex) continue;
        keep.push_back(tex);
        float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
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
    labels_.clear();
    fonts_.endFrame();
    if (framing_ == this) framing_ = outerFrame_;
    outerFrame_ = nullptr;
}

}  // namespace eng
