#pragma once
// How the temperature at a simulated thermometer runs over time. A thermometer samples it at the moment
// of each conversion.

#include <type_traits>
#include <variant>

#include "net/sim/SimEnvironment.h"

namespace fw {

class TemperatureProfile {
 public:
  struct Constant {
    double value;
  };
  // From `from` to `to` over `seconds`, then holding `to`.
  struct Ramp {
    double from, to, seconds;
  };
  struct Sine {
    double mean, amplitude, period;
  };
  // Each sample moves by a uniform step of at most `step`, kept within [low, high].
  struct RandomWalk {
    double start, step, low, high;
  };
  using Shape = std::variant<Constant, Ramp, Sine, RandomWalk>;

  TemperatureProfile() : TemperatureProfile(Shape{Constant{25.0}}) {}
  explicit TemperatureProfile(Shape shape);
  template <class OneShape>
  requires std::is_constructible_v<Shape, OneShape> TemperatureProfile(OneShape shape)
      : TemperatureProfile(Shape{shape}) {}

  double Sample(SimEnvironment& environment);
  const Shape& GetShape() const { return shape_; }

 private:
  Shape shape_;
  double walked_;  // the random walk's current value
};

}  // namespace fw
