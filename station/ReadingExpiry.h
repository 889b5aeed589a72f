#pragma once
// How long a cycle's readings count as current for those the station shares them with (an MQTT broker's
// subscribers, OWFS clients): past it they are shown unavailable rather than as the latest.

namespace fw {

class TDS1820;

// Three cycles of the bank as set, in seconds, and never less than half a minute, so that a slow cycle
// does not make readings flicker.
int ExpireAfter(double interval, const TDS1820& sensors);

}  // namespace fw
