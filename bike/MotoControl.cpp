#include "bike/MotoControl.h"

void MotoControl::getChidInMyChildNode(const std::string& name, eng::Node* FindFather, eng::Node*& res) {
    if (!FindFather) return;
    for (eng::Node* child : FindFather->children()) {
        if (child->name() == name) {
            res = child;
            return;
        }
        getChidInMyChildNode(name, child, res);
        if (res) return;
    }
}
