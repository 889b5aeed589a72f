/*
 * Holds the default texts of four windows as constant tables, one table or more per window, each
 * entry giving section, key and Russian text. The main window's texts come from three sources
 * under the one section "TMainForm": kMainFormTexts, the column headers and ActionTexts. The first
 * two are fixed at compile time, whereas ActionTexts composes its keys from the action table on
 * its first call and returns a view of static storage, so the span stays usable afterwards.
 */
#pragma once
// Texts of the main window, the journal window, the thermometer window and the about box that the
// language files translate: "Path.Caption" names a menu, an item or a control by its component names,
// "Path.Hint" its hint. The action captions and hints come from the action table (ActionTexts).

#include <array>
#include <span>

#include "station/TextRegistry.h"

namespace fw {

// Equal captions such as "Инвертировать" stand under separate keys, so each menu can be worded on
// its own in a translation. ActionTexts adds "<action>.Caption" and "<action>.Hint" to the same
// section; an entry here with the name of a station action would give one key two defaults. The
// status bar hints are keyed by panel number, and panel 4 has no entry.
inline constexpr auto kMainFormTexts = std::to_array<TextDefault>({
    {"TMainForm", "FileItem.Caption", "Файл"},
    {"TMainForm", "ControlItem.Caption", "Управление"},
    {"TMainForm", "ParamItem.Caption", "Параметры"},
    {"TMainForm", "SensOpt.Caption", "Датчики"},
    {"TMainForm", "SensOnAll.Caption", "Вкл. все"},
    {"TMainForm", "SensOffAll.Caption", "Выкл.все"},
    {"TMainForm", "SensInvert.Caption", "Инвертировать"},
    {"TMainForm", "AlarmOpt.Caption", "Тревога"},
    {"TMainForm", "AlarmOnAll.Caption", "Вкл.все"},
    {"TMainForm", "AlarmOffAll.Caption", "Выкл.все"},
    {"TMainForm", "AlarmInvert.Caption", "Инвертировать"},
    {"TMainForm", "LogOnAll.Caption", "Вкл.все"},
    {"TMainForm", "LogOffAll.Caption", "Выкл.все"},
    {"TMainForm", "LogInvert.Caption", "Инвертировать"},
    {"TMainForm", "SoundOpt.Caption", "Звук"},
    {"TMainForm", "SoundOnAll.Caption", "Вкл.все"},
    {"TMainForm", "SoundOffAll.Caption", "Выкл.все"},
    {"TMainForm", "SoundInvert.Caption", "Инвертировать"},
    {"TMainForm", "ViewItem.Caption", "Вид"},
    {"TMainForm", "TableItem.Caption", "Таблица"},
    {"TMainForm", "StatusItem.Caption", "Строка состояния"},
    {"TMainForm", "ChartItem.Caption", "График"},
    {"TMainForm", "ToolbarItem.Caption", "Панель инструментов"},
    {"TMainForm", "LangItem.Caption", "Язык"},
    {"TMainForm", "HelpItem.Caption", "Справка"},
    {"TMainForm", "AboutAction.Caption", "О программе"},
    {"TMainForm", "ChartBtn.Hint", "График"},
    {"TMainForm", "ShowThermo.Caption", "Термометр"},
    {"TMainForm", "ShowSensStatus.Caption", "Строка состояния"},
    {"TMainForm", "StBar.Panel0.Hint", "Индикатор активности"},
    {"TMainForm", "StBar.Panel1.Hint", "Тип адаптера MicroLAN"},
    {"TMainForm", "StBar.Panel2.Hint", "Коммуникационный порт"},
    {"TMainForm", "StBar.Panel3.Hint", "Количество датчиков в базе"},
    {"TMainForm", "StBar.Panel5.Hint", "Время преобразования"},
});

// The sensor table's column headers, column by column.
inline constexpr auto kObjLstHeaderTexts = std::to_array<TextDefault>({
    {"TMainForm", "ObjLst1.Header0", "Состояние"},
    {"TMainForm", "ObjLst1.Header1", "Датчик"},
    {"TMainForm", "ObjLst1.Header2", "Серийный номер"},
    {"TMainForm", "ObjLst1.Header3", "Температура"},
    {"TMainForm", "ObjLst1.Header4", "Макс."},
    {"TMainForm", "ObjLst1.Header5", "Мин."},
    {"TMainForm", "ObjLst1.Header6", "Параметры"},
    {"TMainForm", "ObjLst1.Header7", "График"},
});

// The column number is part of the key, so reordering the journal's columns means moving the texts
// between keys, not just moving the lines.
inline constexpr auto kEventFormTexts = std::to_array<TextDefault>({
    {"TEventForm", "Caption", "События"},
    {"TEventForm", "ClearItem.Caption", "Очистить"},
    {"TEventForm", "EventList.Column0", "Дата"},
    {"TEventForm", "EventList.Column1", "Событие"},
    {"TEventForm", "EventList.Column2", "Дополнительно"},
});

// "OkBtn.Caption" also occurs in other forms' tables; the section "TThermoForm" is what tells the
// entries apart.
inline constexpr auto kThermoFormTexts = std::to_array<TextDefault>({
    {"TThermoForm", "ScaleBox.Caption", "Шкала"},
    {"TThermoForm", "MaxLabel.Caption", "Макс."},
    {"TThermoForm", "MinLabel.Caption", "Мин."},
    {"TThermoForm", "OkBtn.Caption", "OK"},
});

// The version and system labels end in a space, so a value can follow directly. The memory text
// carries %d instead because the unit comes after the number: 512 gives "Доступно памяти: 512 МБ".
// The two licence literals join into one entry without a line break.
inline constexpr auto kAboutBoxTexts = std::to_array<TextDefault>({
    {"TAboutBox", "Caption", "О программе "},
    {"TAboutBox", "Version", "Версия: "},
    {"TAboutBox", "System", "Операционная система: "},
    {"TAboutBox", "Memory", "Доступно памяти: %d МБ"},
    {"TAboutBox", "License",
     "Свободная программа: распространяется на условиях GNU General Public License версии 3 или любой "
     "более поздней версии, БЕЗ КАКИХ-ЛИБО ГАРАНТИЙ."},
});

// "<action>.Caption" and "<action>.Hint" of every station action, with the action table's texts.
std::span<const TextDefault> ActionTexts();

}  // namespace fw
