/*
 * Supplies the built-in wording of a dialog, mostly Russian, as compile-time tables whose rows are
 * a section, a key and a text. Every row has the section TOptionForm, so the key alone tells them
 * apart. The fixed captions and hints form one table, the colour names a second, and the texts
 * with constants of their own are gathered in a third. Nothing here runs or registers itself: a
 * source that includes the header has to hand on the three arrays. They are inline, so all
 * including sources share one definition of each.
 */
#pragma once
// Texts of the options dialog (TOptionForm) that the language files translate: "Path.Caption" and
// "Path.Hint" name a control by its component names; the other keys are texts the dialog composes.
// The cancel button's caption is one of the shared window texts (WindowTexts.h).

#include <array>

#include "station/TextRegistry.h"

namespace fw {

// The key joins three things: this row, the control it names and the line in a language file.
// Changing a key on one side only parts the control from its text or from its translations. A
// control inside another is reached by a dotted path, as in ChartList.IncludeBtn.Hint, and the
// choices of a group count from 0, so TempFormatGroup.Item1.Caption is the second choice,
// "Фаренгейту". Controls with equal texts, such as PBtn1 to PBtn3, still have a row each, because
// each has its own key. The array length follows from the rows, so adding one needs no count
// changed.
inline constexpr auto kOptionFormTexts = std::to_array<TextDefault>({
    {"TOptionForm", "Caption", "Настройка"},
    {"TOptionForm", "GeneralSheet.Caption", "Основные"},
    {"TOptionForm", "LogSheet.Caption", "Лог"},
    {"TOptionForm", "ChartSheet.Caption", "График"},
    {"TOptionForm", "SoundSheet.Caption", "Звуки"},
    {"TOptionForm", "ColorSheet.Caption", "Цвет"},
    {"TOptionForm", "PNumLabel.Caption", "Коммуникационный порт:"},
    {"TOptionForm", "PTypeLabel.Caption", "Тип адаптера MicroLan:"},
    {"TOptionForm", "IntervalTLabel.Caption", "Интервал опроса (сек.):"},
    {"TOptionForm", "TConvLabel.Caption", "Время преобразования (µS):"},
    {"TOptionForm", "OverDriveChk.Caption", "Быстрый опрос"},
    {"TOptionForm", "HRChk.Caption", "Высокое разрешение"},
    {"TOptionForm", "StartupWinChk.Caption", "Запускать вместе с Windows"},
    // What the autostart does on this system; only the language files say it.
    {"TOptionForm", "StartupWinChk.Hint", ""},
    {"TOptionForm", "StartupStartChk.Caption", "Включить наблюдение при запуске"},
    {"TOptionForm", "StartupMinChk.Caption", "Минимизировать программу при запуске"},
    {"TOptionForm", "MinToCloseChk.Caption", "Закрывать в трей"},
    {"TOptionForm", "TempFormatGroup.Caption", "Температура по:"},
    {"TOptionForm", "TempFormatGroup.Item0.Caption", "Цельсию"},
    {"TOptionForm", "TempFormatGroup.Item1.Caption", "Фаренгейту"},
    {"TOptionForm", "TempFormatGroup.Item2.Caption", "Кельвину"},
    {"TOptionForm", "PortsBox.Caption", "Устройства портов"},
    {"TOptionForm", "SaveLogChk.Caption", "Записывать лог"},
    {"TOptionForm", "MaxSizeChk1.Caption", "Ограничить размер файла (Кб):"},
    {"TOptionForm", "NoWriteErr.Caption", "Незаписывать ошибки датчиков"},
    {"TOptionForm", "AlwaysRb.Caption", "Записывать при каждом опросе датчиков"},
    {"TOptionForm", "ChangeRb.Caption", "Записывать только при изменениях"},
    {"TOptionForm", "ArchiveChk.Caption", "Архивация"},
    {"TOptionForm", "CLGroup.Caption", "Метод сжатия"},
    {"TOptionForm", "CLGroup.Item0.Caption", "Быстрый"},
    {"TOptionForm", "CLGroup.Item1.Caption", "Без сжатия"},
    {"TOptionForm", "CLGroup.Item2.Caption", "Средний"},
    {"TOptionForm", "CLGroup.Item3.Caption", "Максимальный"},
    {"TOptionForm", "NewNameGroup.Caption", "Новое имя файла"},
    {"TOptionForm", "NewNameGroup.Item0.Caption", "Не использовать"},
    {"TOptionForm", "NewNameGroup.Item1.Caption", "Каждый день"},
    {"TOptionForm", "NewNameGroup.Item2.Caption", "Каждую неделю"},
    {"TOptionForm", "NewNameGroup.Item3.Caption", "Каждый месяц"},
    {"TOptionForm", "NewNameGroup.Item4.Caption", "Каждый год"},
    {"TOptionForm", "VertGridChk.Caption", "Вертикальная  сетка"},
    {"TOptionForm", "HorGridChk.Caption", "Горизонтальная сетка"},
    {"TOptionForm", "LegendChk.Caption", "Легенда"},
    {"TOptionForm", "AutoChk.Caption", "Автомасштабирование"},
    {"TOptionForm", "MaxLeftLabel.Caption", "Верхняя отметка:"},
    {"TOptionForm", "MinLeftLabel.Caption", "Нижняя отметка:"},
    {"TOptionForm", "TicksLabel.Caption", "Количество делений:"},
    {"TOptionForm", "MinorTicksLabel.Caption", "Интервалы между делениями:"},
    {"TOptionForm", "ChartList.SrcLabel.Caption", "Датчики"},
    {"TOptionForm", "ChartList.DstLabel.Caption", "График"},
    {"TOptionForm", "ChartList.IncludeBtn.Hint", "Добавить на график"},
    {"TOptionForm", "ChartList.IncAllBtn.Hint", "Добавить все"},
    {"TOptionForm", "ChartList.ExcludeBtn.Hint", "Убрать с графика"},
    {"TOptionForm", "ChartList.ExAllBtn.Hint", "Убрать все"},
    {"TOptionForm", "SndEnabled.Caption", "Разрешить звуки"},
    {"TOptionForm", "ErrorSndLabel.Caption", "Ошибка"},
    {"TOptionForm", "AlarmHSndLabel.Caption", "Тревога (макс.)"},
    {"TOptionForm", "AlarmLSndLabel.Caption", "Тревога (мин.)"},
    {"TOptionForm", "PBtn1.Hint", "Воспроизведение"},
    {"TOptionForm", "PBtn2.Hint", "Воспроизведение"},
    {"TOptionForm", "PBtn3.Hint", "Воспроизведение"},
    {"TOptionForm", "SpeedButton1.Hint", "Остановить"},
    {"TOptionForm", "SpeedButton2.Hint", "Остановить"},
    {"TOptionForm", "SpeedButton3.Hint", "Остановить"},
    {"TOptionForm", "BrowseBtn1.Hint", "Выбрать файл"},
    {"TOptionForm", "BrowseBtn2.Hint", "Выбрать файл"},
    {"TOptionForm", "BrowseBtn3.Hint", "Выбрать файл"},
    {"TOptionForm", "SndLoop.Caption", "Непрерывное воспроизведение"},
    {"TOptionForm", "SndSpeaker.Caption", "Системный динамик"},
    {"TOptionForm", "SndTakt.Caption", "Такт"},
    {"TOptionForm", "ChartGroup.Caption", "График"},
    {"TOptionForm", "ChartColor.Item0.Caption", "Фон"},
    {"TOptionForm", "ChartColor.Item1.Caption", "Надписи"},
    {"TOptionForm", "ChartColor.Item2.Caption", "Сетка"},
    {"TOptionForm", "TableGroup.Caption", "Таблица"},
    {"TOptionForm", "TableColor.Item0.Caption", "Фон"},
    {"TOptionForm", "TableColor.Item1.Caption", "Шрифт"},
    {"TOptionForm", "TableColor.Item2.Caption", "Колонки"},
    {"TOptionForm", "TableColor.Item3.Caption", "Шрифт колонок"},
    {"TOptionForm", "StatusGroup.Caption", "Строка состояния"},
    {"TOptionForm", "StatusColor.Item0.Caption", "Фон"},
    {"TOptionForm", "StatusColor.Item1.Caption", "Шрифт"},
    {"TOptionForm", "StatusColor.Item2.Caption", "Индикатор прогресса"},
    {"TOptionForm", "Panel1.OkBtn.Caption", "OK"},
    {"TOptionForm", "Panel1.HelpBtn.Caption", "Помощь"},
});

// Texts the dialog composes.
inline constexpr TextDefault kOptionSoundFilter{"TOptionForm", "SoundDlg.Filter", "Sound File|*.wav"};
// The %s is a place for one argument: with ttyUSB0 filled in, the text reads "ttyUSB0 (нет
// устройства)". A translation has to keep the %s, or the name is lost from the text.
inline constexpr TextDefault kOptionDeviceMissing{"TOptionForm", "DeviceMissing", "%s (нет устройства)"};
// Neither this text nor the next holds a %s, so each is complete as it stands and its translation
// needs no placeholder.
inline constexpr TextDefault kOptionSimulatorDevice{"TOptionForm", "SimulatorDevice", "Имитатор сети"};
inline constexpr TextDefault kOptionNoDevice{"TOptionForm", "NoDevice", "(не задано)"};
// The hint of the DS1410E in the adapter choice: the session gives -201 for it.
inline constexpr TextDefault kOptionNoLinuxDriver{
    "TOptionForm", "NoLinuxDriver",
    "Для адаптера DS1410E (параллельный порт) в Linux нет драйвера: используйте DS9097U, DS9097E или DS1490"};
// The key is spelt CustomColor, like the ColorName keys below, although the constant says Colour;
// a language file has to match the key. It is kept out of the colour names because those are
// matched to the standard colours by position, and an extra row there would break the pairing.
inline constexpr TextDefault kOptionCustomColour{"TOptionForm", "CustomColor", "Другой..."};
// The names of the standard colours, in the order of kStandardColours (ColourChoices.h).
inline constexpr auto kOptionColourNames = std::to_array<TextDefault>({
    {"TOptionForm", "ColorName0", "Чёрный"},
    {"TOptionForm", "ColorName1", "Тёмно-красный"},
    {"TOptionForm", "ColorName2", "Зелёный"},
    {"TOptionForm", "ColorName3", "Оливковый"},
    {"TOptionForm", "ColorName4", "Тёмно-синий"},
    {"TOptionForm", "ColorName5", "Фиолетовый"},
    {"TOptionForm", "ColorName6", "Сине-зелёный"},
    {"TOptionForm", "ColorName7", "Серый"},
    {"TOptionForm", "ColorName8", "Серебристый"},
    {"TOptionForm", "ColorName9", "Красный"},
    {"TOptionForm", "ColorName10", "Лайм"},
    {"TOptionForm", "ColorName11", "Жёлтый"},
    {"TOptionForm", "ColorName12", "Синий"},
    {"TOptionForm", "ColorName13", "Фуксия"},
    {"TOptionForm", "ColorName14", "Голубой"},
    {"TOptionForm", "ColorName15", "Белый"},
});
// Copies of the single constants above, so that they can be handled as a table like the other two.
// A new constant has to be added here as well: code that names it would compile without that, but
// code that walks the tables would not meet it. The colour names are not included, being an array
// already, so this table does not cover everything below the captions. The constants must be
// declared before this point, and since all are constexpr the copies are made at compile time,
// with no dependence on start-up order.
inline constexpr auto kOptionComposedTexts = std::to_array<TextDefault>({
    kOptionSoundFilter,
    kOptionDeviceMissing,
    kOptionSimulatorDevice,
    kOptionNoDevice,
    kOptionNoLinuxDriver,
    kOptionCustomColour,
});

}  // namespace fw
