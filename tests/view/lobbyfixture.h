// The lobby model of the link, filled by the Qt Quick tests the way the lobby
// fills it: registrations, ready marks and the countdown line.
#pragma once

#include "lobby.h"

#include <QObject>

class LobbyFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *model READ model CONSTANT)
public:
    using LobbyModel = estatica::LobbyModel;
    QObject *model() { return &m_model; }

    Q_INVOKABLE void clear()
    {
        m_model.clear();
        m_model.setStatusText(QString());
        m_model.setStatusColors(LobbyModel::kWaitingText, LobbyModel::kWaitingGlow, 1);
        m_model.setPulsing(false);
        m_model.setStatusOpacity(1);
        m_model.setCaptionVisible(false);
    }
    // A registration: the caption shows, the line waits and pulses.
    Q_INVOKABLE void add(const QString &name, int figure)
    {
        m_model.setCaptionVisible(true);
        m_model.append({name, figure, LobbyModel::Mark::None, 0, 0});
        m_model.setStatusColors(LobbyModel::kWaitingText, LobbyModel::kWaitingGlow, 1);
        m_model.setStatusText(estatica::Lobby::kWaitingText);
        m_model.setPulsing(true);
    }
    // One of the table's automated players: its name and figure at once, and its level.
    Q_INVOKABLE void addBot(const QString &name, int figure, const QString &level)
    {
        add(name, figure);
        LobbyModel::Row r = m_model.row(m_model.count() - 1);
        r.botLevel = level;
        m_model.setRow(m_model.count() - 1, r);
    }
    Q_INVOKABLE void mark(int row, bool ready)
    {
        LobbyModel::Row r = m_model.row(row);
        r.mark = ready ? LobbyModel::Mark::Ready : LobbyModel::Mark::NoReady;
        r.stroke = ready ? LobbyModel::kReadyStroke : LobbyModel::kNoReadyStroke;
        r.fill = ready ? LobbyModel::kReadyFill : LobbyModel::kNoReadyFill;
        m_model.setRow(row, r);
    }
    Q_INVOKABLE void countdown(int ms)
    {
        m_model.setStatusColors(LobbyModel::kCountdownText, LobbyModel::kCountdownGlow, 0.5);
        m_model.setPulsing(false);
        m_model.setStatusText(estatica::Lobby::countdownText(ms));
    }

private:
    LobbyModel m_model;
};
