/*
 * Runs the book panel and its popups against a real wallet, with ads and preferences the tests can
 * inspect. SetUp parses a one-book catalogue, builds the economy and the menu layer, then adds and
 * wires the remaining popups and panel parts; the tests click buttons and read labels, wallet,
 * prefs and the ads shown. A rewarded video takes two moves: the click asks the fake service to
 * show it, and FireRewarded with a Step after it reports it watched. The book counts chapters from
 * 0, while the labels count from 1.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "scenes/BackNavigator.h"
#include "scenes/MenuLayer.h"
#include "scenes/PersistentLayer.h"
#include "ads/Ads.h"
#include "ads/InterstitialAds.h"
#include "ads/RewardedAds.h"
#include "content/BookCatalogue.h"
#include "content/BookInformation.h"
#include "economy/CrystalsRewarded.h"
#include "economy/EarnedVideoReward.h"
#include "economy/Timer.h"
#include "economy/Wallet.h"
#include "platform/services/FakeAdService.h"
#include "platform/services/Services.h"
#include "platform/ui/Slider.h"
#include "content/StoryTestSupport.h"
#include "ui/BookProgressView.h"
#include "ui/BuyChapterPopup.h"
#include "ui/ChapterFinishPopup.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/MenuScreens.h"
#include "ui/RestartPopup.h"

using namespace platform;
using namespace Velmora2::UI;

namespace {

// One book of three chapters with chapter 0 already bought. _bookProgressData refers to the
// SagaSlot entry above it, and _nameKey to row B1 of the table that SetUp loads.
constexpr const char* kBooks = R"({
  "BookProgressData": { "SagaSlot": { "_key": "Book_1" } },
  "BookInformation": {
    "Saga": { "_bookName": "Saga", "_chapters": ["Saga_1", "Saga_2", "Saga_3"], "_startBuyedChapterNumber": 0,
              "_bookProgressData": "SagaSlot", "RU_EN_ESBookLabelSprites": ["ru.png", "en.png", "es.png"],
              "_nameKey": "B1" } } })";

// The menu layer with a wired book panel, its buy-chapter and restart popups and the
// chapter-finish popup, over a wallet and the ads front on a fake ad service.
class BookPanelTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // UI_007 and UI_006 give the word and the separator of a label such as "Chapter 1 / 3".
        UseTable("Key,RU,EN,ES\nUI_007,Глава,Chapter,Capítulo\nUI_006,x,/,x\nB1,x,Saga,x\n");
        Services::UseFakes();
        // Set after UseFakes, so that the instance in place is the one whose recorded calls the
        // tests read.
        ads = std::make_shared<FakeAdService>();
        ads->interstitialReady = true;
        Services::SetAds(ads);
        Services::Attach(*engine);
        std::vector<ContentProblem> problems;
        books = BookCatalogue::Parse(kBooks, "books.json", problems);
        ASSERT_TRUE(problems.empty());
        book = books->FindBook("Saga");
        book->LoadProgress();

        wallet = PersistentLayer::BuildEconomy(*scene);

        menus = MenuLayer::Build(tempDir / "content");
        Node* popups = &menus.popups->node();
        auto button = [](Node& parent, const char* name) {
            return parent.CreateChild(name)->AddComponent<Button>();
        };
        Node* buyNode = popups->CreateChild("Buy");
        buy = buyNode->AddComponent<BuyChapterPopup>();
        buyButton = button(*buyNode, "BuyButton");
        buy->Wire(button(*buyNode, "Close"), buyButton);
        // The popups start inactive, so finding one active later shows that a click opened it.
        buyNode->SetActive(false);
        Node* restartNode = popups->CreateChild("Restart");
        auto* restart = restartNode->AddComponent<RestartPopup>();
        restartButton = button(*restartNode, "RestartButton");
        restart->Wire(button(*restartNode, "Close"), restartButton, menus.bookPanel);
        restartNode->SetActive(false);
        // The chapter-finish popup as the menu layer builds it.
        Node* finishNode = menus.chapterFinishPopup;
        finish = finishNode->GetComponent<ChapterFinishPopup>();
        ASSERT_NE(finish, nullptr);
        // These names have to match the ones the menu layer gives the popup's children.
        take = finishNode->FindChild("Take")->GetComponent<Button>();
        doubler = finishNode->FindChild("Double")->GetComponent<Button>();
        closer = finishNode->FindChild("Close")->GetComponent<Button>();
        reward = finishNode->Find("RewardLine/Reward")->GetComponent<Text>();
        menus.popups->SetBuyChapterPopup(buyNode);
        menus.popups->SetRestartPopup(restartNode);

        Node* panel = &menus.bookPanel->node();
        Node* progressNode = panel->CreateChild("Progress");
        progress = progressNode->AddComponent<BookProgressView>();
        label = progressNode->AddComponent<Text>();
        Node* track = progressNode->CreateChild("Track");
        slider = track->AddComponent<Slider>();
        progress->Wire(label, slider);
        // The fixture keeps pointers to the same buttons and labels it hands to the panel, so a
        // click on openButton is a click on the panel's own button.
        BookPanel::Parts parts;
        parts.bookProgress = progress;
        parts.openBookButton = openButton = button(*panel, "Open");
        parts.restartButton = restartOpen = button(*panel, "RestartOpen");
        parts.popupsPanel = menus.popups;
        parts.chapterLabel = finishedLabel = panel->CreateChild("Chapter")->AddComponent<Text>();
        menus.bookPanel->Wire(parts);
        Step();
    }
    void TearDown() override {
        // The services are static and outlast the fixture: they are detached while the engine
        // still exists, and fresh fakes then replace this test's ad service.
        Services::Detach(*engine);
        Services::UseFakes();
        StoryFixture::TearDown();
    }
    // Reaches an absolute count by adding the difference: with 3 tickets held, SetTickets(1) adds
    // -2.
    void SetTickets(int tickets) { wallet->AddTickets(tickets - wallet->TicketsForTools()); }

    std::shared_ptr<FakeAdService> ads;
    std::unique_ptr<BookCatalogue> books;
    // Found in books, which has to stay alive as long as this is used.
    BookInformation* book = nullptr;
    Wallet* wallet = nullptr;
    MenuLayer menus;
    BuyChapterPopup* buy = nullptr;
    ChapterFinishPopup* finish = nullptr;
    BookProgressView* progress = nullptr;
    Text* label = nullptr;
    Text* finishedLabel = nullptr;
    Text* reward = nullptr;
    Slider* slider = nullptr;
    Button *buyButton = nullptr, *restartButton = nullptr, *openButton = nullptr, *restartOpen = nullptr;
    Button *take = nullptr, *doubler = nullptr, *closer = nullptr;
};

TEST_F(BookPanelTest, TheProgressCountsChaptersFromOne) {
    menus.bookPanel->OpenDefault(book);
    EXPECT_EQ(label->text(), "Chapter 1 / 3");
    EXPECT_FLOAT_EQ(slider->value(), 1.0f / 3.0f);
    // Render takes the chapter counted from 0, so 2 of 3 is the last one: it shows as 3 and fills
    // the slider, (2 + 1) / 3 = 1.
    progress->Render(2, 3);
    EXPECT_EQ(label->text(), "Chapter 3 / 3");
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(BookPanelTest, TheFinishedChapterIsNamedWithASpaceInEveryLanguage) {
    const struct { const char* language; const char* label; } cases[] = {
        {"RU", "Глава 1"}, {"EN", "Chapter 1"}, {"ES", "Capítulo 1"}};
    menus.bookPanel->OpenDefault(book);
    // Moves the book on to chapter 1, so the finished one is chapter 0, which the label names as
    // 1.
    book->BuyNextChapter();
    book->UpdateChapterLevel();
    for (const auto& c : cases) {
        // The language has to change before OpenFinished, which writes the label in the current
        // one.
        LocalizationTable::SetCurrentLanguage(c.language);
        menus.bookPanel->OpenFinished();
        EXPECT_EQ(finishedLabel->text(), c.label) << c.language;
    }
    // The current language is static, so it goes back to the one the other tests' labels are
    // written in.
    LocalizationTable::SetCurrentLanguage("EN");
}

TEST_F(BookPanelTest, AChapterNotBoughtAsksForATicketAndTheLastOneBuysIt) {
    book->UpdateChapterLevel();  // chapter 1, bought up to 0
    SetTickets(1);
    menus.bookPanel->OpenDefault(book);
    ASSERT_TRUE(openButton->Click());
    ASSERT_TRUE(buy->isActiveAndEnabled()) << "the buy-chapter popup instead of the chapter";
    ASSERT_TRUE(buyButton->Click());
    EXPECT_EQ(wallet->TicketsForTools(), 0);
    EXPECT_EQ(book->BuyedChapterNumber(), 1);
    // The default -5 is no possible result here, so a key that was never written fails the check
    // instead of passing by chance.
    EXPECT_EQ(prefs->GetInt("SagaBOOK_BUYED_SAVE", -5), 1) << "committed with the ticket";
    EXPECT_EQ(prefs->GetInt("Tickets_save_key", -5), 0);
    EXPECT_EQ(ads->interstitialsShown, std::vector<std::string>{"a_int_def"}) << "after every purchase";
    EXPECT_FALSE(menus.popups->node().activeSelf()) << "the container hides with its popup";
}

TEST_F(BookPanelTest, NoTicketOpensTheShopOnItsTicketsTab) {
    book->UpdateChapterLevel();
    SetTickets(0);
    menus.bookPanel->OpenDefault(book);
    ASSERT_TRUE(openButton->Click());
    // The click is accepted but buys nothing: the bought number stays 0 and the shop opens in
    // place of the chapter.
    ASSERT_TRUE(buyButton->Click());
    EXPECT_EQ(book->BuyedChapterNumber(), 0);
    EXPECT_TRUE(menus.shop->node().activeSelf());
    EXPECT_EQ(menus.shop->OpenedTab(), OpenedShopTab::Tickets);
    // The tickets page must be visible with all its parents, hence activeInHierarchy; the crystals
    // page must be switched off itself, hence activeSelf, which a hidden parent would not change.
    EXPECT_TRUE(menus.shop->node().FindChild("Page")->FindChild(MenuScreens::TicketsContent)->activeInHierarchy());
    EXPECT_FALSE(menus.shop->node().FindChild("Page")->FindChild(MenuScreens::CrystalsContent)->activeSelf());
    EXPECT_TRUE(ads->interstitialsShown.empty());
}

TEST_F(BookPanelTest, InterstitialsOnlyForBoughtChaptersFromTheThirdOn) {
    // Chapter 0 is bought from the start and each round buys the next one before moving on, so no
    // popup stands between the click and the chapter. Opening chapters 0 and 1 shows no ad,
    // opening chapter 2 shows one.
    for (int chapter = 0; chapter < 3; ++chapter) {
        SCOPED_TRACE(chapter);
        // Cleared so that the size below counts this round's opening alone.
        ads->interstitialsShown.clear();
        menus.bookPanel->OpenDefault(book);
        ASSERT_TRUE(openButton->Click());
        EXPECT_EQ(ads->interstitialsShown.size(), chapter >= 2 ? 1u : 0u);
        book->BuyNextChapter();
        book->UpdateChapterLevel();
    }
}

TEST_F(BookPanelTest, AFinishedBookStartsOverAndItsFirstChapterNeedsATicket) {
    // Two purchases and two moves take the book from chapter 0 to chapter 2, the last of the
    // three.
    book->BuyNextChapter();
    book->BuyNextChapter();
    book->UpdateChapterLevel();
    book->UpdateChapterLevel();
    menus.bookPanel->OpenDefault(book);
    EXPECT_EQ(label->text(), "Chapter 3 / 3");
    ASSERT_TRUE(restartOpen->Click());
    ASSERT_TRUE(restartButton->Click());
    EXPECT_EQ(book->CurrentChapterNumber(), 0);
    // -1 means that not even chapter 0 is bought, unlike the 0 a new book starts with; that is why
    // opening it below asks for a ticket.
    EXPECT_EQ(book->BuyedChapterNumber(), -1);
    EXPECT_EQ(label->text(), "Chapter 1 / 3") << "the panel shows the book again";
    EXPECT_TRUE(menus.bookPanel->node().activeSelf());
    ASSERT_TRUE(openButton->Click());
    EXPECT_TRUE(buy->isActiveAndEnabled());
}

TEST_F(BookPanelTest, TheChapterRewardIsTakenPlainOrDoubledOnce) {
    menus.popups->OpenChapterFinish(6);
    EXPECT_EQ(reward->text(), "6");
    ASSERT_TRUE(take->Click());
    // The wallet starts with 20 crystals, and the plain reward adds 6.
    EXPECT_EQ(wallet->Crystals(), 26);
    EXPECT_FALSE(finish->isActiveAndEnabled());

    menus.popups->OpenChapterFinish(6);
    ads->rewardedAvailable = true;
    ASSERT_TRUE(doubler->Click());
    EXPECT_EQ(ads->rewardedShown, std::vector<std::string>{"a_rew_x2"});
    // The click only showed the video; the offer doubles from 6 to 12 once it is reported watched.
    // The button then goes off, so the same offer cannot be doubled again to 24.
    ads->FireRewarded("a_rew_x2");
    Step();
    EXPECT_EQ(reward->text(), "12");
    EXPECT_FALSE(doubler->interactable());
    ASSERT_TRUE(take->Click());
    EXPECT_EQ(wallet->Crystals(), 38);

    // A new offer makes the doubling button usable again, although the one before was doubled.
    menus.popups->OpenChapterFinish(6);
    EXPECT_TRUE(doubler->interactable());
    ASSERT_TRUE(closer->Click());
    EXPECT_EQ(wallet->Crystals(), 38) << "closing grants nothing";
}

// ✕ and Escape alike: before a video they close without a reward; once the doubling video was
// watched the doubled reward is the player's, and they collect it.
TEST_F(BookPanelTest, CloseAndEscapeCollectTheRewardOnlyOnceTheVideoWasWatched) {
    ads->rewardedAvailable = true;
    const struct {
        const char* name;
        bool watched;
        bool escape;
        // Crystals gained by leaving the popup: nothing without the video, 2 * 6 = 12 with it.
        int paid;
    } cases[] = {{"✕ before a video", false, false, 0}, {"Escape before a video", false, true, 0},
                 {"✕ after the video", true, false, 12}, {"Escape after the video", true, true, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again in each round, because the cases share one wallet and the later ones pay into
        // it.
        const int before = wallet->Crystals();
        menus.popups->OpenChapterFinish(6);
        Step();
        if (c.watched) {
            ASSERT_TRUE(doubler->Click());
            ads->FireRewarded("a_rew_x2");
            Step();
            ASSERT_EQ(reward->text(), "12");
        }
        // GoBack returns true when it had something to close, so a true here means that the popup
        // took the step back.
        if (c.escape) ASSERT_TRUE(BackNavigator::GoBack());
        else ASSERT_TRUE(closer->Click());
        EXPECT_FALSE(finish->isActiveAndEnabled());
        EXPECT_EQ(wallet->Crystals(), before + c.paid);
        EXPECT_FALSE(prefs->HasKey(EarnedVideoReward::KeyOf("rew_x2"))) << "nothing left owed either way";
    }
}

// What a watched video earned is stored with the watch, so that a run ending before Collect
// still pays it at the next start; taking it, or ✕ (which then collects), forgets it.
TEST_F(BookPanelTest, AWatchedVideosRewardIsHeldUntilTakenOrDeclined) {
    // The held reward is keyed by the name without the a_ prefix that the ad service sees in
    // "a_rew_x2".
    const std::string doubled = EarnedVideoReward::KeyOf("rew_x2");
    ads->rewardedAvailable = true;
    for (bool takeIt : {true, false}) {
        SCOPED_TRACE(takeIt ? "taken" : "closed");
        const int before = wallet->Crystals();
        menus.popups->OpenChapterFinish(6);
        Step();
        EXPECT_FALSE(prefs->HasKey(doubled)) << "nothing is owed before the video";
        ASSERT_TRUE(doubler->Click());
        ads->FireRewarded("a_rew_x2");
        Step();
        EXPECT_EQ(prefs->GetInt(doubled, -1), 12) << "the doubled offer, held in the frame of the watch";
        ASSERT_TRUE((takeIt ? take : closer)->Click());
        Step();
        EXPECT_FALSE(prefs->HasKey(doubled));
        EXPECT_EQ(wallet->Crystals(), before + 12);
    }
}

TEST_F(BookPanelTest, EachDailyVideoRaisesTheHeldRewardOfThePopup) {
    const std::string daily = EarnedVideoReward::KeyOf("rew_crystall");
    Node* node = MakeNode("Daily");
    // Kept inactive until Wire has handed over the timer, button and label, so that the widget
    // does not become active without them.
    node->SetActive(false);
    auto* widget = node->AddComponent<CrystalsRewarded>();
    Timer* timer = node->AddComponent<Timer>();
    timer->SetTimerKey(ConstantKeys::TimerKeys::RewardedTimer);
    Button* watch = node->AddComponent<Button>();
    widget->Wire(timer, watch, node->CreateChild("Remain")->AddComponent<Text>());
    node->SetActive(true);
    // The widget hears of an available video through this event, so it is fired once the node is
    // active and before the click on watch.
    ads->FireAvailabilityChanged(true);
    Step();
    ASSERT_TRUE(watch->Click());
    ads->FireRewarded("a_rew_crystall");
    Step();
    EXPECT_EQ(prefs->GetInt(daily, -1), 2);
    // The first video opened the rewarded popup, and its More button leads to a second video
    // without going back to the widget.
    Button* more = menus.rewardedPopup->FindChild("More")->GetComponent<Button>();
    ads->rewardedAvailable = true;
    ASSERT_TRUE(more->Click());
    ads->FireRewarded("a_rew_crystall");
    Step();
    // The second video adds its 2 to the 2 already held under the same key; replacing the value
    // would leave 2 and lose the first reward.
    EXPECT_EQ(prefs->GetInt(daily, -1), 4);
}

TEST_F(BookPanelTest, TheDailyAllowanceIsDrawnDownAndRefilledByItsTimer) {
    Node* node = MakeNode("Daily");
    node->SetActive(false);
    auto* widget = node->AddComponent<CrystalsRewarded>();
    Timer* timer = node->AddComponent<Timer>();
    timer->SetTimerKey(ConstantKeys::TimerKeys::RewardedTimer);
    Button* watch = node->AddComponent<Button>();
    Text* remain = node->CreateChild("Remain")->AddComponent<Text>();
    widget->Wire(timer, watch, remain);
    node->SetActive(true);
    EXPECT_EQ(remain->text(), "5/5");
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_FALSE(watch->interactable()) << "no video reported available yet";
    ads->FireAvailabilityChanged(true);
    Step();
    EXPECT_TRUE(watch->interactable());
    ASSERT_TRUE(watch->Click());
    // The allowance drops on the click, before the video is reported watched, and the same click
    // starts the refill timer.
    EXPECT_EQ(remain->text(), "4/5");
    ASSERT_TRUE(timer->IsRunning());
    // 720 minutes are 12 hours, or 43200 seconds.
    EXPECT_FLOAT_EQ(timer->RemainingSeconds(), 720 * 60);
    ads->FireRewarded("a_rew_crystall");
    Step();
    EXPECT_TRUE(menus.rewardedPopup->activeSelf()) << "the watched video opens the rewarded popup";

    node->SetActive(false);
    // One minute past the 720, with the node inactive and no frame run in between: the refill has
    // to be worked out from the clock when the node is switched on again, not by counting frames.
    clock->Advance(std::chrono::minutes(721));
    node->SetActive(true);
    EXPECT_EQ(remain->text(), "5/5");
    EXPECT_FALSE(timer->IsRunning());
}

}  // namespace
