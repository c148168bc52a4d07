#pragma once

#include <string>
#include <string_view>

#include "common/Decimal.h"
#include "db/Database.h"

namespace velmora::db {

// What a new database needs before anybody can work in it: a back-office administrator who holds every
// right, a register manager who may use every function key, the document kinds with their counters, one
// empty menu for the register and the firm's VAT rate. Without them nobody can log in to either program.
struct FirstRestaurant {
    static constexpr const char* AdminLogIn = "ADMIN";
    static constexpr const char* AdminName = "Администратор";
    static constexpr const char* ManagerCode = "1";
    static constexpr const char* ManagerName = "Управител";
    static constexpr int MenuId = 1; // the register's WorkMenu
    static constexpr const char* MenuName = "Основно меню";
    // The back-office log-in box takes at most this many characters.
    static constexpr std::size_t LongestAdminPassword = 10;

    std::string adminPassword;
    std::string managerPassword;
    common::Decimal vat = common::Decimal::fromInt(20);

    // Why a password cannot be used, in one line; empty when it can. Blanks at the end do not count,
    // as the log-ins drop them; shorter than 4 characters is refused as the programs' editors refuse it.
    static std::string passwordProblem(std::string_view password, std::size_t longest = 0);
    // Why a VAT rate cannot be used; empty when it can.
    static std::string vatProblem(const common::Decimal& vat);

    // Writes the rows into a database that has the whole schema and none of them, in one transaction.
    void writeInto(Database& db) const;
};

} // namespace velmora::db
