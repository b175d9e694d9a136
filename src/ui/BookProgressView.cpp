/*
 * Writes a book's progress as a localized label and a slider fraction, both computed from the
 * numbers passed to Render.
 */
#include "ui/BookProgressView.h"

#include "platform/core/Node.h"
#include "platform/store/LocalizationTable.h"

namespace Velmora2::UI {

// `currentChapter` counts from 0, hence the + 1: with 2 and 10 the label shows 3 and 10 and the
// slider stands at 0.3.
void BookProgressView::Render(int currentChapter, int maxChapter) {
    using platform::LocalizationTable;
    if (platform::Text* label = _progressLabel.get())
        label->SetText(LocalizationTable::Localize("UI_007") + " " + std::to_string(currentChapter + 1) + " " +
                       LocalizationTable::Localize("UI_006") + " " + std::to_string(maxChapter));
    if (platform::Slider* slider = _progressSlider.get()) {
        slider->SetMinValue(0);
        slider->SetMaxValue(1);
        // A book without chapters shows an empty bar rather than dividing by zero.
        slider->SetValue(maxChapter > 0 ? static_cast<float>(currentChapter + 1) / static_cast<float>(maxChapter) : 0);
    }
}

void BookProgressView::Close() { node().SetActive(false); }

}  // namespace Velmora2::UI
