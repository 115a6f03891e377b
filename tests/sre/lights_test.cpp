/*
 * Checks the index rules of the light list and the two vec4 arrays that fillLightSlots derives
 * from it. Looking up a bad index gives null, while removing one raises an error. A light's
 * position in the list is its slot number, so a disabled light still occupies a slot.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../sre/src/sre/LightData.hpp"
#include "log_capture.h"
#include "sre/WorldLights.hpp"

using sre::Light;
using sre::LightType;
using sre::WorldLights;

TEST(WorldLights, AddReturnsTheIndexAndGetRefusesOutsideTheList) {
  WorldLights lights;
  EXPECT_EQ(lights.getAmbientLight(), glm::vec3(0.2f));
  EXPECT_EQ(lights.addLight(Light{}), 0);
  EXPECT_EQ(lights.addLight(Light{}), 1);
  EXPECT_EQ(lights.lightCount(), 2);
  EXPECT_NE(lights.getLight(1), nullptr);
  EXPECT_EQ(lights.getLight(-1), nullptr);
  EXPECT_EQ(lights.getLight(2), nullptr);
  lights.removeLight(0);
  EXPECT_EQ(lights.lightCount(), 1);
}

TEST(WorldLights, RemovingPastTheEndFailsItsAssertionAndRemovesNothing) {
  WorldLights lights;
  lights.addLight(Light{});
  // The capture replaces the log output, yet a failed assertion still throws, so both the error
  // and the entry can be checked.
  LogCapture log;
  EXPECT_THROW(lights.removeLight(1), std::runtime_error);
  EXPECT_THROW(lights.removeLight(-1), std::runtime_error);
  EXPECT_EQ(log.countOf(sre::LogType::Assert), 2);
  EXPECT_EQ(lights.lightCount(), 1);
}

TEST(WorldLights, SlotsEncodePointDirectionalAndMissingLights) {
  WorldLights lights;
  Light disabled;
  disabled.lightType = LightType::Disabled;
  // With a colour other than black, the zeros expected below show that a disabled light's colour
  // is dropped.
  disabled.color = glm::vec3(1);
  Light sun;
  sun.lightType = LightType::Directional;
  sun.direction = {0, 2, 0};
  sun.color = {0.5f, 0.5f, 0.5f};
  sun.range = 3;
  Light lamp;
  lamp.lightType = LightType::Point;
  lamp.position = {1, 2, 3};
  lamp.color = {1, 0, 0};
  lamp.range = 10;
  lights.addLight(disabled);
  lights.addLight(sun);
  lights.addLight(lamp);

  // In posType, w is the kind: 0 directional, 1 point, 2 none. In colorRange, w is the range.
  // Three lights for four slots leave the last slot without one.
  glm::vec4 posType[4], colorRange[4];
  sre::detail::fillLightSlots(&lights, 4, posType, colorRange);
  EXPECT_EQ(posType[0], glm::vec4(0, 0, 0, 2));  // disabled, although later slots hold lights
  EXPECT_EQ(colorRange[0], glm::vec4(0));
  EXPECT_EQ(posType[1], glm::vec4(0, 1, 0, 0));  // the direction normalised
  EXPECT_EQ(colorRange[1], glm::vec4(0.5f, 0.5f, 0.5f, 3));
  EXPECT_EQ(posType[2], glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(colorRange[2], glm::vec4(1, 0, 0, 10));
  EXPECT_EQ(posType[3], glm::vec4(0, 0, 0, 2));  // no light
}
