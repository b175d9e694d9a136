/*
 * Gives tests a background viewer that works on files they can write themselves. SetUp fills a
 * content folder inside the temporary one, makes it the content root, fixes the screen size and
 * then builds the node with its renderer and viewer. Tests read the outcome through Shown and the
 * changes counter.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Node.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/store/ContentRoot.h"
#include "stage/BackgroundViewer.h"
#include "support/EngineFixture.h"
#include "support/Files.h"

// A content folder of its own with small pictures under Backgrounds/, and a background node.
class BackgroundFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content = tempDir / "content";
        std::filesystem::create_directories(content / "Backgrounds");
        std::filesystem::create_directories(content / "Effects");
        for (const char* name : {"Attic", "Kitchen", "Porch"}) WritePicture(std::string("Backgrounds/") + name + ".svg");
        // The viewer is made only after the root is switched; a refused root ends SetUp here and
        // leaves viewer null.
        ASSERT_TRUE(platform::ContentRoot::Set(content));
        platform::Screen::SetSize(720, 1280);

        backgroundNode = MakeNode("Background");
        backgroundNode->localPosition = {0, 0.5f, 0};
        backgroundNode->AddComponent<platform::SpriteRenderer>()->SetSortingOrder(-10);
        viewer = backgroundNode->AddComponent<BackgroundViewer>();
        viewer->BackgroundChanged.Add([this] { ++changes; });
    }

    // The name is relative to content and includes the extension.
    void WritePicture(const std::string& name) { WriteFile(name, R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="12"><rect width="8" height="12" fill="#a07040"/></svg>)"); }
    void WriteFile(const std::string& name, const std::string& text) {
        files::WriteFile(content / name, text);
    }
    std::string Shown() const {
        auto sprite = viewer->Sprite();
        // The placeholder tells a viewer without a sprite from one whose sprite has an empty name.
        return sprite ? sprite->name() : std::string("(none)");
    }

    std::filesystem::path content;
    platform::Node* backgroundNode = nullptr;
    BackgroundViewer* viewer = nullptr;
    int changes = 0;
};
