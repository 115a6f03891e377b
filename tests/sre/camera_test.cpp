/*
 * Checks the projection and view matrices of Camera and FPS_Camera against values worked out by
 * hand or taken from a second, reference camera. The tests open no window: the viewport size goes
 * straight into getProjectionTransform, and poses are read back through the camera's getters. Each
 * test builds its own cameras, so no state passes between tests. Matrices are indexed column
 * first, as glm stores them: p[3][2] is column 3, row 2.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "log_capture.h"
#include "sre/Camera.hpp"

using sre::Camera;
using sre::FPS_Camera;

namespace {
// The division by w gives normalised device coordinates, in which the viewport spans -1 to 1 in x
// and y. A point with w = 0 has no such image and must not be passed.
glm::vec3 project(const glm::mat4& m, glm::vec3 p) {
  glm::vec4 clip = m * glm::vec4(p, 1.0f);
  return glm::vec3(clip) / clip.w;
}
}  // namespace

TEST(Camera, NewCameraIsOrthographicOfSizeOne) {
  Camera camera;
  glm::mat4 p = camera.getProjectionTransform({800, 600});
  // The half-height is 1 and the width follows the aspect ratio, so the x scale is 600 / 800 =
  // 0.75.
  EXPECT_FLOAT_EQ(p[0][0], 0.75f);
  EXPECT_FLOAT_EQ(p[1][1], 1.0f);
  EXPECT_FLOAT_EQ(p[2][2], -1.0f);  // near -1, far 1
  EXPECT_FLOAT_EQ(p[3][3], 1.0f);
  EXPECT_TRUE(camera.isChanged());
}

TEST(Camera, WindowCoordinatesAreOneUnitPerPixel) {
  Camera camera;
  camera.setWindowCoordinates();
  glm::mat4 p = camera.getProjectionTransform({800, 600});
  // The corner (800, 600) must land on (1, 1) and (0, 0) on (-1, -1), so y grows upwards.
  glm::vec3 corner = project(p, {800, 600, 0});
  glm::vec3 origin = project(p, {0, 0, 0});
  EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
  EXPECT_NEAR(origin.x, -1.0f, 1e-6f);
  EXPECT_NEAR(origin.y, -1.0f, 1e-6f);
}

TEST(Camera, PerspectiveMatrixHasTheFieldOfViewInY) {
  Camera camera;
  camera.setPerspectiveProjection(90.0f, 1.0f, 11.0f);
  glm::mat4 p = camera.getProjectionTransform({200, 100});
  // Half of 90 degrees has tangent 1, so f is 1, and p[0][0] is 0.5 because the viewport is twice
  // as wide as high. With near 1 and far 11, p[2][2] is -(11 + 1) / (11 - 1) = -1.2 and p[3][2] is
  // -2 * 11 * 1 / 10 = -2.2.
  float f = 1.0f / std::tan(0.5f * 90.0f * 0.017453292f);
  EXPECT_NEAR(p[1][1], f, 1e-6f);
  EXPECT_NEAR(p[0][0], f * 100.0f / 200.0f, 1e-6f);
  EXPECT_NEAR(p[2][2], -12.0f / 10.0f, 1e-6f);
  EXPECT_EQ(p[2][3], -1.0f);
  EXPECT_NEAR(p[3][2], -2.0f * 11.0f / 10.0f, 1e-6f);
  glm::mat4 infinite = camera.getInfiniteProjectionTransform({200, 100});
  // With far at infinity the two terms tend to -1 and -2 * near; the expected values stop one
  // float epsilon, about 1.2e-7, short of that.
  EXPECT_FLOAT_EQ(infinite[2][2], -0.99999988f);
  EXPECT_FLOAT_EQ(infinite[3][2], -1.99999988f);
  EXPECT_NEAR(infinite[1][1], f, 1e-5f);
}

TEST(Camera, CustomProjectionIsKeptWhole) {
  Camera camera;
  glm::mat4 m(1.0f);
  m[3][1] = 5.0f;
  m[0][2] = -2.0f;
  camera.setProjectionTransform(m);
  // The viewport size must not rescale a custom matrix, hence the exact comparison.
  EXPECT_EQ(camera.getProjectionTransform({10, 10}), m);
}

TEST(Camera, LookAtWithEyeOnTargetWarnsOncePerCall) {
  Camera camera;
  LogCapture log;
  camera.lookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0});
  ASSERT_EQ(log.countOf(sre::LogType::Warning), 1);
  EXPECT_EQ(log.entries[0].text,
            "Camera::lookAt() invalid parameters. eye (vec3(1.000000, 2.000000, 3.000000)) must be different from at "
            "(vec3(1.000000, 2.000000, 3.000000))");
  // A valid call adds no warning, so the count stays at 1, and the camera is still usable after
  // the refused call.
  camera.lookAt({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
  EXPECT_EQ(log.countOf(sre::LogType::Warning), 1);
  glm::vec3 position = camera.getPosition();
  EXPECT_NEAR(position.z, 5.0f, 1e-5f);
}

TEST(Camera, PositionAndRotationRoundTrip) {
  Camera camera;
  camera.setPositionAndRotation({1, 2, 3}, {0, 30, 0});
  glm::vec3 position = camera.getPosition();
  EXPECT_NEAR(position.x, 1.0f, 1e-5f);
  EXPECT_NEAR(position.y, 2.0f, 1e-5f);
  EXPECT_NEAR(position.z, 3.0f, 1e-5f);
  // Only the size of the angle is checked; either sign passes.
  EXPECT_NEAR(std::abs(camera.getRotationEuler().y), 30.0f, 1e-3f);
}

TEST(Camera, EverySetterMarksTheCameraChanged) {
  Camera camera;
  // The flag is cleared before each change because a new camera already counts as changed; without
  // the reset every check would pass whatever the setter did.
  auto changedBy = [&](auto change) {
    camera.resetChangedFlag();
    change();
    return camera.isChanged();
  };
  EXPECT_TRUE(changedBy([&] { camera.setViewport({0.5f, 0}, {0.5f, 1}); }));
  EXPECT_TRUE(changedBy([&] { camera.setWindowCoordinates(); }));
  EXPECT_TRUE(changedBy([&] { camera.setOrthographicProjection(2, -1, 1); }));
  EXPECT_TRUE(changedBy([&] { camera.setViewTransform(glm::mat4(1)); }));
  std::shared_ptr<FPS_Camera> fps = FPS_Camera::create().withWorldHalfHeight(2).build();
  fps->resetChangedFlag();
  fps->setSpeed(3);
  EXPECT_TRUE(fps->isChanged());
  EXPECT_TRUE(fps->isChanged());  // stays until reset
  fps->resetChangedFlag();
  EXPECT_FALSE(fps->isChanged());
}

TEST(FPSCamera, WithoutHalfHeightOrFieldOfViewIsPerspective45) {
  std::shared_ptr<FPS_Camera> camera = FPS_Camera::create().withPosition({0, 0, 4}).build();
  // The reference spells out the defaults: 45 degrees, near 0.1 and far 100. The position plays no
  // part in the projection.
  Camera reference;
  reference.setPerspectiveProjection(45, 0.1f, 100);
  EXPECT_EQ(camera->getProjectionTransform({640, 480}), reference.getProjectionTransform({640, 480}));
}

TEST(FPSCamera, ZoomScalesTheHalfHeight) {
  // The half-height is multiplied by 1 + amount: 3.5 * 1.1 = 3.85 and 3.5 * 0.9 = 3.15. Each
  // amount gets a new camera so that the zooms don't compound.
  for (auto [amount, expected] : {std::pair{0.1f, 3.85f}, std::pair{-0.1f, 3.15f}}) {
    std::shared_ptr<FPS_Camera> camera = FPS_Camera::create().withWorldHalfHeight(3.5f).build();
    camera->zoom(amount);
    Camera reference;
    reference.setOrthographicProjection(expected, 0.1f, 100);
    glm::mat4 p = camera->getProjectionTransform({100, 100});
    EXPECT_NEAR(p[1][1], reference.getProjectionTransform({100, 100})[1][1], 1e-6f) << amount;
  }
}

TEST(FPSCamera, MovesAlongTheHorizontalForwardDirection) {
  std::shared_ptr<FPS_Camera> camera =
      FPS_Camera::create().withPosition({0, 0, 4}).withDirection({0, -1, -1}).withWorldHalfHeight(1).build();
  // The camera looks 45 degrees downwards, yet the full 2 units go into z, from 4 to 2. A step
  // along the view direction itself would sink by about 1.41.
  camera->move(2.0f, FPS_Camera::Direction::Forward);
  glm::vec3 position = camera->getPosition();
  EXPECT_NEAR(position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(position.y, 0.0f, 1e-5f);  // no height lost walking forward
  EXPECT_NEAR(position.z, 2.0f, 1e-5f);
  std::shared_ptr<FPS_Camera> level = FPS_Camera::create().withWorldHalfHeight(1).build();
  level->move(1.0f, FPS_Camera::Direction::Right);
  level->move(0.5f, FPS_Camera::Direction::Up);
  EXPECT_NEAR(level->getPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(level->getPosition().y, 0.5f, 1e-5f);
}

TEST(FPSCamera, YawTurnsByTheAngleAndPitchStopsShortOfVertical) {
  std::shared_ptr<FPS_Camera> camera = FPS_Camera::create().withWorldHalfHeight(1).build();
  camera->pitchAndYaw(0, 30);
  // The third column of the inverted view matrix is the camera's backward axis in world space, so
  // its negation is the forward direction.
  glm::vec3 forward = -glm::vec3(glm::inverse(camera->getViewTransform())[2]);
  EXPECT_NEAR(std::acos(glm::dot(forward, glm::vec3(0, 0, -1))), 30.0f * 0.017453292f, 1e-4f);
  // The two pitches add up to 134.99 degrees, well past vertical. The limit must leave forward
  // some length in x and z, or it would have no horizontal direction.
  camera->pitchAndYaw(89.99f, 0);
  camera->pitchAndYaw(45.0f, 0);
  forward = -glm::vec3(glm::inverse(camera->getViewTransform())[2]);
  EXPECT_LT(forward.y, 1.0f);
  EXPECT_GT(glm::length(glm::vec2(forward.x, forward.z)), 0.0f);
}
