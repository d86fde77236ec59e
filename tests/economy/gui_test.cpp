// The heads-up display: the money label, the shop panel and its tabs, and the two bots for sale.

#include <gtest/gtest.h>

#include "economy/economy_rig.h"
#include "economy/zub_gui.h"
#include "core/zub_signals.h"
#include "platform/ui/button.h"
#include "worker/zub_driver.h"

namespace {

using econ::Log;

/// A level with the display and its panel, tabs, buy buttons, markers and two hidden bots.
struct GuiRig : econ::Rig {
  // The constructor sets these pointers once; Bot() and Panel() only read them.
  ZUB_GUI* gui;
  kel::TextLabel* money;
  kel::SceneObject *bot_1, *bot_2, *btn_1, *btn_2, *max_1, *max_2, *shop, *tab_1, *tab_2, *back_1, *back_2;

  // Builds the closed start state: tab 1 is on and its back hidden, tab 2 is hidden and its back
  // on. Opening the shop on this layout is what Panel() calls "tab 1".
  explicit GuiRig(kel::KeyValueStore& store, bool cheat = false) : Rig(store, cheat) {
    kel::SceneObject* canvas = Object("Canvas");
    gui = canvas->AddComponent<ZUB_GUI>();
    // Set before Begin() composes the level; the last test expects the driver and the event hub to
    // hold this same display.
    installer->GUI = gui;
    money = Object("Money", canvas)->AddComponent<kel::TextLabel>();
    // The bots hang outside the shop, so closing the panel cannot hide one that was bought.
    bot_1 = Hidden("Bot 1", staging);
    bot_2 = Hidden("Bot 2", staging);
    shop = Hidden("Shop", canvas);
    tab_1 = Object("Tab 1", shop);
    tab_2 = Hidden("Tab 2", shop);
    back_1 = Hidden("Back 1", shop);
    back_2 = Object("Back 2", shop);
    back_1->AddComponent<kel::Button>();
    back_2->AddComponent<kel::Button>();
    // The buy buttons are children of tab 2, so a test has to switch to that tab before it clicks
    // them.
    btn_1 = Object("Buy 1", tab_2);
    btn_2 = Object("Buy 2", tab_2);
    btn_1->AddComponent<kel::Button>();
    btn_2->AddComponent<kel::Button>();
    max_1 = Hidden("Max 1", tab_2);
    max_2 = Hidden("Max 2", tab_2);
    gui->BOT_1 = bot_1;
    gui->BOT_2 = bot_2;
    gui->BTN_1 = btn_1;
    gui->BTN_2 = btn_2;
    gui->MAX_1 = max_1;
    gui->MAX_2 = max_2;
    gui->MONEY = money;
    gui->SHOP = shop;
    gui->TAB_1 = tab_1;
    gui->TAB_2 = tab_2;
    gui->BACK_TAB_1 = back_1;
    gui->BACK_TAB_2 = back_2;
  }
  // Object() gives an active object, so it is switched off here, before the scene begins.
  kel::SceneObject* Hidden(const std::string& name, kel::SceneObject* parent) {
    kel::SceneObject* o = Object(name, parent);
    o->SetActive(false);
    return o;
  }
  // Goes through the scene's signals instead of calling the display, so the display's own
  // subscription is tested too.
  void Fire(ZUB_DoGUI action) { scene.Signals().Fire(ZUB_SignalGui(action)); }
  /// "bot max -btn" for bot 1 or 2: what is shown of it.
  std::string Bot(int i) const {
    kel::SceneObject* bot = i == 1 ? bot_1 : bot_2;
    kel::SceneObject* max = i == 1 ? max_1 : max_2;
    kel::SceneObject* btn = i == 1 ? btn_1 : btn_2;
    // ActiveSelf reads each object's own switch, not its parents', so the answer is the same while
    // tab 2 or the whole panel is hidden.
    return std::string(bot->ActiveSelf() ? "bot" : "-bot") + (max->ActiveSelf() ? " max" : " -max") +
           (btn->ActiveSelf() ? " btn" : " -btn");
  }
  /// The panel and which tab shows: "closed", "tab 1" or "tab 2" (with the back tabs checked).
  std::string Panel() const {
    if (!shop->ActiveSelf()) return "closed";
    // The back of a tab shows while the other tab is selected, and clicking it selects its tab.
    // All four switches have to agree; a half-done change comes out as "mixed".
    if (tab_1->ActiveSelf() && !back_1->ActiveSelf() && !tab_2->ActiveSelf() && back_2->ActiveSelf()) return "tab 1";
    if (!tab_1->ActiveSelf() && back_1->ActiveSelf() && tab_2->ActiveSelf() && !back_2->ActiveSelf()) return "tab 2";
    return "mixed";
  }
};

TEST(Display, BuysABotWithExactlyItsPriceAndNotWithOneLess) {
  struct Case {
    int bot;
    int32_t money;
    bool bought;
  };
  // The prices are 120 and 180, each tried with the exact sum, which leaves 0, and with one less,
  // which must stay untouched.
  const Case cases[] = {{1, 120, true}, {1, 119, false}, {2, 180, true}, {2, 179, false}};
  for (const Case& c : cases) {
    // A new store for each case, so that no purchase or balance carries over to the next one.
    kel::KeyValueStore store;
    store.OpenInMemory();
    store.Set(econ::kMoneyKey, c.money);
    GuiRig r(store);
    r.Begin();
    r.Fire(ZUB_DoGUI::open_shop);
    r.back_2->GetComponent<kel::Button>()->Click();  // the bots are on tab 2
    // Drops the signals of the start and of opening the panel; what follows comes from the buy
    // click alone.
    r.log.clear();
    (c.bot == 1 ? r.btn_1 : r.btn_2)->GetComponent<kel::Button>()->Click();
    const std::string key = econ::Key(c.bot == 1 ? "BOT_1" : "BOT_2");
    if (c.bought) {
      EXPECT_EQ(r.storage->MONEY(), 0) << c.money;
      // The level signal goes out before the refresh, and its number is 0 for either bot.
      EXPECT_EQ(r.log, (Log{"level buy 0", "gui refresh"})) << c.money;
      EXPECT_EQ(r.Bot(c.bot), "bot max -btn") << c.money;
      // A saved 0 means bought. The -1 is only the default for a key that was never written, which
      // is what the refused purchase expects below.
      EXPECT_EQ(store.Get(key, -1), 0) << c.money;
      EXPECT_EQ(r.money->Text(), "0");
    } else {
      EXPECT_EQ(r.storage->MONEY(), c.money);
      EXPECT_TRUE(r.log.empty());
      EXPECT_EQ(r.Bot(c.bot), "-bot -max btn") << c.money;
      EXPECT_EQ(store.Get(key, -1), -1) << c.money;
    }
    // 3 - bot names the other one: 3 - 1 = 2 and 3 - 2 = 1.
    EXPECT_EQ(r.Bot(3 - c.bot), "-bot -max btn") << "the other bot stays for sale";
  }
}

TEST(Display, ABoughtBotIsActiveFromTheNextStartsWakeWithItsButtonHidden) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 200);
  {
    GuiRig r(store);
    r.Begin();
    // Called directly, so the panel can stay closed; 200 less the price of 180 leaves 20.
    r.gui->OnBuyBot2();
    EXPECT_EQ(r.storage->MONEY(), 20);
  }
  // The constructor hides both bots again, so bot 2 can only be showing because of the value saved
  // in the shared store.
  GuiRig again(store);
  again.scene.Begin(*again.staging);  // wake only, before any frame
  EXPECT_EQ(again.Bot(2), "bot max -btn");
  EXPECT_EQ(again.Bot(1), "-bot -max btn");
}

TEST(Display, CheatPurchasesLastUntilTheGameEnds) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  {
    GuiRig r(store, true);
    r.Begin();
    EXPECT_EQ(r.money->Text(), "1000000");
    r.gui->OnBuyBot1();
    r.gui->OnBuyBot2();
    EXPECT_EQ(r.Bot(1), "bot max -btn");
    EXPECT_EQ(r.Bot(2), "bot max -btn");
    // Both prices are really taken off the cheat balance: 120 + 180 = 300.
    EXPECT_EQ(r.storage->MONEY(), 1000000 - 300);
  }
  // Same store, but without the cheat: neither the million nor the two purchases may have reached
  // it.
  GuiRig again(store);
  again.Begin();
  EXPECT_EQ(again.Bot(1), "-bot -max btn");
  EXPECT_EQ(again.Bot(2), "-bot -max btn");
  EXPECT_EQ(again.storage->MONEY(), 0);
}

TEST(Display, ThePanelOpensOnTabOneAndClosesOnTheNextTouchSignal) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  GuiRig r(store);
  r.Begin();
  EXPECT_EQ(r.Panel(), "closed");
  EXPECT_FALSE(r.gui->IsBusy());
  r.Fire(ZUB_DoGUI::close_shop);  // closed already: nothing changes
  EXPECT_EQ(r.Panel(), "closed");
  EXPECT_EQ(r.tab_1->ActiveSelf(), true);
  EXPECT_EQ(r.tab_2->ActiveSelf(), false);
  r.Fire(ZUB_DoGUI::open_shop);
  EXPECT_EQ(r.Panel(), "tab 1");
  EXPECT_TRUE(r.gui->IsBusy());
  r.back_2->GetComponent<kel::Button>()->Click();
  EXPECT_EQ(r.Panel(), "tab 2");
  r.Fire(ZUB_DoGUI::open_shop);  // open again: back to tab 1
  EXPECT_EQ(r.Panel(), "tab 1");
  r.gui->ShowTab2();
  r.Fire(ZUB_DoGUI::close_shop);
  EXPECT_EQ(r.Panel(), "closed");
  EXPECT_FALSE(r.gui->IsBusy());
  EXPECT_TRUE(r.tab_2->ActiveSelf()) << "closing keeps the selected tab";
  // Back 1 is itself switched on here, because tab 2 is selected. Only its closed parent stops the
  // click, which would otherwise bring tab 1 back.
  r.back_1->GetComponent<kel::Button>()->Click();  // hidden with its panel: no click
  EXPECT_TRUE(r.tab_2->ActiveSelf());
}

TEST(Display, TheMoneyLabelFollowsEveryRefreshAndShowsALogLineUntilThen) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  store.Set(econ::kMoneyKey, 42);
  GuiRig r(store);
  r.Begin();
  EXPECT_EQ(r.money->Text(), "42");
  r.gui->LOG("hello");
  EXPECT_EQ(r.money->Text(), "hello");
  // Setting the balance is enough to refresh the label, which replaces the logged text: 42 + 1000
  // = 1042.
  r.storage->MONEY(r.storage->MONEY() + 1000);
  EXPECT_EQ(r.money->Text(), "1042");
}

TEST(Display, TheCompositionRootOffersTheDisplayToTheDriverAndTheEventHub) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  GuiRig r(store);
  // The driver and the hub are added before Begin(), so that composing the level finds them and
  // hands them the display.
  auto* driver = r.Object("Worker")->AddComponent<ZUB_Driver>();
  auto* hub = r.Object("Signals")->AddComponent<ZUB_Signals>();
  r.Begin();
  // The driver holds the display by its interface, so the pointer is converted to that type before
  // comparing.
  EXPECT_EQ(driver->_GUI, static_cast<IZUB_Display*>(r.gui));
  EXPECT_EQ(hub->_gui.Get(), r.gui);
  r.Fire(ZUB_DoGUI::open_shop);
  EXPECT_TRUE(driver->_GUI->IsBusy());
}

}  // namespace
