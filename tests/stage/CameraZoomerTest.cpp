/*
 * Checks that a zoom moves the node sideways and changes the camera's orthographic size together,
 * reaching both ends after the given seconds at 60 frames each.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "stage/CameraZoomer.h"
#include "support/EngineFixture.h"

namespace {

using CameraZoomerTest = EngineFixture;

TEST_F(CameraZoomerTest, ZoomInMovesLeftAndNarrowsOverItsTimeAndZoomOutReverses) {
    platform::Node* node = MakeNode("Main Camera");
    node->localPosition = {0.5f, 2, -10};
    auto* camera = node->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(6.4f);
    auto* zoomer = node->AddComponent<CameraZoomer>();

    zoomer->ZoomIn(1);
    Step(30);
    EXPECT_LT(node->position().x, 0.5f);
    EXPECT_GT(node->position().x, -0.5f);
    Step(30);
    // The default step is 1 to the left: 0.5 - 1 = -0.5, while the size shrinks by 0.77.
    EXPECT_FLOAT_EQ(node->position().x, -0.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.4f - 0.77f);
    EXPECT_EQ(node->position().y, 2);

    zoomer->ZoomOut(1);
    Step(60);
    EXPECT_FLOAT_EQ(node->position().x, 0.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 6.4f);

    zoomer->SetDeltas(2, 1);
    // Steps count from the current state, so zooming out needs no zoom in before it: 0.5 + 2 = 2.5
    // and 6.4 + 1 = 7.4.
    zoomer->ZoomOut(0.5f);
    Step(30);
    EXPECT_FLOAT_EQ(node->position().x, 2.5f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 7.4f);
}

TEST_F(CameraZoomerTest, WithoutACameraItOnlyPans) {
    platform::Node* node = MakeNode("Rig");
    auto* zoomer = node->AddComponent<CameraZoomer>();
    EXPECT_TRUE(log->ContainsSubstring("has no Camera"));
    // The missing camera is reported, but the sideways step of 1 still takes place.
    zoomer->ZoomIn(0.5f);
    Step(30);
    EXPECT_FLOAT_EQ(node->position().x, -1);
}

}  // namespace
