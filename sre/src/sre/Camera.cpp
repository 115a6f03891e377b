/*
 * Turns camera settings into view and projection matrices and screen points into rays. Projection
 * setters store only parameters; the matrix is computed on request, because most kinds depend on
 * the viewport size. The movable cameras keep a position and the axes direction, up and right,
 * change those first, and then rebuild the view through lookAt. Their builders fill in a camera's
 * fields, and build() runs init(), which has to come before any movement since it normalises the
 * axes and picks the projection.
 */
#include "sre/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "sre/Log.hpp"
#include "sre/Renderer.hpp"

namespace sre {

namespace {

// Equals pi / 180, so 60 degrees become about 1.047 radians.
constexpr float kDegreesToRadians = 0.017453292f;

// Very large components may not fit in the buffer; snprintf then cuts the text short and does not
// overrun.
std::string vec3Text(glm::vec3 v) {
  char text[128];
  std::snprintf(text, sizeof text, "vec3(%f, %f, %f)", v.x, v.y, v.z);
  return text;
}

}  // namespace

// The slots of projectionValue change meaning with projectionType: here size, near and far; for a
// perspective the angle in radians, near and far; for a custom projection all sixteen matrix
// elements.
Camera::Camera() {
  projectionValue[0] = 1.0f;   // orthographic size
  projectionValue[1] = -1.0f;  // near
  projectionValue[2] = 1.0f;   // far
}

void Camera::setPerspectiveProjection(float fieldOfViewY, float nearPlane, float farPlane) {
  projectionType = ProjectionType::Perspective;
  projectionValue[0] = fieldOfViewY * kDegreesToRadians;
  projectionValue[1] = nearPlane;
  projectionValue[2] = farPlane;
  setChangedFlag();
}

void Camera::setOrthographicProjection(float orthographicSize, float nearPlane, float farPlane) {
  projectionType = ProjectionType::Orthographic;
  projectionValue[0] = orthographicSize;
  projectionValue[1] = nearPlane;
  projectionValue[2] = farPlane;
  setChangedFlag();
}

// No values are stored, as this projection follows from the viewport size alone.
void Camera::setWindowCoordinates() {
  projectionType = ProjectionType::WindowCoordinates;
  setChangedFlag();
}

void Camera::setProjectionTransform(const glm::mat4& projectionTransform) {
  projectionType = ProjectionType::Custom;
  // glm stores a matrix as sixteen contiguous floats, column by column; getProjectionTransform
  // copies them back in the same order.
  const float* values = &projectionTransform[0][0];
  std::copy(values, values + 16, projectionValue.begin());
  setChangedFlag();
}

void Camera::setViewTransform(const glm::mat4& transform) {
  viewTransform = transform;
  setChangedFlag();
}

glm::mat4 Camera::getViewTransform() { return viewTransform; }

void Camera::lookAt(glm::vec3 eye, glm::vec3 at, glm::vec3 up) {
  if (glm::length(eye - at) < std::numeric_limits<float>::epsilon()) {
    LOG_WARNING("Camera::lookAt() invalid parameters. eye (%s) must be different from at (%s)", vec3Text(eye).c_str(),
                vec3Text(at).c_str());
  }
  viewTransform = glm::lookAt(eye, at, up);
  setChangedFlag();
}

void Camera::setPositionAndRotation(glm::vec3 position, glm::vec3 rotationEulerDegrees) {
  glm::mat4 rotation = glm::eulerAngleXYZ(glm::radians(rotationEulerDegrees.x), glm::radians(rotationEulerDegrees.y),
                                          glm::radians(rotationEulerDegrees.z));
  // The product places the camera in the world, and the view is its inverse: an unrotated camera
  // at (0, 0, 5) gives a view that shifts the world by (0, 0, -5).
  viewTransform = glm::inverse(glm::translate(glm::mat4(1.0f), position) * rotation);
  setChangedFlag();
}

glm::vec3 Camera::getPosition() {
  glm::vec3 scale, translation, skew;
  glm::vec4 perspective;
  glm::quat orientation;
  // The inverse of the view is the camera's placement in the world, whose translation is the eye
  // position.
  glm::decompose(glm::inverse(viewTransform), scale, orientation, translation, skew, perspective);
  return translation;
}

glm::vec3 Camera::getRotationEuler() {
  glm::vec3 scale, translation, skew;
  glm::vec4 perspective;
  glm::quat orientation;
  glm::decompose(glm::inverse(viewTransform), scale, orientation, translation, skew, perspective);
  return -glm::eulerAngles(orientation) * 57.29578f;
}

glm::mat4 Camera::getProjectionTransform(glm::uvec2 viewportSize) {
  float width = static_cast<float>(viewportSize.x);
  float height = static_cast<float>(viewportSize.y);
  switch (projectionType) {
    case ProjectionType::Perspective:
      return glm::perspectiveFov(projectionValue[0], width, height, projectionValue[1], projectionValue[2]);
    case ProjectionType::Orthographic: {
      float size = projectionValue[0];
      // The size is half the visible height: size 3 in an 800 x 600 viewport shows 4 units to each
      // side and 3 up and down.
      float halfWidth = (width / height) * size;
      return glm::ortho(-halfWidth, halfWidth, -size, size, projectionValue[1], projectionValue[2]);
    }
    case ProjectionType::WindowCoordinates:
      // Maps pixels to clip space with the origin at the lower left. Near 1 and far -1 leave z
      // with its sign unchanged.
      return glm::ortho(0.0f, width, 0.0f, height, 1.0f, -1.0f);
    case ProjectionType::Custom: {
      glm::mat4 matrix;
      std::copy(projectionValue.begin(), projectionValue.end(), &matrix[0][0]);
      return matrix;
    }
    default:
      return glm::mat4(1.0f);
  }
}

glm::mat4 Camera::getInfiniteProjectionTransform(glm::uvec2 viewportSize) {
  // Only a perspective can do without a far plane; the other kinds return their ordinary matrix.
  if (projectionType != ProjectionType::Perspective) return getProjectionTransform(viewportSize);
  float aspect = static_cast<float>(viewportSize.x) / static_cast<float>(viewportSize.y);
  return glm::tweakedInfinitePerspective(projectionValue[0], aspect, projectionValue[1]);
}

void Camera::setViewport(glm::vec2 offset, glm::vec2 size) {
  viewportOffset = offset;
  viewportSize = size;
  setChangedFlag();
}

std::array<glm::vec3, 2> Camera::screenPointToRay(glm::vec2 position) {
  glm::vec2 window = glm::vec2(Renderer::instance->getWindowSizeInPixels());
  glm::vec2 viewport = window * viewportSize;
  // Offset and size are fractions of the window. With an 800 x 600 window, offset (0.5, 0) and
  // size (0.5, 1), the point (600, 300) becomes (1.5, 0.5) - (1, 0) = (0.5, 0.5), the viewport's
  // centre, and so clip (0, 0).
  glm::vec2 normalized = position / viewport - viewportOffset / viewportSize;
  glm::vec2 clip = normalized * 2.0f - 1.0f;
  glm::uvec2 size(static_cast<unsigned>(viewport.x), static_cast<unsigned>(viewport.y));
  glm::mat4 inverse = glm::inverse(getProjectionTransform(size) * viewTransform);
  glm::vec4 nearPoint = inverse * glm::vec4(clip, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(clip, 1.0f, 1.0f);
  // The inverse projection leaves w different from 1 in a perspective, so both points must be
  // divided by it.
  glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
  glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
  // The ray starts on the near plane, not at the eye, and its direction has unit length.
  return {origin, glm::normalize(end - origin)};
}

// ---------------------------------------------------------------------------
// CustomCamera

template <typename B>
void CustomCamera<B>::init() {
  direction = glm::normalize(direction);
  up = glm::normalize(up);
  right = glm::cross(direction, up);
  if (worldHalfHeight > 0.0f && fieldOfView > 0.0f) {
    LOG_ERROR(
        "Should not set both worldHalfHeight (for Orthographic Projection) and fieldOfView (for Perspective "
        "Projection). Choosing Perspective");
    // Cleared so that zoom() sees just one projection setting.
    worldHalfHeight = 0.0f;
  }
  if (worldHalfHeight > 0.0f) {
    setOrthographicProjection(worldHalfHeight, nearPlane, farPlane);
  } else {
    // The default is written back to the field, so that zoom() can start from it.
    if (fieldOfView <= 0.0f) fieldOfView = 45.0f;
    setPerspectiveProjection(fieldOfView, nearPlane, farPlane);
  }
  updateView();
}

template <typename B>
void CustomCamera<B>::updateView() {
  lookAt(position, position + direction, up);
  setChangedFlag();
}

template <typename B>
void CustomCamera<B>::zoom(float amount) {
  if (fieldOfView <= 0.0f && worldHalfHeight > 0.0f) {
    worldHalfHeight = worldHalfHeight * (amount + 1.0f);
    setOrthographicProjection(worldHalfHeight, nearPlane, farPlane);
  } else if (fieldOfView > 0.0f) {
    // Clamps the angle: 45 with an amount of 50 stops at 1, and large negative amounts stop at
    // maxFieldOfView.
    fieldOfView = std::max(1.0f, std::min(fieldOfView - amount, maxFieldOfView));
    setPerspectiveProjection(fieldOfView, nearPlane, farPlane);
  }
  setChangedFlag();
}

template <typename B>
void CustomCamera<B>::move(glm::vec3 offset) {
  position += offset;
  updateView();
}

template <typename B>
void CustomCamera<B>::setPosition(glm::vec3 newPosition) {
  position = newPosition;
  updateView();
}

template <typename B>
float CustomCamera<B>::getSpeed() {
  return speed;
}

template <typename B>
void CustomCamera<B>::setSpeed(float newSpeed) {
  speed = newSpeed;
  setChangedFlag();
}

template <typename B>
void CustomCamera<B>::setWorldHalfHeight(float halfHeight) {
  worldHalfHeight = halfHeight;
  setOrthographicProjection(halfHeight, nearPlane, farPlane);
}

// The template bodies are in this source file, so a further builder type needs its own
// instantiation here to link.
template class CustomCamera<FPS_CameraBuilder>;
template class CustomCamera<FlightCameraBuilder>;

// ---------------------------------------------------------------------------
// FPS_Camera

FPS_CameraBuilder FPS_Camera::create() { return FPS_CameraBuilder(); }

void FPS_Camera::init() {
  direction = glm::normalize(direction);
  up = glm::normalize(up);
  worldUp = up;
  right = glm::cross(direction, up);
  // Removes the vertical part: direction (0, -0.6, -0.8) with up (0, 1, 0) gives (0, 0, -1). The
  // direction must not be parallel to up, or nothing is left to normalise.
  forwardHorizontal = glm::normalize(direction - worldUp * glm::dot(direction, worldUp));
  CustomCamera::init();
}

void FPS_Camera::move(float amount, Direction towards) {
  glm::vec3 axis(0.0f);
  switch (towards) {
    // Walking stays level however far the camera is pitched, whereas Up and Down follow the
    // camera's own tilted axis.
    case Direction::Forward: axis = forwardHorizontal; break;
    case Direction::Backward: axis = -forwardHorizontal; break;
    case Direction::Left: axis = -right; break;
    case Direction::Right: axis = right; break;
    case Direction::Up: axis = up; break;
    case Direction::Down: axis = -up; break;
  }
  move(amount * axis);
}

// Adding the perpendicular axis scaled by the tangent of the angle and
// normalising turns a unit vector by exactly that angle.
void FPS_Camera::pitchAndYaw(float pitch, float yaw) {
  direction = glm::normalize(direction + up * std::tan(glm::radians(pitch)));
  up = glm::cross(right, direction);
  // Keep the pitch 0.1 degree short of the vertical.
  const float limit = std::cos(glm::radians(89.9f));
  // This is the cosine of the pitch; it falls below the limit, about 0.0017, near or past the
  // vertical. Adding the missing part brings it back, and must precede the yaw while
  // forwardHorizontal still matches the heading.
  float along = glm::dot(forwardHorizontal, direction);
  if (along < limit) {
    direction = glm::normalize(direction + forwardHorizontal * (limit - along));
    up = glm::cross(right, direction);
  }
  direction = glm::normalize(direction + right * std::tan(glm::radians(yaw)));
  // Taking right from worldUp keeps the horizon level, so repeated turns build up no roll.
  right = glm::normalize(glm::cross(direction, worldUp));
  up = glm::cross(right, direction);
  forwardHorizontal = glm::normalize(direction - worldUp * glm::dot(direction, worldUp));
  updateView();
}

FPS_CameraBuilder::FPS_CameraBuilder()
    : CustomCameraBuilder<FPS_CameraBuilder>(std::shared_ptr<CustomCamera<FPS_CameraBuilder>>(new FPS_Camera())) {}

// The cast holds because the constructor always creates an FPS_Camera.
FPS_Camera& FPS_CameraBuilder::fpsCamera() { return static_cast<FPS_Camera&>(*camera); }

FPS_CameraBuilder& FPS_CameraBuilder::withWorldHalfHeight(float worldHalfHeight) {
  camera->worldHalfHeight = worldHalfHeight;
  return *this;
}

FPS_CameraBuilder& FPS_CameraBuilder::withWorldUpDirection(glm::vec3 worldUp) {
  fpsCamera().worldUp = worldUp;
  return *this;
}

std::shared_ptr<FPS_Camera> FPS_CameraBuilder::build() {
  fpsCamera().init();
  // Shares ownership of the builder's own camera; building twice returns the same object.
  return std::static_pointer_cast<FPS_Camera>(camera);
}

// ---------------------------------------------------------------------------
// FlightCamera

FlightCameraBuilder FlightCamera::create() { return FlightCameraBuilder(); }

// Follows the full direction, pitch included, unlike walking in FPS_Camera.
void FlightCamera::move(float amount) { move(amount * direction); }

void FlightCamera::pitchAndYaw(float pitch, float yaw) {
  direction = glm::normalize(direction + up * std::tan(glm::radians(pitch)));
  up = glm::cross(right, direction);
  direction = glm::normalize(direction + right * std::tan(glm::radians(yaw)));
  // Uses the camera's own up and no world axis, so it may turn past the vertical and the horizon
  // may tilt.
  right = glm::cross(direction, up);
  updateView();
}

FlightCameraBuilder::FlightCameraBuilder()
    : CustomCameraBuilder<FlightCameraBuilder>(
          std::shared_ptr<CustomCamera<FlightCameraBuilder>>(new FlightCamera())) {}

std::shared_ptr<FlightCamera> FlightCameraBuilder::build() {
  camera->init();
  return std::static_pointer_cast<FlightCamera>(camera);
}

}  // namespace sre
