#pragma once
// The garage panel of the menu scene: one bike of the catalogue at a time as a live preview, the pictures
// and names of its neighbours, the gold balance and, for a bike not yet owned, its price. The player browses,
// buys a bike through the buy dialog and chooses the bike to ride; every purchase and every choice is written
// to the save file at once.
//
// The select button's text is the state of the bike on display as the button sees it: "已选择" (chosen),
// "选择" (owned) or "购买" (for sale), and that text decides what a press does. A bike is owned when its
// name contains one of the owned names; it is the chosen one when its name equals the save's current bike.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Garage : public eng::Component {
public:
    eng::Ref<eng::Node> moto;          ///< holder of the bike preview; the preview fills it
    eng::Ref<eng::Image> next;         ///< picture (and child name label) of the following bike
    eng::Ref<eng::Image> back;         ///< picture (and child name label) of the preceding bike
    eng::Ref<eng::Button> select;      ///< the select-or-buy button; its child label holds the state text
    eng::Ref<eng::Node> buyMessageUI;  ///< the buy dialog
    eng::Ref<eng::Node> mask;          ///< the cover behind the dialog
    eng::Ref<eng::Text> gold;          ///< the gold balance
    eng::Ref<eng::Node> ok;            ///< the dialog's confirm button
    eng::Ref<eng::Node> no;            ///< the dialog's cancel button
    eng::Ref<eng::Button> ok2;         ///< the dialog's acknowledge button, shown after a confirm
    eng::Ref<eng::Image> goldImoto;    ///< gold icon beside the price
    eng::Ref<eng::Text> goldTmoto;     ///< price of the bike on display
    eng::Ref<eng::Text> buyMText;      ///< the dialog's question
    eng::Ref<eng::Text> buyOkMText;    ///< the dialog's message for a completed purchase
    eng::Ref<eng::Text> buyNoMText;    ///< the dialog's message for too little gold
    int number = 0;                    ///< index in GameData::motoList of the bike on display
    eng::Ref<eng::Text> motoName;      ///< our addition: the name of the bike on display

    static constexpr const char* kSelect = "选择";
    static constexpr const char* kSelected = "已选择";
    static constexpr const char* kBuy = "购买";

    /// Opens the garage at the chosen bike.
    void initFunction();
    /// Destroys the preview and goes back to the first bike (the menu calls it when the garage is left).
    void closeHandle();
    /// One bike forward (the hidden `next` picture keeps a click from passing the end).
    void nextButtonFunction();
    /// One bike backward.
    void backButtonFunction();
    /// Chooses an owned bike (and saves), or opens the buy dialog for a bike for sale.
    void selectButtonFunction();
    /// The dialog's confirm: buys the bike when the gold suffices (and saves), or says there is too little.
    void buyMessageUIOkButton();
    /// The dialog's cancel: back to the question layout, dialog closed.
    void buyMessageUINoButton();
    /// The acknowledge button: back to the question layout, dialog closed.
    void OkCloseBuyUI();
    /// Hides the dialog panel only.
    void buyNoMoneyMessageOk();

    void onStart() override;

    /// The preview now shown (none between closeHandle and the next initFunction).
    eng::Node* preview() const { return motoMessage.get(); }
    /// The select button's text ("" without a label).
    std::string selectText() const;

    /// The picture of a bike: "Prefabs/texture/motoList/" + name.
    static std::string picturePath(const std::string& bikeName);
    /// The preview template of a bike: "Prefabs/motoPrefabs/" + name + "Vehicle".
    static std::string previewPath(const std::string& bikeName);

    static void describe(eng::Fields<Garage>& f) {
        f("moto", &Garage::moto);
        f("next", &Garage::next);
        f("back", &Garage::back);
        f("select", &Garage::select);
        f("buyMessageUI", &Garage::buyMessageUI);
        f("mask", &Garage::mask);
        f("gold", &Garage::gold);
        f("ok", &Garage::ok);
        f("no", &Garage::no);
        f("ok2", &Garage::ok2);
        f("goldImoto", &Garage::goldImoto);
        f("goldTmoto", &Garage::goldTmoto);
        f("buyMText", &Garage::buyMText);
        f("buyOkMText", &Garage::buyOkMText);
        f("buyNoMText", &Garage::buyNoMText);
        f("number", &Garage::number);
        f("motoName", &Garage::motoName);
        f.method("initFunction", &Garage::initFunction);
        f.method("closeHandle", &Garage::closeHandle);
        f.method("nextButtonFunction", &Garage::nextButtonFunction);
        f.method("backButtonFunction", &Garage::backButtonFunction);
        f.method("selectButtonFunction", &Garage::selectButtonFunction);
        f.method("buyMessageUIOkButton", &Garage::buyMessageUIOkButton);
        f.method("buyMessageUINoButton", &Garage::buyMessageUINoButton);
        f.method("OkCloseBuyUI", &Garage::OkCloseBuyUI);
        f.method("buyNoMoneyMessageOk", &Garage::buyNoMoneyMessageOk);
    }

private:
    /// Browses to bike i from the bike on display (the shared part of next and back).
    void showBike(int i);
    /// Makes the preview of bike i inside `moto`, filling it.
    void makePreview(int i);
    void destroyPreview();
    /// Puts bike i's picture and name into a neighbour picture and shows it.
    void showNeighbour(eng::Image* image, int i);
    void setSelectText(const std::string& text);
    void showPrice(int i, bool shown);
    void showBalance();
    /// The dialog's question with the price and name of bike i, where the scene's wording has room for them.
    void fillQuestion(int i);
    bool owned(const std::string& bikeName) const;
    bool chosen(const std::string& bikeName) const;
    int price(int i) const;

    eng::Ref<eng::Node> motoMessage;  // the preview now shown, or none
    std::string questionWording_;     // buyMText as the scene wrote it ("{0}" price, "{1}" name)
};
