// The automated players of `--bots N`: N bots in the table's own process that
// pair over loopback like any controller, register and play, so one person
// can play against the table. They think for a moment before each move (the
// time scale applies; at 0 they answer at once).
#pragma once

#include "bot.h"
#include "settings.h"

#include <QObject>
#include <memory>
#include <vector>

namespace estatica {

class BotSeats final : public QObject {
    Q_OBJECT
public:
    static constexpr int kThinkMs = 700;

    // `port` is the table's listening port.
    BotSeats(const Settings &settings, quint16 port, QObject *parent = nullptr);
    ~BotSeats() override;

    // Pairs and registers every bot, one after another.
    void start();
    const std::vector<std::unique_ptr<Bot>> &bots() const { return m_bots; }

private:
    QCoro::Task<> seat();
    std::vector<std::unique_ptr<Bot>> m_bots;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace estatica
