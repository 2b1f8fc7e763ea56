#pragma once
// The base of level decorations and items: it can show an animated indicator above itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

class SceneItem : public eng::Component {
public:
    enum class SceneTypes { Item = 0, House = 1, Tree = 2, Shrub = 3, Obstacle = 4 };

    SceneTypes type = SceneTypes::Tree;       ///< kind of item
    std::shared_ptr<eng::Template> indicate;  ///< shown 1.5 units above the item; none: no indicator
    float data1 = 0, data2 = 0, data3 = 0, data4 = 0, data5 = 0;  ///< kept with the item's data

    /// Offered to code that places items; the base does nothing.
    virtual void InitFunction(eng::Node* father, std::shared_ptr<eng::Asset> object1,
                              std::shared_ptr<eng::Asset> object2, std::shared_ptr<eng::Asset> object3);

    /// The indicator made on the first frame, or nullptr.
    eng::Node* indicator() const { return indicatorInstance.get(); }

    void onStart() override;

    static void describe(eng::Fields<SceneItem>& f) { describeBase(f); }

protected:
    // `type` stays out of the table: "type" names the component itself in templates.
    template <class T>
    static void describeBase(eng::Fields<T>& f) {
        f("indicate", &T::indicate);
        f("data1", &T::data1);
        f("data2", &T::data2);
        f("data3", &T::data3);
        f("data4", &T::data4);
        f("data5", &T::data5);
    }

private:
    eng::Ref<eng::Node> indicatorInstance;
};
