/*
 * Refreshes the reward text on each enable and listens to the button only while enabled. Wire has
 * to come first, since OnEnable reads all three references; a missing one skips its part, and
 * without the container the reward is 0.
 */
#include "scenes/ChapterFinishNote.h"

#include "platform/core/Button.h"
#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"
#include "scenes/TextFormat.h"
#include "ui/PopupsMenu.h"

void ChapterFinishNote::Wire(Velmora2::UI::PopupsMenu* popups, platform::Text* rewardLabel,
                             platform::Button* takeButton) {
    _popups = popups;
    _rewardLabel = rewardLabel;
    _takeButton = takeButton;
}

void ChapterFinishNote::OnEnable() {
    _shownReward = _popups ? _popups->OfferedChapterReward() : 0;
    if (_rewardLabel)
        _rewardLabel->SetText(
            TextFormat::Fill(platform::LocalizationTable::Localize("SCN_FINISH_REWARD"), _shownReward));
    if (_takeButton) _takeClick = _takeButton->onClick.Connect(this, &ChapterFinishNote::Take);
}

void ChapterFinishNote::OnDisable() { _takeClick.Disconnect(); }

// Hides the note as well as its container, so showing the container again does not by itself bring
// the note back.
void ChapterFinishNote::Take() {
    node().SetActive(false);
    if (_popups) _popups->node().SetActive(false);
}
