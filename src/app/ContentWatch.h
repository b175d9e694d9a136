#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class GameContent;

// `velmora --watch`: twice a second (wall time) it looks at every file of the content folder;
// when one was changed, added or removed it checks the content as `velmora check` does and
// prints what it finds on the console. With no error the story is read again and the open
// chapter is built anew from it, taken up at the line the reader was at (the game's own resume
// at the very line), or at the start of that part, or of the chapter, when the line or the part
// is gone. With errors the chapter goes on as it was.
class ContentWatch final : public platform::IFrameHooks {
public:
    // `content` is the game's: a reload replaces it.
    ContentWatch(platform::Engine& engine, std::shared_ptr<GameContent>& content, std::ostream& console);
    // Its owner removes it from the engine's hooks, and destroys it once the scenes are gone.
    ~ContentWatch() override;

    // Told the new content after a reload, before the chapter is built from it.
    void SetReloaded(std::function<void(std::shared_ptr<GameContent>)> reloaded) { reloaded_ = std::move(reloaded); }

    // Between frames, at the start of one: scenes may be rebuilt there.
    void PollInput() override;

    // Every file under `folder` with its size and time of change.
    using Stamps = std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>>;
    static Stamps Scan(const std::filesystem::path& folder);

private:
    static bool Check(const std::filesystem::path& folder, std::ostream& console);
    void Reload();

    platform::Engine& engine_;
    std::shared_ptr<GameContent>& content_;
    std::ostream& console_;
    Stamps stamps_;
    std::chrono::steady_clock::time_point nextLook_;
    // Content replaced by a reload: the menus built at start still point at its books.
    std::vector<std::shared_ptr<GameContent>> kept_;
    std::function<void(std::shared_ptr<GameContent>)> reloaded_;
};
