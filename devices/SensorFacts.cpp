#include "devices/SensorFacts.h"

namespace fw {

SensorFacts FactsOf(const TDS1820& bank, int i) {
  const TSensorInfo* record = bank.Items(i);
  if (!record) return {};
  const auto [high, low] = bank.GetLimits(i);
  return {record->Name,
          record->SerialText,
          record->Enabled,
          record->Correction,
          record->Params[prm::Options],
          record->Params[prm::MaxAction],
          record->Params[prm::MinAction],
          record->Params[prm::ViewFlags],
          record->Params[prm::SeriesIndex] == kSeriesPending,
          thermo_words::At(record->Data, kDataStatus),
          high,
          low};
}

std::vector<SensorFacts> FactsOfAll(const TDS1820& bank) {
  std::vector<SensorFacts> facts;
  facts.reserve(static_cast<size_t>(bank.Count()));
  for (int i = 0; i < bank.Count(); ++i)
    facts.push_back(FactsOf(bank, i));
  return facts;
}

}  // namespace fw
