#include "app/core/Messages.h"

#include "app/core/Languages.h"

namespace fw {

const std::array<TextDefault, kMessageCount> kMessages{{
    {"Messages", "Mes1", "Наблюдение-%d датчиков"},
    {"Messages", "Mes2", "Ошибка датчика или сети"},
    {"Messages", "Mes3", "Тревога макс."},
    {"Messages", "Mes4", "Тревога мин."},
    {"Messages", "Mes5", "Датчик"},
    {"Messages", "Mes6", "Запуск программы"},
    {"Messages", "Mes7", "Завершение программы"},
    {"Messages", "Mes8", "Инициализация сети MicroLan"},
    {"Messages", "Mes9", "Ошибка инициализации сети"},
    {"Messages", "Mes10", "Повторить?"},
    {"Messages", "Mes11", "Датчики отсутствуют!"},
    {"Messages", "Mes12", "Системное время"},
    {"Messages", "Mes13", "Индикатор чтения датчиков"},
    {"Messages", "Mes14", "Датчиков %d"},
    {"Messages", "Mes15", "Драйвер %s Порт %s  Датчиков-%d"},
    {"Messages", "Mes16", "Драйвер %s Порт %s  Датчики неопределены"},
    {"Messages", "Mes17", "Настройки изменены"},
    {"Messages", "Mes18", "Тип адаптера:%s Порт:%s Кол-во датчиков:%d Время опроса:%2.2f"},
    {"Messages", "Mes19", "Наблюдение остановлено"},
    {"Messages", "Mes20", "Пауза в наблюдении"},
    {"Messages", "Mes21", "График сохранен"},
    {"Messages", "Mes22", "Выкл."},
    {"Messages", "Mes23", "Макс.t %s Мин.t %s Сред.t %s"},
    {"Messages", "Mes24", "По Фаренгейту"},
    {"Messages", "Mes25", "По Кельвину"},
    {"Messages", "Mes26", "По Цельсию"},
    {"Messages", "Mes27", "Температура на "},
    {"Messages", "Mes28", "График"},
    {"Messages", "Mes29", "Температура"},
    {"Messages", "Mes30", "Максимальное количество\r\nдатчиков на графике \r\nне более 15"},
    {"Messages", "Mes31", "Время преобразования %s(µS) выходит из диапазона %d-%d(µS)"},
    {"Messages", "Mes32", "Время интервала опроса %s(сек.) выходит из диапазона %2.2f-%2.2f(сек.)"},
    {"Messages", "Mes33", "Макс. размер лог-файла от %dКб и более"},
    {"Messages", "Mes34", "Добавлено датчиков"},
    {"Messages", "Mes35", "Добавлено эл.ключей"},
    {"Messages", "Mes36", "Найдено датчиков"},
    {"Messages", "Mes37", "Температуры - %d\r\n\tЭл.ключей - %d"},
    {"Messages", "Mes38", "Удален датчик"},
    {"Messages", "Mes39", "Удален эл.ключ"},
    {"Messages", "Mes40", "Удален порт"},
    {"Messages", "Mes41", "Датчик с именем"},
    {"Messages", "Mes42", "уже существует"},
    {"Messages", "Mes43", "Введите другое имя!"},
    {"Messages", "Mes44", "Изменено имя датчика"},
    {"Messages", "Mes45", "Эл.ключ с именем"},
    {"Messages", "Mes46", "Изменено имя эл.ключа"},
    {"Messages", "Mes47", "Порт с именем"},
    {"Messages", "Mes48", "Изменено имя порта"},
    {"Messages", "Mes49", "Включен"},
    {"Messages", "Mes50", "Выключен"},
    {"Messages", "Mes51", "Ошибка"},
    {"Messages", "Mes52", "Недоступно"},
    {"Messages", "Mes53", "Изменения сохранены"},
    {"Messages", "Mes54", "Макс. t %s%s вне пределов (%d%s .. %d%s)"},
    {"Messages", "Mes55", "Мин. t %s%s вне пределов (%d%s .. %d%s)"},
    {"Messages", "Mes56", "Нет"},
    {"Messages", "Mes57", "Эл.ключ"},
    {"Messages", "Mes58", "Порт"},
    {"Messages", "Mes59", "Исп.ус-во %s Неверный бит \"%s\" (биты от 0 до 7)"},
    {"Messages", "Mes60", "Данный адрес: $%s принадлежит порту:%s"},
    {"Messages", "Mes61", "Начат просмотр лог-файла"},
    {"Messages", "Mes62", "Завершен просмотр лог-файла"},
    {"Messages", "Mes63", "неявляется лог-файлом или поврежден"},
    {"Messages", "Mes64", "Создан:%s Открыт:%s Кол-во записей-%d"},
    {"Messages", "Mes65", "Открыт пользовательский лог-файл"},
    {"Messages", "Mes66", "Превышение размера лог-файла"},
    {"Messages", "Mes67", "Создан лог-архив"},
    {"Messages", "Mes68", "Изменен фильтр лог-файла"},
    {"Messages", "Mes69", "Начато наблюдение"},
    {"Messages", "Mes70", "C"},
    {"Messages", "Mes71", "по"},
    {"Messages", "Mes72", "Кол-во записей"},
    {"Messages", "Mes73", "Начало"},
    {"Messages", "Mes74", "Максимальная"},
    {"Messages", "Mes75", "Минимальная"},
    {"Messages", "Mes76", "Средняя"},
    {"Messages", "Mes77", "Завершение сеанса Windows"},
    {"Messages", "Mes78", "Очистить лог-файл?"},
    {"Messages", "Mes79", "Прервано пользователем"},
}};

std::string Message(std::string_view section, std::string_view key, std::string_view fallback) {
  return TranslatedValue(section, key).value_or(std::string(fallback));
}

std::string Message(const TextDefault& text) {
  return Message(text.section, text.key, text.text);
}

std::string Message(const TextDefault& text, std::initializer_list<FormatArg> args) {
  if (auto translated = Format(Message(text), args)) return *translated;
  return Format(text.text, args).value_or(std::string(text.text));
}

std::string Mes(int number) {
  return number >= 1 && number <= kMessageCount ? Message(kMessages[number - 1]) : std::string();
}

std::string Mes(int number, std::initializer_list<FormatArg> args) {
  return number >= 1 && number <= kMessageCount ? Message(kMessages[number - 1], args) : std::string();
}

}  // namespace fw
