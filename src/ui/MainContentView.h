#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class BookInformation;

namespace Velmora2::UI {

// What a carousel page hands its book to when the open button is pressed over it.
class IContentInteractProvider {
public:
    virtual ~IContentInteractProvider() = default;
    virtual void OnInteract(BookInformation* bookInformation) = 0;
};

// One page of the home carousel.
class MainContentView : public platform::Component {
public:
    // The page was tapped; carries its book.
    platform::Event<BookInformation*> Clicked;

    virtual bool IsAvailable() const = 0;
    virtual void Render() = 0;
    // The page's answer to the carousel's open button.
    virtual void Interact(IContentInteractProvider& interactProvider) = 0;

protected:
    void FireClickedEvent(BookInformation* book) { Clicked.Raise(book); }
};

}  // namespace Velmora2::UI
