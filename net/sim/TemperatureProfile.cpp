#include "net/sim/TemperatureProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fw {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // clang 14 does not deduce aggregates yet

}  // namespace

TemperatureProfile::TemperatureProfile(Shape shape) : shape_(shape) {
  auto* walk = std::get_if<RandomWalk>(&shape_);
  walked_ = walk ? walk->start : 0.0;
}

double TemperatureProfile::Sample(SimEnvironment& environment) {
  double t = environment.Now();
  return std::visit(
      Overloaded{
          [](const Constant& c) { return c.value; },
          [t](const Ramp& r) {
            double done = r.seconds > 0 ? std::clamp(t / r.seconds, 0.0, 1.0) : 1.0;
            return r.from + (r.to - r.from) * done;
          },
          [t](const Sine& s) {
            return s.period > 0 ? s.mean + s.amplitude * std::sin(2 * std::numbers::pi * t / s.period)
                                : s.mean;
          },
          [this, &environment](const RandomWalk& w) {
            walked_ = std::clamp(walked_ + w.step * (2 * environment.Random() - 1), w.low, w.high);
            return walked_;
          },
      },
      shape_);
}

}  // namespace fw
