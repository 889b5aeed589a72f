#pragma once
// Window texts that the program's own code looks up (beyond the captions a window translates by walking
// its controls).

#include <array>

#include "station/TextRegistry.h"

namespace fw {

inline constexpr TextDefault kManagerTempText{"TManagerForm", "TempText", "Температуры"};
inline constexpr TextDefault kManagerSwitchText{"TManagerForm", "SwitchText", "Эл.ключи"};
inline constexpr TextDefault kManagerPortText{"TManagerForm", "PortText", "Порты"};
inline constexpr TextDefault kMainLogOptCaption{"TMainForm", "LogOpt.Caption", "Лог-файл"};
inline constexpr TextDefault kLogObjCaption{"TLogObjForm", "Caption", "Лог-файл"};
inline constexpr TextDefault kLogObjFilterItem{"TLogObjForm", "FilterItem.Caption", "Фильтр"};
inline constexpr std::array<TextDefault, 5> kLogObjSaveFilters{{
    {"TLogObjForm", "SaveDlg.Filter1", "Web-страница (*.html)|*.html"},
    {"TLogObjForm", "SaveDlg.Filter2", "Текст (*.txt)|*.txt"},
    {"TLogObjForm", "SaveDlg.Filter3", "Текст с разделителями(*.csv)|*.csv"},
    {"TLogObjForm", "SaveDlg.Filter4", "Microsoft Excel (*.xlsx)|*.xlsx"},
    {"TLogObjForm", "SaveDlg.Filter5", "Microsoft Word (*.docx)|*.docx"},
}};
inline constexpr TextDefault kLogObjExportStr{"TLogObjForm", "ExportStr", "Сохранение файла %s"};
inline constexpr TextDefault kLogObjExportComplete{"TLogObjForm", "ExportComplete", "Файл %s сохранен"};
inline constexpr TextDefault kLogObjExportError{"TLogObjForm", "ExportError",
                                                "Ошибка при сохранении файла %s"};
inline constexpr TextDefault kOptionCancelCaption{"TOptionForm", "Panel1.CancelBtn.Caption", "Отменить"};
// Compression level names ("Method" and the level 0..3): only the language files hold them.
inline constexpr std::array<TextDefault, 4> kLogArcMethods{{
    {"TLogArcForm", "Method0", ""},
    {"TLogArcForm", "Method1", ""},
    {"TLogArcForm", "Method2", ""},
    {"TLogArcForm", "Method3", ""},
}};

inline constexpr auto kWindowTexts = std::to_array<TextDefault>({
    kManagerTempText,      kManagerSwitchText,    kManagerPortText,      kMainLogOptCaption,
    kLogObjCaption,        kLogObjFilterItem,     kLogObjSaveFilters[0], kLogObjSaveFilters[1],
    kLogObjSaveFilters[2], kLogObjSaveFilters[3], kLogObjSaveFilters[4], kLogObjExportStr,
    kLogObjExportComplete, kLogObjExportError,    kOptionCancelCaption,  kLogArcMethods[0],
    kLogArcMethods[1],     kLogArcMethods[2],     kLogArcMethods[3],
});

}  // namespace fw
