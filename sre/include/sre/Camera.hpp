// Cameras: view and projection transforms, the viewport of a render pass
// and rays through screen points.  Matrices follow glm: column-major,
// right-handed view space looking down -z, clip depth from -1 to 1.
//
// `Camera` is the plain camera (a render pass keeps a copy).  `FPS_Camera`
// (yaw about a fixed world up, pitch limited short of vertical) and
// `FlightCamera` (free pitch and yaw) add a position, a direction
// frame, zoom and movement; they are made only by their builders and held
// through shared pointers.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include <glm/glm.hpp>

namespace sre {

class Camera {
 public:
  enum class ProjectionType : int {
    Perspective = 0,
    Orthographic = 1,
    WindowCoordinates = 2,
    Custom = 3,
  };

  // Orthographic of size 1, near -1, far 1; viewport the whole target.
  Camera();

  void setPerspectiveProjection(float fieldOfViewY, float nearPlane, float farPlane);  // degrees
  void setOrthographicProjection(float orthographicSize, float nearPlane, float farPlane);
  // One unit per pixel, origin at the lower left.
  void setWindowCoordinates();
  void setProjectionTransform(const glm::mat4& projectionTransform);

  void setViewTransform(const glm::mat4& viewTransform);
  glm::mat4 getViewTransform();
  // Warns when eye and at coincide (the view is then undefined).
  void lookAt(glm::vec3 eye, glm::vec3 at, glm::vec3 up);
  void setPositionAndRotation(glm::vec3 position, glm::vec3 rotationEulerDegrees);
  glm::vec3 getPosition();
  glm::vec3 getRotationEuler();  // degrees

  glm::mat4 getProjectionTransform(glm::uvec2 viewportSize);
  glm::mat4 getInfiniteProjectionTransform(glm::uvec2 viewportSize);

  // Offset from the lower left corner and size, as fractions of the target.
  void setViewport(glm::vec2 offset = glm::vec2{0, 0}, glm::vec2 size = glm::vec2{1, 1});

  // The ray through a point in window pixels (from the lower left corner):
  // origin on the near plane and unit direction.
  std::array<glm::vec3, 2> screenPointToRay(glm::vec2 position);

  bool isChanged() const { return changed; }
  void resetChangedFlag() { changed = false; }

 protected:
  void setChangedFlag() { changed = true; }

  ProjectionType projectionType = ProjectionType::Orthographic;
  bool changed = true;
  // Read by type: perspective (field of view in radians, near, far),
  // orthographic (size, near, far), custom (the matrix, column-major).
  std::array<float, 16> projectionValue{};
  glm::mat4 viewTransform{1.0f};
  glm::vec2 viewportOffset{0.0f, 0.0f};
  glm::vec2 viewportSize{1.0f, 1.0f};

  friend class RenderPass;
};

class FPS_CameraBuilder;
class FlightCameraBuilder;

template <typename B>
class CustomCameraBuilder;

// A camera with a position and a direction frame (direction, up, right).
// Orthographic when worldHalfHeight is above 0, else perspective.
template <typename B>
class CustomCamera : public Camera {
 public:
  virtual ~CustomCamera() = default;
  virtual void zoom(float amount);

  void move(glm::vec3 offset);
  void setPosition(glm::vec3 position);
  float getSpeed();
  void setSpeed(float speed);
  void setWorldHalfHeight(float worldHalfHeight);

 protected:
  CustomCamera() = default;
  void init();
  void updateView();

  glm::vec3 position{0.0f, 0.0f, 0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  float nearPlane = 0.1f;
  float farPlane = 100.0f;
  float worldHalfHeight = 0.0f;
  float fieldOfView = 0.0f;  // degrees
  float maxFieldOfView = 0.0f;
  float speed = 1.0f;

  friend class CustomCameraBuilder<B>;
  friend B;
};

class FPS_Camera : public CustomCamera<FPS_CameraBuilder> {
 public:
  enum class Direction : int {
    Forward = 0,
    Backward = 1,
    Left = 2,
    Right = 3,
    Up = 4,
    Down = 5,
  };

  static FPS_CameraBuilder create();

  ~FPS_Camera() override = default;
  using CustomCamera::move;
  virtual void move(float amount, Direction direction);
  // Degrees; the pitch stops 0.1 degree short of vertical.
  virtual void pitchAndYaw(float pitch, float yaw);

 protected:
  FPS_Camera() = default;
  void init();

  glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
  glm::vec3 forwardHorizontal{0.0f, 0.0f, -1.0f};

  friend class FPS_CameraBuilder;
};

class FlightCamera : public CustomCamera<FlightCameraBuilder> {
 public:
  static FlightCameraBuilder create();

  ~FlightCamera() override = default;
  using CustomCamera::move;
  virtual void move(float amount);
  virtual void pitchAndYaw(float pitch, float yaw);  // degrees

 protected:
  FlightCamera() = default;

  friend class FlightCameraBuilder;
};

// Setters write straight into the camera under construction.
template <typename B>
class CustomCameraBuilder {
 public:
  virtual ~CustomCameraBuilder() = default;
  B& withPosition(glm::vec3 position) {
    camera->position = position;
    return static_cast<B&>(*this);
  }
  B& withDirection(glm::vec3 direction) {
    camera->direction = direction;
    return static_cast<B&>(*this);
  }
  B& withUpDirection(glm::vec3 up) {
    camera->up = up;
    return static_cast<B&>(*this);
  }
  B& withSpeed(float speed) {
    camera->speed = speed;
    return static_cast<B&>(*this);
  }

 protected:
  explicit CustomCameraBuilder(std::shared_ptr<CustomCamera<B>> camera) : camera(std::move(camera)) {}
  std::shared_ptr<CustomCamera<B>> camera;
};

class FPS_CameraBuilder : public CustomCameraBuilder<FPS_CameraBuilder> {
 public:
  FPS_CameraBuilder& withWorldHalfHeight(float worldHalfHeight);
  FPS_CameraBuilder& withWorldUpDirection(glm::vec3 worldUp);
  std::shared_ptr<FPS_Camera> build();

 private:
  FPS_CameraBuilder();
  FPS_Camera& fpsCamera();
  friend class FPS_Camera;
};

class FlightCameraBuilder : public CustomCameraBuilder<FlightCameraBuilder> {
 public:
  std::shared_ptr<FlightCamera> build();

 private:
  FlightCameraBuilder();
  friend class FlightCamera;
};

}  // namespace sre
