#include "app/ThermoUnit.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/ImageList.h"
#include "app/ThermometerGauge.h"
#include "base/Format.h"
#include "ui/Notice.h"

namespace fw {
namespace {

// Room a window manager takes beside the title: the window's icon and its close button.
constexpr int kTitleBarButtons = 64;

QString UnitText(TTempFormat unit) {
  return QStringLiteral("°") + QLatin1String(UnitLetter(unit));
}

std::optional<int> FieldNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<QString> ScaleBoundsError(const QString& fieldText, bool maximum, TTempFormat unit,
                                        const TextLookup& lookup) {
  if (const auto number = FieldNumber(fieldText)) {
    const long celsius = std::lround(ToCelsius(unit, *number));
    if (celsius >= kThermoLowest && celsius <= kThermoHighest) return std::nullopt;
  }
  // The maximum's box truncates the ends in the display unit, the minimum's rounds them.
  const auto end = [&](int celsius) -> int64_t {
    const double shown = FromCelsius(unit, celsius);
    return maximum ? static_cast<int64_t>(std::trunc(shown)) : std::llround(shown);
  };
  const std::string label = "t (" + UnitText(unit).toStdString() + ")";
  const Msg message = maximum ? Msg::HighLimitRange : Msg::LowLimitRange;
  const std::string_view fallback = MessageDefault(message).text;
  const std::string pattern = MessageText(lookup, message).toStdString();
  const std::initializer_list<FormatArg> args = {fieldText.toStdString(), label, end(kThermoLowest), label,
                                                 end(kThermoHighest),     label};
  // A translation that does not fit its arguments falls back to the built-in text.
  const auto text = Format(pattern, args);
  return QString::fromStdString(text ? *text : Format(fallback, args).value_or(std::string(fallback)));
}

TThermoForm::TThermoForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      gauge_(new ThermometerGauge(this)),
      maxEdit_(new QLineEdit(this)),
      minEdit_(new QLineEdit(this)),
      okButton_(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName("ThermoForm");
  gauge_->setObjectName("ThermoMeter");
  maxEdit_->setObjectName("MaxTEdit");
  minEdit_->setObjectName("MinTEdit");
  okButton_->setObjectName("OkBtn");
  for (QLineEdit* edit : {maxEdit_, minEdit_})
    edit->setValidator(new QIntValidator(-99999, 99999, edit));

  auto* scale = new QGroupBox(QStringLiteral("Шкала"), this);
  scale->setObjectName("ScaleBox");
  auto* fields = new QFormLayout;
  auto* maxLabel = new QLabel(QStringLiteral("Макс."), scale);
  auto* minLabel = new QLabel(QStringLiteral("Мин."), scale);
  maxLabel->setObjectName("MaxLabel");
  minLabel->setObjectName("MinLabel");
  fields->addRow(maxLabel, maxEdit_);
  fields->addRow(minLabel, minEdit_);
  auto* scaleLayout = new QVBoxLayout(scale);
  scaleLayout->addLayout(fields);
  scaleLayout->addWidget(okButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gauge_, 1);
  layout->addWidget(scale);

  setMinimumWidth(160);
  resize(160, 453);
  ShowWarning = [this](const QString& message) { ShowNotice(this, windowTitle(), message); };
  connect(okButton_, &QPushButton::clicked, this, &TThermoForm::OkBtnClick);
}

void TThermoForm::SetUnit(TTempFormat unit) {
  if (unit == unit_) return;  // the fields may hold what the operator is typing
  unit_ = unit;
  ScaleChange(storedMax_, storedMin_);
}

void TThermoForm::SetStoredScale(int maximum, int minimum) {
  storedMax_ = maximum;
  storedMin_ = minimum;
}

void TThermoForm::TakeScale() {
  if (scaleSource_) {
    const ThermoScale scale = scaleSource_();
    SetStoredScale(scale.Max, scale.Min);
  }
  ScaleChange(storedMax_, storedMin_);
}

void TThermoForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!sensor_) return;
  const QString name = QString::fromStdString(sensor_->name);
  // The name is the title, and title bars often use a bolder font.
  const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  const int named = std::max(fontMetrics().horizontalAdvance(name), title.horizontalAdvance(name));
  resize(std::max(minimumWidth(), named + 50 + kTitleBarButtons), height());
  setWindowTitle(name);
  TakeScale();
}

void TThermoForm::closeEvent(QCloseEvent* event) {
  if (sensor_) emit closedByOperator(QString::fromStdString(sensor_->serial));
  QWidget::closeEvent(event);
}

void TThermoForm::ScaleChange(int maximum, int minimum) {
  if (maximum > kThermoHighest || maximum < kThermoLowest) maximum = kThermoHighest;
  if (minimum > kThermoHighest || minimum < kThermoLowest) minimum = kThermoLowest;
  const int shownMax = static_cast<int>(FromCelsius(unit_, maximum));
  const int shownMin = static_cast<int>(FromCelsius(unit_, minimum));
  maxEdit_->setText(QString::number(shownMax));
  minEdit_->setText(QString::number(shownMin));
  const int step = std::max(1, static_cast<int>(std::lround(std::abs(maximum - minimum) / 10.0)));
  gauge_->SetScale(shownMin, shownMax, step);
}

void TThermoForm::ShowReading(int state, double value) {
  if (!sensor_) return;
  setWindowTitle(QString::fromStdString(sensor_->name));
  if (!sensor_->enabled) {
    gauge_->SetBarColour(Qt::black);
    gauge_->SetCaption(MessageText(lookup_, Msg::Off));
    return;
  }
  gauge_->SetValue(value);
  if (value >= -kReadingOffset) {
    gauge_->SetBarColour(ToCelsius(unit_, value) >= 0 ? Qt::red : Qt::blue);
  } else {
    gauge_->SetBarColour(Qt::black);
    state = atNormal;
  }
  const bool alarm = (sensor_->options & optAlarm) && (state == atHigh || state == atLow);
  gauge_->SetMarker(!alarm            ? ThermometerGauge::kTriangleMarker
                    : state == atHigh ? thermo::AboveHigh
                                      : thermo::BelowLow);
  gauge_->SetCaption(QString::fromStdString(FormatTemperature(unit_, 3, value)));
}

bool TThermoForm::EditCorrect(QLineEdit* edit, bool maximum) {
  if (!edit->isEnabled()) return true;
  const auto error = ScaleBoundsError(edit->text(), maximum, unit_, lookup_);
  if (!error) return true;
  ShowWarning(*error);
  edit->setFocus();
  edit->selectAll();
  return false;
}

bool TThermoForm::MaxTEditCorrect() {
  return EditCorrect(maxEdit_, true);
}

bool TThermoForm::MinTEditCorrect() {
  return EditCorrect(minEdit_, false);
}

int TThermoForm::FieldCelsius(QLineEdit* edit) const {
  return static_cast<int>(std::lround(ToCelsius(unit_, FieldNumber(edit->text()).value_or(0))));
}

void TThermoForm::OkBtnClick() {
  if (!MaxTEditCorrect() || !MinTEditCorrect()) return;
  const int maximum = FieldCelsius(maxEdit_), minimum = FieldCelsius(minEdit_);
  ScaleChange(maximum, minimum);
  SetStoredScale(maximum, minimum);
  emit scaleStored(maximum, minimum);
}

}  // namespace fw
