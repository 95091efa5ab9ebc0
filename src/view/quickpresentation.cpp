#include "quickpresentation.h"

namespace estatica {

QuickPresentation::QuickPresentation(Clock &clock) : HeadlessPresentation(clock) {}

void QuickPresentation::setOwnerColor(int pos, quint32 argb)
{
    m_board.setOwnerColor(pos, argb);
}

void QuickPresentation::setBuildings(int pos, int level)
{
    m_board.setBuildings(pos, level);
}

void QuickPresentation::placeToken(int id, int pos)
{
    m_players.placeToken(id, pos);
}

void QuickPresentation::placeTokenInPrison(int id, int cell)
{
    m_players.placeInPrison(id, cell);
}

void QuickPresentation::setTokenVisible(int id, bool visible)
{
    m_players.setTokenVisible(id, visible);
}

void QuickPresentation::showPlayerPanel(int id, bool visible)
{
    m_players.showPanel(id, visible);
}

void QuickPresentation::setPlayerPanel(int id, const QString &name, int balance, quint32 argb,
                                       int imageId)
{
    m_players.setPanel(id, name, balance, argb, imageId);
}

void QuickPresentation::setPlayerBalance(int id, int balance)
{
    m_players.setBalance(id, balance);
}

} // namespace estatica
