#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmora::backoffice {

// The rights of a back-office user as TBL_USERS.FLD_RIGHTS keeps them: character k holds 5 plus the
// value of right k, 31 characters; rights 0 to 15 are the rows of the rights grid, each five bits (bit 0
// the first column "В" ... bit 4 the fifth "Пт"). Reading takes up to 32 characters; a missing
// character, or one below 5, counts as no right.
class UserRights {
public:
    enum Right {
        Receipts,    // "Разписки"
        NewFirm,     // "Нова фирма"
        Stock,       // "Стоки"
        Deliveries,  // "Доставки"
        Sales,       // "Продажби"
        Bills,       // "Бонове"
        Revisions,   // "Ревизии"
        Scrap,       // "Брак"
        Requests,    // "Заявки"
        CashOrders,  // "Ордери"
        Statements,  // "Отчети"
        Payments,    // "Плащания"
        Reports,     // "Справки"
        Nomenclature,// "Номенклатура"
        System,      // "Системни"
        Archiving,   // "Архивиране"
    };
    static constexpr int RightCount = 16;
    static constexpr int ColumnCount = 5;
    static constexpr int StoredLength = 31;
    static constexpr int ReadLength = 32;
    // The first column of a row: the user may open what the right guards.
    static constexpr int AccessColumn = 0;

    static UserRights decode(std::string_view stored);
    std::string encode() const;

    int value(int right) const { return m_values.at(static_cast<std::size_t>(right)); }
    void setValue(int right, int value);
    bool has(int right, int column = AccessColumn) const { return (value(right) >> column) & 1; }
    void set(int right, int column, bool on);
    // Whether any right of the grid is granted.
    bool any() const;

private:
    std::array<int, StoredLength> m_values{};
};

} // namespace velmora::backoffice
