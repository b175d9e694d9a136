#pragma once
#include <string>

// The choices of the current choice part already paid for, by crystals or by a watched
// advertisement, so that coming back to the same choice (leaving during its alternative
// resumes the choice part) does not charge again. Kept with the chapter's progress slot
// (Singleton<ProgressSaver>) and forgotten when the story enters its next part.
class PaidChoices {
public:
    enum class Kind { Crystals, Advertisement };

    PaidChoices() = delete;

    static bool IsPaid(Kind kind, int index);
    static void MarkPaid(Kind kind, int index);
    static void Forget();

private:
    static std::string Key();
    static std::string Entry(Kind kind, int index);
};
