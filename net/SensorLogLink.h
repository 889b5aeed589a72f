#pragma once
// The measurement log as the session and the thermometer bank reach it. The log layer's TDSLog is one;
// the network layer knows it only through this face.

#include <cstdint>

namespace fw {

class TSensorInfo;

class SensorLogLink {
 public:
  virtual ~SensorLogLink() = default;
  // Told by the session: its driver handle while active, -1 otherwise. The log does not use it.
  virtual void SetSession_Handle(int32_t handle) = 0;
  virtual bool GetOpen() const = 0;
  // While true, the thermometer bank does not append readings whose status is an error.
  virtual bool GetNoWriteError() const = 0;
  // Appends one record for the sensor's current Data.
  virtual void WriteSensor(TSensorInfo* record) = 0;
};

}  // namespace fw
