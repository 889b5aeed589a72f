/*
 * Pairs a form section and a component key with the built-in Russian text for the log viewer, its
 * filter dialog and the archive browser. The named constants in logtext let window code refer to
 * one text directly, while kLogWindowTexts lists the same entries flat, so they can be handled as
 * one table. The section is part of an entry's identity: "Caption" occurs under both
 * TLogFilterForm and TLogArcForm with different texts. Everything here is a compile-time constant,
 * so no initialisation order has to be kept.
 */
#pragma once
// Texts of the log viewer, its filter dialog and the archive browser that the language files translate.

#include <array>

#include "station/TextRegistry.h"

namespace fw {

namespace logtext {
inline constexpr TextDefault FileItem{"TLogObjForm", "FileItem.Caption", "Файл"};
inline constexpr TextDefault OpenItem{"TLogObjForm", "OpenItem.Caption", "Открыть "};
inline constexpr TextDefault SaveAsItem{"TLogObjForm", "SaveAsItem.Caption", "Сохранить как..."};
inline constexpr TextDefault CurrentItem{"TLogObjForm", "CurrentItem.Caption", "Текущий"};
inline constexpr TextDefault ExportItem{"TLogObjForm", "ExportItem.Caption", "Экспорт:"};
// In the order of the export menu: etHTML, etTxt, etCSV, etXLS, etDOC.
inline constexpr std::array<TextDefault, 5> ExportForms{{
    {"TLogObjForm", "ExportHTML.Caption", "Web-страницу"},
    {"TLogObjForm", "ExportTxt.Caption", "Текст"},
    {"TLogObjForm", "ExportCSV.Caption", "Текст с разделителями"},
    {"TLogObjForm", "ExportXLS.Caption", "Microsoft Excel"},
    {"TLogObjForm", "ExportDOC.Caption", "Microsoft Word"},
}};
inline constexpr TextDefault ClearItem{"TLogObjForm", "ClearItem.Caption", "Очистить"};
inline constexpr TextDefault ArcItem{"TLogObjForm", "ArcItem.Caption", "Лог-архивы"};
inline constexpr TextDefault HelpItem{"TLogObjForm", "HelpItem.Caption", "?"};
// The text alternates a caption and its mask, separated by "|", with ";" between masks of one
// pair; this one holds four pairs. A translation may change the captions but has to keep the masks
// and the number of separators, or captions and masks shift against each other. The mask *.a* also
// takes in the .afw files that SaveAsFilter offers.
inline constexpr TextDefault OpenFilter{
    "TLogObjForm", "OpenDlg.Filter",
    "Все поддерживаемые форматы|*.a*;*.log|Лог-файлы|*.log|Лог-архивы|*.a*|Все файлы|*.*"};
inline constexpr TextDefault SaveAsFilter{"TLogObjForm", "SaveAsDlg.Filter",
                                          "Лог-файлы|*.log|Лог-архивы|*.afw"};

inline constexpr TextDefault FilterCaption{"TLogFilterForm", "Caption", "Настройки фильтра лог-файла"};
inline constexpr TextDefault IgnoreErrors{"TLogFilterForm", "ErrorsBox.Caption", "Игнорировать ошибки"};
inline constexpr TextDefault HighAlarm{"TLogFilterForm", "MaxAlarmBox.Caption", "Макс.тревога"};
inline constexpr TextDefault LowAlarm{"TLogFilterForm", "MinAlarmBox.Caption", "Мин.тревога"};
inline constexpr TextDefault DateGroup{"TLogFilterForm", "DateGroup.Caption", "Дата"};
inline constexpr TextDefault TimeGroup{"TLogFilterForm", "TimeGroup.Caption", "Время"};
inline constexpr TextDefault NameGroup{"TLogFilterForm", "NameGroup.Caption", "Имя датчика"};
inline constexpr TextDefault FilterOk{"TLogFilterForm", "OkBtn.Caption", "OK"};
inline constexpr TextDefault FilterCancel{"TLogFilterForm", "CancelBtn.Caption", "Отмена"};

inline constexpr TextDefault ArcCaption{"TLogArcForm", "Caption", "Лог-архивы"};
// The number in each key equals the element's index, so ArcRows[4] is "ArcInfo.Row4", the creation
// date. Inserting a row in the middle means renumbering the keys after it, which also changes what
// existing translations refer to.
inline constexpr std::array<TextDefault, 6> ArcRows{{
    {"TLogArcForm", "ArcInfo.Row0", "Размер архива (Кб)"},
    {"TLogArcForm", "ArcInfo.Row1", "Размер исх.файла (Кб)"},
    {"TLogArcForm", "ArcInfo.Row2", "Метод сжатия"},
    {"TLogArcForm", "ArcInfo.Row3", "Степень сжатия"},
    {"TLogArcForm", "ArcInfo.Row4", "Дата создания"},
    {"TLogArcForm", "ArcInfo.Row5", "Кол-во записей"},
}};
// The %s stands for the folder, so a translation has to keep it.
inline constexpr TextDefault ArcFolderMissing{"TLogArcForm", "FolderMissing",
                                              "Папка лог-архивов еще не создана: %s"};
// %d takes the number of selected files. This question and ArcEraseQuestion are separate entries
// because one deletion goes to the recycle bin and the other is final; a translation must keep
// that difference clear.
inline constexpr TextDefault ArcTrashQuestion{"TLogArcForm", "TrashQuestion",
                                              "Переместить выбранные файлы (%d) в корзину?"};
inline constexpr TextDefault ArcEraseQuestion{"TLogArcForm", "EraseQuestion",
                                              "Удалить выбранные файлы (%d) безвозвратно?"};
inline constexpr TextDefault ArcDeleteError{"TLogArcForm", "DeleteError", "Не удалось удалить файл %s"};
}  // namespace logtext

// A new constant above has to be added here by hand: std::to_array takes its size from the list,
// so a forgotten entry compiles without complaint. The two arrays are spelled out element by
// element because the list is flat; a sixth export form or a seventh archive row needs its own
// line here too.
inline constexpr auto kLogWindowTexts = std::to_array<TextDefault>({
    logtext::FileItem,         logtext::OpenItem,         logtext::SaveAsItem,     logtext::CurrentItem,
    logtext::ExportItem,       logtext::ExportForms[0],   logtext::ExportForms[1], logtext::ExportForms[2],
    logtext::ExportForms[3],   logtext::ExportForms[4],   logtext::ClearItem,      logtext::ArcItem,
    logtext::HelpItem,         logtext::OpenFilter,       logtext::SaveAsFilter,   logtext::FilterCaption,
    logtext::IgnoreErrors,     logtext::HighAlarm,        logtext::LowAlarm,       logtext::DateGroup,
    logtext::TimeGroup,        logtext::NameGroup,        logtext::FilterOk,       logtext::FilterCancel,
    logtext::ArcCaption,       logtext::ArcRows[0],       logtext::ArcRows[1],     logtext::ArcRows[2],
    logtext::ArcRows[3],       logtext::ArcRows[4],       logtext::ArcRows[5],     logtext::ArcFolderMissing,
    logtext::ArcTrashQuestion, logtext::ArcEraseQuestion, logtext::ArcDeleteError,
});

}  // namespace fw
