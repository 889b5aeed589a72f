#pragma once
// Texts of the sensor manager (section "TManagerForm"): the captions its window translates by component
// name, and the texts its code composes beyond the message catalogue.

#include <array>

#include "station/TextRegistry.h"

namespace fw {

inline constexpr auto kManagerFormTexts = std::to_array<TextDefault>({
    {"TManagerForm", "Caption", "Менеджер датчиков"},
    {"TManagerForm", "SensLabel.Caption", "Датчики"},
    {"TManagerForm", "OptLabel.Caption", "Настройки"},
    {"TManagerForm", "RenameObject.Caption", "Переименовать "},
    {"TManagerForm", "DeleteObject.Caption", "Удалить "},
    {"TManagerForm", "ClearAll.Caption", "Очистить список"},
    {"TManagerForm", "ClearAllBtn.Caption", "Очистить"},
    {"TManagerForm", "SearchObject.Caption", "Поиск датчиков"},
    {"TManagerForm", "AddPort.Caption", "Добавить порт"},
    {"TManagerForm", "MainTab.Caption", "Основные"},
    {"TManagerForm", "AlarmTab.Caption", "Тревога"},
    {"TManagerForm", "SensorOn.Caption", "Датчик включен"},
    {"TManagerForm", "SerialLabel.Caption", "Серийный номер"},
    {"TManagerForm", "UserBytesLabel.Caption", "Байты пользователя:"},
    {"TManagerForm", "LogOn.Caption", "Сохранять в лог-файле"},
    {"TManagerForm", "SoundOn.Caption", "Звук"},
    {"TManagerForm", "CorrectionLabel.Caption", "Коррекция:"},
    {"TManagerForm", "SignalOn.Caption", "Вкл."},
    {"TManagerForm", "MaxGroup.Caption", "Максимальная"},
    {"TManagerForm", "MinGroup.Caption", "Минимальная"},
    {"TManagerForm", "MaxDeviceLabel.Caption", "Исп.устройство:"},
    {"TManagerForm", "MinDeviceLabel.Caption", "Исп.устройство:"},
    {"TManagerForm", "MaxTypeLabel.Caption", "Тип:"},
    {"TManagerForm", "MinTypeLabel.Caption", "Тип:"},
    {"TManagerForm", "MaxBitLabel.Caption", "Бит:"},
    {"TManagerForm", "MinBitLabel.Caption", "Бит:"},
    {"TManagerForm", "SerialSwLabel.Caption", "Серийный номер"},
    {"TManagerForm", "LevelLabel.Caption", "Level"},
    {"TManagerForm", "AdrLabel.Caption", "Адрес порта:                    (Hex)"},
    {"TManagerForm", "ValueGroup.Caption", "Значение"},
    {"TManagerForm", "BitsLabel.Caption", "Биты:"},
    {"TManagerForm", "HexLabel.Caption", "(Hex)"},
    {"TManagerForm", "InvertValue.Caption", "Инверсия"},
    {"TManagerForm", "OkBtn.Caption", "OK"},
    {"TManagerForm", "ApplyBtn.Caption", "Применить"},
    {"TManagerForm", "HelpBtn.Caption", "Помощь"},
});

// A user port may not take address 0 or 1: its bits would read as the action codes "none" and "switch".
inline constexpr TextDefault kManagerReservedAddress{"TManagerForm", "ReservedAddress",
                                                     "Адрес $%s зарезервирован, выберите другой"};
// The search's progress: thermometers and switches found so far.
inline constexpr TextDefault kManagerSearchProgress{"TManagerForm", "SearchProgress",
                                                    "Поиск...\r\nТемператур - %d, эл.ключей - %d"};
inline constexpr TextDefault kManagerCancelSearch{"TManagerForm", "CancelSearch", "Прервать"};

// Asked before a change that loses what the operator set up.
inline constexpr TextDefault kManagerDeleteQuestion{"TManagerForm", "DeleteQuestion",
                                                    "Удалить \"%s\" из списка?"};
inline constexpr TextDefault kManagerClearQuestion{"TManagerForm", "ClearQuestion",
                                                   "Очистить все списки? Имена, параметры и связи тревоги "
                                                   "всех датчиков, эл.ключей и портов будут потеряны."};
// The output, the thermometer that has it now, the one that would take it.
inline constexpr TextDefault kManagerTakeOutputQuestion{
    "TManagerForm", "TakeOutputQuestion",
    "Выход \"%s\" подаёт тревогу датчика \"%s\". Передать его датчику \"%s\"?"};

// Beside limit fields that stay disabled.
inline constexpr TextDefault kManagerLimitsUnread{
    "TManagerForm", "LimitsUnread",
    "Пределы не прочитаны: датчик не ответил или ответил с ошибкой. Они появятся после удачного чтения."};

inline constexpr auto kManagerOwnTexts = std::to_array<TextDefault>(
    {kManagerReservedAddress, kManagerSearchProgress, kManagerCancelSearch, kManagerDeleteQuestion,
     kManagerClearQuestion, kManagerTakeOutputQuestion, kManagerLimitsUnread});

// Not looked up: the journal text of applied thermometer settings.
inline constexpr const char* kSensorParamsChanged = "Изменены параметры датчика";

}  // namespace fw
