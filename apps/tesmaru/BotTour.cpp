// The bot's full run after its levels: the coin economy and the settings, one tap at a
// time from the board's start screen, each errand through the view a player would use.
#include <algorithm>

#include "Bot.h"
#include "BotQueries.h"
#include "client/account/SettingView.h"
#include "client/account/UserInfoManager.h"
#include "client/game/IdiomBookView.h"
#include "client/game/MainView.h"
#include "client/net/ProtocolManager.h"
#include "client/rewards/BankView.h"
#include "client/rewards/CashItem.h"
#include "client/rewards/CashRecordView.h"
#include "client/rewards/CashView.h"
#include "client/rewards/HelpView.h"
#include "client/rewards/RewardView.h"
#include "client/rewards/SharePopView.h"
#include "client/rewards/TurntableView.h"
#include "client/ui/ScreenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "sdk/ads/AdOverlay.h"
#include "sdk/native/WeChatShareSheet.h"

namespace tesmaru::launcher {

namespace {

// A draw that has brought no prize after this long (the wheel still and nothing pending)
// came to nothing; after two such draws the bot leaves the wheel.
constexpr double kDrawGiveUp = 1.0;
// TourWheel counts misses over the whole errand and does not set the count back when a later draw
// pays out. At the second miss it stops drawing, closes the wheel and does not open it again, even
// with draws left.
constexpr int kMaxWheelMisses = 2;
// Taps on a withdrawal tile that may fail to select it.
constexpr int kMaxSelectTries = 3;

// The names stand in the order of Bot::Errand, whose value is the index: 0 is the wheel, 5 the
// settings, 6 Done. An errand added to the enum needs its name at the same place here, or the log
// and the awaited step name the wrong one and the last index reads past the array.
const char* ErrandName(int errand) {
  static const char* const kNames[] = {"the lucky wheel", "the saving pot", "the withdrawal", "the share pop-up",
                                       "the idiom book",  "the settings",   "nothing"};
  return kNames[errand];
}

}  // namespace

// Both conditions are needed: the overlay alone cannot tell a rewarded video from another one, and
// the flag alone does not show that the video is visible at this moment.
bool Bot::wantsRealTime() const { return m_rewardedOnScreen && sdk::AdOverlay::Get().videoVisible(); }

bool Bot::Busy() const {
  // isPlayAd covers a placement's video still loading, before the overlay shows it.
  return ProtocolManager::instance().queueSize() > 0 || ScreenManager::instance().lockRef() > 0 ||
         UserInfoManager::instance().isPlayAd;
}

// Books each grant once, however many frames the view stays up: m_rewardViewSeen is set on the
// first call that finds the view and cleared on the first that does not. The errand that asked for
// the coins has left its tag in m_rewardSource beforehand. A grant without a tag is logged but
// enters no tally.
bool Bot::ActOnRewardView() {
  RewardView* reward = ShownView<RewardView>();
  if (!reward) {
    m_rewardViewSeen = false;
    return false;
  }
  if (!m_rewardViewSeen) {
    m_rewardViewSeen = true;
    const int coins = reward->addMoney();
    engine::Log::Info("bot: " + std::to_string(coins) + " coins from " +
                      (m_rewardSource.empty() ? std::string("a grant") : m_rewardSource));
    if (m_rewardSource == "level") m_rewardsClaimed.push_back(coins);
    if (m_rewardSource == "wheel") {
      m_wheelSpins.push_back(coins);
      // Ends the pending draw; otherwise TourWheel would find its time stamp still set and count a
      // paid draw as a miss.
      m_wheelDrawAt = -1.0;
    }
    if (m_rewardSource == "pot") m_potTaken += coins;
    // The tag is good for one grant, so that a later reward view is not credited to the same
    // source.
    m_rewardSource.clear();
  }
  Await("the reward view to close");
  // The card goes first, since it lies above the views. The back tap then waits for a later call.
  if (CloseAdvertCard()) return true;
  Click(reward->m_BackBtn.get(), "back on the reward view");
  return true;
}

// Moves on by adding one to the enum value, so the order of Errand is the order of the run:
// Withdraw (2) leads to Share (3). It must not be called at Done, which has no successor; ActTour
// does nothing there.
void Bot::NextErrand() {
  m_errand = static_cast<Errand>(static_cast<int>(m_errand) + 1);
  // Without this reset OpenErrandView would take the next view for one already visited, and that
  // errand would be skipped.
  m_errandViewOpened = false;
  if (m_errand != Errand::Done) {
    engine::Log::Info(std::string("bot: on to ") + ErrandName(static_cast<int>(m_errand)));
    Await(ErrandName(static_cast<int>(m_errand)));
  }
}

void Bot::ActTour() {
  // The feed card lies above every view; a player closes it first.
  if (CloseAdvertCard()) return;
  switch (m_errand) {
    case Errand::Wheel: TourWheel(); break;
    case Errand::Pot: TourPot(); break;
    case Errand::Withdraw: TourWithdraw(); break;
    case Errand::Share: TourShare(); break;
    case Errand::IdiomBook: TourIdiomBook(); break;
    case Errand::Settings: TourSettings(); break;
    case Errand::Done: break;
  }
}

// True means "stay on this errand", even when the tap failed: the flag then remains false and the
// next call taps again. False makes the callers move on, which also happens when the board is not
// shown, because they then pass a null button.
bool Bot::OpenErrandView(const engine::Ref<engine::GameObject>* button, const char* what) {
  if (m_errandViewOpened || !button || !Active(*button)) return false;
  m_errandViewOpened = Click(button->get(), what);
  return true;
}

// Works out its step afresh from what is on screen at each call. It does without OpenErrandView,
// which allows one opening per errand, while the wheel has to be opened once more for each further
// draw.
void Bot::TourWheel() {
  MainView* board = ShownView<MainView>();
  TurntableView* wheel = ShownView<TurntableView>();
  const double now = engine::Time::time();
  if (!wheel) {
    // The wheel closes itself after every spin; it is opened again while draws remain.
    if (UserInfoManager::instance().turntableNum > 0 && m_wheelMisses < kMaxWheelMisses && board &&
        Active(board->m_TurntableBtn)) {
      Click(board->m_TurntableBtn.get(), "the lucky wheel");
      return;
    }
    // Reached with no draws left, too many misses, or no board or wheel button to tap.
    NextErrand();
    return;
  }
  if (wheel->turntabling()) {
    Await("the wheel to stop");
    return;
  }
  // The time runs from the tap, not from the moment the wheel stops. For a draw tapped at 12.0, a
  // wheel found still at 12.4 is left alone; at 13.0 the draw is a miss, and the same call goes on
  // to draw again or to leave.
  if (m_wheelDrawAt >= 0.0) {
    // Back to a still wheel with nothing on its way and no prize announced.
    if (now - m_wheelDrawAt < kDrawGiveUp) return;
    engine::Log::Warning("bot: a wheel draw brought no prize");
    m_wheelDrawAt = -1.0;
    m_rewardSource.clear();
    ++m_wheelMisses;
  }
  if (UserInfoManager::instance().turntableNum > 0 && m_wheelMisses < kMaxWheelMisses) {
    Await("a wheel draw");
    // The draw is marked as pending only when the tap went through, so a failed tap is repeated
    // and does not count as a miss.
    if (Click(wheel->m_RewardBtn.get(), "draw on the lucky wheel")) {
      m_wheelDrawAt = now;
      m_rewardSource = "wheel";
    }
    return;
  }
  Click(wheel->m_BackBtn.get(), "back on the lucky wheel");
}

// Opens the pot, tries to take its coins once, and closes it. m_potTried keeps a take button that
// is still active afterwards from being tapped again.
void Bot::TourPot() {
  MainView* board = ShownView<MainView>();
  BankView* bank = ShownView<BankView>();
  if (!bank) {
    if (!OpenErrandView(board ? &board->m_BankBtn : nullptr, "the saving pot")) {
      NextErrand();
    }
    return;
  }
  if (!m_potTried && Active(bank->m_GetBtn)) {
    m_potTried = true;
    m_rewardSource = "pot";
    Click(bank->m_GetBtn.get(), "take on the saving pot");
    return;
  }
  if (!m_potTried) engine::Log::Info("bot: the saving pot has nothing to take");
  m_potTried = true;
  // ActOnRewardView clears the tag when it books the grant. One still set here belongs to a take
  // that showed no reward, and would label the next grant as the pot's.
  m_rewardSource.clear();
  Click(bank->m_BackBtn.get(), "back on the saving pot");
}

// The records and help views are opened from the withdrawal view, so they are looked for first and
// closed before work on it goes on. There m_withdrawal leads from Choose through Selected and
// Applied to Done, then the records and the help are visited once each. After the back tap
// OpenErrandView refuses a second opening, and that ends the errand.
void Bot::TourWithdraw() {
  MainView* board = ShownView<MainView>();
  if (CashRecordView* records = ShownView<CashRecordView>()) {
    if (!m_recordsDone) {
      m_recordsDone = true;
      m_recordsSeen = static_cast<int>(records->items().size());
      engine::Log::Info("bot: " + std::to_string(m_recordsSeen) + " withdrawal records");
      // One look at the list before leaving it.
      m_nextActionTime = engine::Time::time() + 0.5;
      return;
    }
    Click(records->m_BackBtn.get(), "back on the withdrawal records");
    return;
  }
  if (HelpView* help = ShownView<HelpView>()) {
    Click(help->m_BackBtn.get(), "back on the help view");
    return;
  }
  CashView* cash = ShownView<CashView>();
  if (!cash) {
    if (!OpenErrandView(board ? &board->m_MoneyBtn : nullptr, "the withdrawal view")) {
      NextErrand();
    }
    return;
  }
  UserInfoManager& user = UserInfoManager::instance();
  switch (m_withdrawal) {
    case Withdrawal::Choose: {
      // The cheapest option the balance covers with a withdrawal left.
      const CashItem* cheapest = nullptr;
      for (const CashItem* item : cash->cashItems()) {
        // With 5000 coins and options at 8000, 3000 and 2000, the last with no withdrawals left,
        // the 3000 one is chosen. A price equal to the balance is affordable, and of two equal
        // prices the first listed wins.
        if (item->leftResult() <= 0 || item->sysData().needMoney > user.money) continue;
        if (!cheapest || item->sysData().needMoney < cheapest->sysData().needMoney) cheapest = item;
      }
      if (!cheapest) {
        engine::Log::Info("bot: no withdrawal option for " + std::to_string(user.money) + " coins");
        m_withdrawal = Withdrawal::Done;
        return;
      }
      // The option is remembered by its values, not by the item pointer; the later steps find the
      // item again by its id.
      m_withdrawOption = cheapest->sysData().id;
      m_withdrawName = cheapest->sysData().cashName;
      m_withdrawCoins = cheapest->sysData().needMoney;
      m_selectTries = 0;
      m_withdrawal = Withdrawal::Selected;
      Click(cheapest->gameObject(), ("the withdrawal option " + m_withdrawName).c_str());
      return;
    }
    case Withdrawal::Selected: {
      const CashItem* selected = cash->selectItem();
      if (!selected || selected->sysData().id != m_withdrawOption) {
        // Choose has made the first tap, and three more may follow here. The fourth check that
        // finds the option unselected fails the whole run.
        if (++m_selectTries > kMaxSelectTries) {
          Finish(false, "the withdrawal option " + m_withdrawName + " could not be selected");
          return;
        }
        for (CashItem* item : cash->cashItems()) {
          if (item->sysData().id == m_withdrawOption) Click(item->gameObject(), ("the withdrawal option " + m_withdrawName).c_str());
        }
        return;
      }
      // The balance has to be noted before the tap, as Applied judges the answer by the
      // difference.
      m_moneyBeforeWithdrawal = user.money;
      m_withdrawal = Withdrawal::Applied;
      Await("the withdrawal to be answered");
      Click(cash->m_WithdrawBtn.get(), "withdraw");
      return;
    }
    case Withdrawal::Applied: {
      // Answered (the bot waits while the request is on its way): an accepted application
      // takes the option's coins off the balance the server sent back.
      const bool accepted = user.money == m_moneyBeforeWithdrawal - m_withdrawCoins;
      m_withdrawals.push_back({m_withdrawOption, m_withdrawName, m_withdrawCoins, accepted});
      engine::Log::Info("bot: withdrawal of " + m_withdrawName + (accepted ? " accepted" : " refused"));
      m_withdrawal = Withdrawal::Done;
      return;
    }
    case Withdrawal::Done:
      break;
  }
  if (!m_recordsOpened) {
    // Set before the tap, so a tap that fails is not repeated and the tour goes on without the
    // records. The help view below is handled the same way.
    m_recordsOpened = true;
    Click(cash->m_RecordBtn.get(), "the withdrawal records");
    return;
  }
  if (!m_helpOpened) {
    m_helpOpened = true;
    Click(cash->m_HelpBtn.get(), "the help view");
    return;
  }
  Click(cash->m_BackBtn.get(), "back on the withdrawal view");
}

// m_shared and m_shareSent take the result of their taps, so a failed tap is tried again at the
// next call. The share sheet is dealt with before the pop-up's own buttons.
void Bot::TourShare() {
  MainView* board = ShownView<MainView>();
  SharePopView* share = ShownView<SharePopView>();
  if (!share) {
    if (!OpenErrandView(board ? &board->m_ShareBtn : nullptr, "the share pop-up")) {
      NextErrand();
    }
    return;
  }
  // WeChat's share sheet: send, then wait for it to go back to the game by itself.
  if (sdk::WeChatShareSheet::Get().visible()) {
    if (!m_shareSent) {
      // The button is found by its path of object names, so renaming any object on that path
      // breaks this step.
      m_shareSent = Click(engine::GameObject::Find("WeChatOverlay/ShareSheet/Panel/SendBtn"), "send on the share sheet");
    }
    Await("the share sheet to close");
    return;
  }
  if (!m_shared) {
    m_shared = Click(share->m_ShareBtn.get(), "share on the share pop-up");
    return;
  }
  Click(share->m_BackBtn.get(), "back on the share pop-up");
}

void Bot::TourIdiomBook() {
  MainView* board = ShownView<MainView>();
  IdiomBookView* book = ShownView<IdiomBookView>();
  if (!book) {
    if (!OpenErrandView(board ? &board->m_IdiomBookBtn : nullptr, "the idiom book")) NextErrand();
    return;
  }
  // Minus one means not yet read. An empty book gives 0, which counts as read, so the number is
  // logged once even if the back tap has to be repeated.
  if (m_idiomBookRows < 0) {
    m_idiomBookRows = book->count();
    engine::Log::Info("bot: the idiom book lists " + std::to_string(m_idiomBookRows) + " idioms");
  }
  Click(book->m_BackBtn.get(), "back on the idiom book");
}

void Bot::TourSettings() {
  MainView* board = ShownView<MainView>();
  SettingView* settings = ShownView<SettingView>();
  if (!settings) {
    // The settings view also disappears because of the logout. Returning here keeps the errand at
    // Settings instead of passing to Done while the scene changes.
    if (m_logoutPressed) return;  // the login scene is on its way
    if (!OpenErrandView(board ? &board->m_SettingBtn : nullptr, "the settings")) {
      NextErrand();
    }
    return;
  }
  if (!m_logoutPressed) {
    Await("the login scene after the logout");
    m_logoutPressed = Click(settings->m_LogoutBtn.get(), "logout on the settings");
  }
}

}  // namespace tesmaru::launcher
