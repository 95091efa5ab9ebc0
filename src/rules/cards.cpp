/*
 * Builds the announcement of a card from its number: the text with the drawing player's name, the
 * illustration and the sound. The texts come from a table indexed by number; the picture is chosen
 * by a switch, and the sound is derived from the picture, so moving a card to another picture can
 * change its sound too. Nothing here applies a card's effect: the engine's ExeCard does that by
 * the same number, so text and effect must be changed together.
 */
#include "cards.h"

namespace estatica {

namespace {

// Each text as (before the name, after the name).
struct Parts {
    const char *before;
    const char *after;
};

// Row order is the card number less one: row 0 is card 1, row 31 is card 32. Reordering rows would
// part the texts from the numbers used by the switches below and by ExeCard.
constexpr Parts kTexts[kCardCount] = {
    {"Банковская ошибка в вашу пользу, ", " получите 200$"},
    {"Выгодная продажа акций, ", " получите 25$"},
    {"", ", получите карту освобождение из тюрьмы (Карта может быть использована позже или "
         "продана)"},
    {"Выгодная продажа акций, ", " получите 25$"},
    {"", " Вы получили наследство, получите 100$"},
    {"Возмещение налога, ", " получите 25$"},
    {"", " Вас арестовали отправляйтесь в тюрьму"},
    {"Оплата страховки, ", " заплатите 50$"},
    {"", " Вы заняли второе место на конкурсе красоты, получите 10$"},
    {"Выгодная продажа облигаций, ", " получите 50$"},
    {"Оплата лечения, ", " заплатите 100$"},
    {"", " вернитесь на улицу Затонская"},
    {"Сбор ренты, ", " получите 100$"},
    {"С Днём Рождения ", ", получите 10$ у каждого игрока"},
    {"", " заплатите штраф 10$ или возьмите карточку \"Шанс\""},
    {"Оплата услуг доктора, ", " заплатите 50$"},
    {"", " отправляйтесь на Проспект Мира"},
    {"", " пройдите на старт"},
    {"", ", получите карту освобождение из тюрьмы (Карта может быть использована позже или "
         "продана)"},
    {"Сбор на ремонт улицы, ", " заплатите 40$ за каждый дом, 115$ за каждый отель"},
    {"", " отправляйтесь на Улицу Лучистая"},
    {"Штраф за превышение скорости, ", " заплатите 15$"},
    {"Возврат займа, ", " получите 150$"},
    {"", " Вас арестовали отправляйтесь в тюрьму"},
    {"Капитальный ремонт, ", " заплатите 25$ за каждый дом, 100$ за каждый отель"},
    {"", " отправляйтесь на Западный вокзал"},
    {"Банковские дивиденты, ", " получите 50$"},
    {"Штраф за непристегнутый ремень, ", " оплатите штраф 20$"},
    {"Оплата курсов водителей, ", " заплатите 150$"},
    {"", " Вы выйграли чемпионат мира по шахматам, получите 100$"},
    {"", " отправляйтесь на улицу Кутузова"},
    {"", " вернитесь на ТРИ квартала назад"},
};

} // namespace

QString cardText(int n, const QString &name)
{
    if (!validCard(n))
        return {};
    const Parts &p = kTexts[n - 1];
    return QString::fromUtf8(p.before) + name + QString::fromUtf8(p.after);
}

std::array<QString, 33> CardGenerateTexts(const QString &name)
{
    // 33 slots let the card number be the index; slot 0 stays a null string.
    std::array<QString, 33> out{};
    for (int n = 1; n <= kCardCount; ++n)
        out[static_cast<size_t>(n)] = cardText(n, name);
    return out;
}

int cardPicture(int n)
{
    switch (n) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 10:
    case 13:
    case 23:
    case 27:
        return 3;
    case 3:
    case 19:
        return 8;
    case 7:
    case 24:
        return 7;
    case 9:
    case 30:
        return 5;
    case 12:
    case 17:
    case 18:
    case 21:
    case 26:
    case 31:
    case 32:
        return 2;
    case 14:
        return 6;
    default: // 8, 11, 15, 16, 20, 22, 25, 28, 29
        // Numbers outside 1..32 end here too, so a caller that must tell them apart checks
        // validCard first.
        return 4;
    }
}

QString cardSound(int n)
{
    // Card 9, for example, has picture 5 and so plays cardwin.wav; picture 4 falls to the default.
    switch (cardPicture(n)) {
    case 3:
    case 5:
    case 6:
        return QStringLiteral("cardwin.wav");
    case 8:
    case 2:
        return QStringLiteral("cardgo.wav");
    case 7:
        return QStringLiteral("cardlose.wav");
    default:
        return QStringLiteral("Mess.mp3");
    }
}

} // namespace estatica
