#pragma once

#include <QTableWidget>

#include "backoffice/base/core/UserRights.h"

namespace velmora::backoffice {

// The rights of a back-office user as a grid: one row per right ("Разписки" ... "Архивиране"), one
// column per bit ("В", "П", "Д", "Р", "Пт"); each cell shows "0" or "1" and a double-click toggles it.
class RightsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit RightsGrid(QWidget* parent = nullptr);

    void setRights(const UserRights& rights);
    UserRights rights() const;
    // Turns one cell over, as a double-click on it does.
    void toggle(int right, int column);
};

} // namespace velmora::backoffice
