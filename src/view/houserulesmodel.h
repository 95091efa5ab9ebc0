// What the table's screen shows of the house rules: the rules of the coming
// game on the lobby screen (read-only, a line each with its explanation), and
// during a limited game what is left of it, with the jackpot of the parking
// field when that rule is on. The QML item GameLimit shows it.
#pragma once

#include "houserules.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace estatica {

class HouseRulesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the presentation")
    Q_PROPERTY(QStringList ruleLines READ ruleLines NOTIFY rulesChanged)
    Q_PROPERTY(QStringList explanations READ explanations NOTIFY rulesChanged)
    Q_PROPERTY(bool plain READ plain NOTIFY rulesChanged)
    Q_PROPERTY(bool lobbyOpen READ lobbyOpen NOTIFY rulesChanged)
    Q_PROPERTY(bool limitShown READ limitShown NOTIFY limitChanged)
    Q_PROPERTY(QString limitText READ limitText NOTIFY limitChanged)
    Q_PROPERTY(bool jackpotShown READ jackpotShown NOTIFY limitChanged)
    Q_PROPERTY(QString jackpotText READ jackpotText NOTIFY limitChanged)
    Q_PROPERTY(int jackpotAmount READ jackpotAmount NOTIFY limitChanged)
    Q_PROPERTY(QString gameNotice READ gameNotice NOTIFY gameNoticeChanged)
    Q_PROPERTY(int gameNotices READ gameNotices NOTIFY gameNoticeChanged)
public:
    explicit HouseRulesModel(QObject *parent = nullptr);

    // "Стартовые деньги: 1500$" and so on, one a rule, in the rules' order.
    QStringList ruleLines() const { return m_lines; }
    QStringList explanations() const;
    bool plain() const { return m_rules.plain(); }
    bool limitShown() const { return m_limit != HouseRules::Limit::None; }
    // "Осталось кругов: 3" or "До конца игры: 12:05".
    QString limitText() const;
    bool jackpotShown() const { return m_jackpotShown; }
    QString jackpotText() const;
    int jackpotAmount() const { return m_jackpot; }

    void setRules(const HouseRules &rules);
    // The players are joining (the rules of the coming game are shown), or a game runs.
    bool lobbyOpen() const { return m_lobbyOpen; }
    void setLobbyOpen(bool open);
    void setLimit(HouseRules::Limit kind, int left);
    void setJackpot(bool shown, int amount);
    // A notice over the board during a game (a failed autosave); the item hides it after a
    // while. Counted, so that the same text shown again shows again.
    QString gameNotice() const { return m_gameNotice; }
    int gameNotices() const { return m_gameNotices; }
    void showGameNotice(const QString &text);

    // The Russian line of one rule's value.
    static QString line(const HouseRules &rules, const QString &key);

Q_SIGNALS:
    void rulesChanged();
    void limitChanged();
    void gameNoticeChanged();

private:
    HouseRules m_rules;
    QStringList m_lines;
    bool m_lobbyOpen = true; // the table starts with its lobby open
    HouseRules::Limit m_limit = HouseRules::Limit::None;
    int m_left = 0;
    bool m_jackpotShown = false;
    int m_jackpot = 0;
    QString m_gameNotice;
    int m_gameNotices = 0;
};

} // namespace estatica
