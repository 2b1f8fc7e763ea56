/*
 * Runs the bike shop: one bike in the middle with a preview, its neighbours at the sides, its
 * price, a select button and a purchase dialog. number is the index of the bike shown;
 * initFunction sets it from the save record, and the next and back buttons move it by one through
 * showBike. The select button's label doubles as state, since selectButtonFunction reads it to
 * choose between opening the dialog and selecting the bike. Buying and selecting change
 * FileOperator::playData and save it at once.
 */
#include "frontend/Garage.h"

#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "game/FileOperator.h"
#include "game/GameData.h"

DR_COMPONENT(Garage);

namespace {

int bikeCount() {
    return static_cast<int>(GameData::motoList.size());
}

// at() throws for an index outside the list, so the range has to be checked before this is called.
const std::string& bikeName(int i) {
    return GameData::motoList.at(static_cast<size_t>(i));
}

template <class T>
void setShown(const eng::Ref<T>& r, bool shown) {
    // Unset references are passed over, so callers need not test each part of the screen.
    if (!r) return;
    if constexpr (std::is_same_v<T, eng::Node>) {
        r->setActive(shown);
    } else {
        r->node().setActive(shown);
    }
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

}  // namespace

std::string Garage::picturePath(const std::string& name) {
    return "Prefabs/texture/motoList/" + name;
}

std::string Garage::previewPath(const std::string& name) {
    return "Prefabs/motoPrefabs/" + name + "Vehicle";
}

void Garage::onStart() {
    setShown(buyMessageUI, false);
    setShown(mask, false);
}

bool Garage::owned(const std::string& name) const {
    if (!FileOperator::playData) return false;
    // A saved entry only has to occur inside the name: an entry "Fox" also counts for a bike
    // "RedFox". chosen, by contrast, compares whole names.
    for (const std::string& have : FileOperator::playData->motoList)
        if (name.find(have) != std::string::npos) return true;
    return false;
}

bool Garage::chosen(const std::string& name) const {
    return FileOperator::playData && FileOperator::playData->currectMoto == name;
}

int Garage::price(int i) const {
    const auto& prices = GameData::goldList;
    // An index without an entry in goldList gives 0 instead of reading outside the list.
    return i >= 0 && i < static_cast<int>(prices.size()) ? prices[static_cast<size_t>(i)] : 0;
}

std::string Garage::selectText() const {
    auto* label = select ? select->node().getComponentInChildren<eng::Text>(true) : nullptr;
    return label ? label->text : std::string();
}

void Garage::setSelectText(const std::string& text) {
    if (auto* label = select ? select->node().getComponentInChildren<eng::Text>(true) : nullptr)
        label->setText(text);
}

void Garage::showPrice(int i, bool shown) {
    setShown(goldImoto, shown);
    setShown(goldTmoto, shown);
    // The number is written only when it is shown; hiding leaves the old one in the label.
    if (shown && goldTmoto) goldTmoto->setText(std::to_string(price(i)));
}

void Garage::showBalance() {
    if (gold && FileOperator::playData) gold->setText(std::to_string(FileOperator::playData->goldCoin));
}

void Garage::showNeighbour(eng::Image* image, int i) {
    // An index outside the list changes nothing, so hiding the picture at either end of the list
    // is left to the callers.
    if (!image || i < 0 || i >= bikeCount()) return;
    image->sprite = engine().assets().load<eng::Sprite>(picturePath(bikeName(i)));  // none if missing
    if (auto* label = image->node().getComponentInChildren<eng::Text>(true)) label->setText(bikeName(i));
    image->node().setActive(true);
}

void Garage::destroyPreview() {
    if (eng::Node* old = motoMessage.get()) {
        old->setActive(false);  // gone from this frame's picture already
        scene().destroy(old);
    }
    motoMessage.reset();
}

void Garage::makePreview(int i) {
    // The old preview goes first, so the holder is empty on each early return below, and motoName
    // changes only once a new preview stands.
    destroyPreview();
    if (!moto) {
        eng::log::error("Garage: moto (the preview holder) is not set");
        return;
    }
    auto tpl = engine().assets().load<eng::Template>(previewPath(bikeName(i)));
    if (!tpl) return;  // the loader logged the missing template
    eng::Node* preview = tpl->instantiate(scene(), moto.get());
    if (!preview) return;
    // Clears the placement stored in the template, so the preview's offsets from the holder are
    // zero.
    preview->setLocalPosition({0, 0, 0});
    if (auto* rt = preview->getComponent<eng::RectTransform>()) {
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {0, 0};
    }
    motoMessage.reset(preview);
    if (motoName) motoName->setText(bikeName(i));
}

void Garage::initFunction() {
    if (!FileOperator::playData) {
        eng::log::error("Garage: the save record is not loaded");
        return;
    }
    if (!gold) eng::log::error("Garage: gold (the balance label) is not set");
    showBalance();
    int i = 0;
    while (i < bikeCount() && bikeName(i) != FileOperator::playData->currectMoto) ++i;
    // The saved bike is not in the list: only the balance has been refreshed, and number keeps its
    // value.
    if (i == bikeCount()) return;
    number = i;
    makePreview(i);
    // Shown first, then hidden again by the loop below if a saved entry matches this bike.
    showPrice(i, true);
    for (const std::string& have : FileOperator::playData->motoList) {
        if (bikeName(i).find(have) != std::string::npos) {
            setSelectText(kSelect);
            showPrice(i, false);
        }
    }
    const int n = bikeCount();
    // A list of one bike ends up here too, so in the last-bike branch n is at least 2 and n - 2 is
    // a valid index. With 5 bikes and i = 4, next is hidden and back shows bike 3.
    if (i == 0) {
        setShown(back, false);
        if (n >= 2) {
            showNeighbour(next.get(), 1);
        } else {
            setShown(next, false);  // a one-bike catalogue has no neighbour to show
        }
    } else if (i == n - 1) {
        setShown(next, false);
        showNeighbour(back.get(), n - 2);
    } else {
        showNeighbour(back.get(), i - 1);
        showNeighbour(next.get(), i + 1);
    }
}

void Garage::closeHandle() {
    destroyPreview();
    number = 0;
}

// Needs a valid index and a loaded save record, which both callers check. It leaves number and the
// neighbour pictures to them.
void Garage::showBike(int i) {
    destroyPreview();
    showPrice(i, false);
    if (chosen(bikeName(i))) {
        setSelectText(kSelected);
    } else {
        // Starts from "not owned"; a matching saved entry then changes the label and takes the
        // price away.
        setSelectText(kBuy);
        showPrice(i, true);
        for (const std::string& have : FileOperator::playData->motoList) {
            if (bikeName(i).find(have) != std::string::npos) {
                setSelectText(kSelect);
                showPrice(i, false);
            }
        }
    }
    makePreview(i);
}

void Garage::nextButtonFunction() {
    const int n = bikeCount(), k = number;
    if (!FileOperator::playData || k + 1 >= n) return;  // at the last bike (its `next` picture is hidden)
    showBike(k + 1);
    showNeighbour(back.get(), k);
    // With 5 bikes, going on from k = 2 shows bike 3 between 2 and 4; going on from k = 3 shows
    // bike 4 and hides next, because index 5 does not exist.
    if (k + 2 <= n - 1) {
        showNeighbour(next.get(), k + 2);
    } else {
        setShown(next, false);
    }
    number = k + 1;
}

void Garage::backButtonFunction() {
    const int k = number;
    // The upper check covers a list that has become shorter than number.
    if (!FileOperator::playData || k - 1 < 0 || k - 1 >= bikeCount()) return;  // at the first bike
    showBike(k - 1);
    showNeighbour(next.get(), k);
    // The mirror of the next button: from k = 1 it shows bike 0, puts bike 1 into next and hides
    // back.
    if (k - 2 >= 0) {
        showNeighbour(back.get(), k - 2);
    } else {
        setShown(back, false);
    }
    number = k - 1;
}

void Garage::fillQuestion(int i) {
    if (!buyMText) return;
    // Kept from the first call on, because setText below overwrites the placeholders; without the
    // copy, later questions would repeat the first bike's price and name.
    if (questionWording_.empty()) questionWording_ = buyMText->text;
    std::string q = questionWording_;
    replaceAll(q, "{0}", std::to_string(price(i)));
    replaceAll(q, "{1}", bikeName(i));
    buyMText->setText(q);
}

void Garage::selectButtonFunction() {
    const int i = number;
    if (!FileOperator::playData || i < 0 || i >= bikeCount()) return;
    if (chosen(bikeName(i))) return;
    // The label's text is the source wording; Text keeps the translation apart in shown_, so this
    // comparison holds in whatever language is displayed.
    if (selectText().find(kBuy) != std::string::npos) {
        setShown(buyMessageUI, true);
        setShown(mask, true);
        fillQuestion(i);
        setShown(buyMText, true);
        setShown(buyOkMText, false);
        setShown(buyNoMText, false);
        return;
    }
    setSelectText(kSelected);
    FileOperator::playData->currectMoto = bikeName(i);
    showBalance();
    FileOperator::SaveToFile(engine());
}

void Garage::buyMessageUIOkButton() {
    const int i = number;
    if (!FileOperator::playData || i < 0 || i >= bikeCount()) return;
    PlayData& data = *FileOperator::playData;
    const int p = price(i);
    // Having exactly the price is enough: 500 coins buy a bike for 500 and leave 0.
    if (p > data.goldCoin) {
        setShown(buyNoMText, true);
    } else {
        if (!gold) eng::log::error("Garage: gold (the balance label) is not set");
        // A bought bike is owned but not yet chosen: currectMoto stays as it is until the select
        // button is pressed again.
        setSelectText(kSelect);
        data.goldCoin -= p;
        data.motoList.push_back(bikeName(i));
        setShown(buyOkMText, true);
        showPrice(i, false);
        showBalance();
        FileOperator::SaveToFile(engine());
    }
    // Either way the question gives place to the result, and ok2 replaces the ok and no buttons.
    setShown(buyMText, false);
    setShown(ok2, true);
    setShown(ok, false);
    setShown(no, false);
}

void Garage::buyMessageUINoButton() {
    // Puts the dialog back into its opening state before hiding it. selectButtonFunction does not
    // touch ok, no or ok2, so without this the next purchase would open with the buttons left by
    // the last one.
    setShown(buyMText, true);
    setShown(ok, true);
    setShown(no, true);
    setShown(buyOkMText, false);
    setShown(buyNoMText, false);
    setShown(ok2, false);
    setShown(buyMessageUI, false);
    setShown(mask, false);
}

void Garage::OkCloseBuyUI() {
    buyMessageUINoButton();
}

void Garage::buyNoMoneyMessageOk() {
    setShown(buyMessageUI, false);
}
