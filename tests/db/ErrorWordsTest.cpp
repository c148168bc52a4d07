/*
 * Checks that db::causeOf sorts engine errors into a cause and that db::errorWords turns each into
 * Bulgarian words for a person, naming the field when one is given. Most errors come from real
 * statements run through failureOf against a test database. The full-disk and lost-connection
 * errors are built by hand with withSystemError and Error::connectionLost. Each case's expected
 * words are only a prefix. The words shown without a field must never carry the engine's own
 * English phrases.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ibase.h>
#include <iberror.h>

#include "db/ErrorWords.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The error the engine raises for the work, as the programs catch it.
db::Error failureOf(db::Database& database, const std::function<void(db::Transaction&)>& work) {
    // The transaction is opened inside the try, so a db::Error thrown by its constructor or by the
    // work is caught and returned by value. The transaction goes out of scope without a commit.
    try {
        db::Transaction tr(database);
        work(tr);
    } catch (const db::Error& e) {
        return e;
    }
    // Reached only when the work returned normally. The test is marked failed but goes on, and a
    // placeholder error is returned so the case array can still be built.
    ADD_FAILURE() << "the work did not fail";
    return db::Error("no failure");
}

// Builds the engine's write-failure error with the isc_io_error and isc_io_write_err codes and SQL
// code -902, whatever the number.
db::Error withSystemError(int number) {
    // What the engine reports when it cannot write a page: an I/O error carrying the system's number.
    db::Error e(
        "I/O error during \"write\" operation for file \"/var/db/orvane.gdb\"\n-Error while trying to "
        "write to file\n-No space left on device",
        {isc_io_error, isc_io_write_err}, -902);
    // Only the attached system number varies between the full-disk cases; ENOSPC and EFBIG must
    // both come out as DiskFull with the same message.
    e.setSystemError(number);
    return e;
}

} // namespace

// Each cause a person can meet, raised by the real engine where it can be here (a full disk and a lost
// server are not), and the words the register and the back office show for it.
TEST(ErrorWordsTest, EachCauseInWordsNamingTheFieldWhenKnown) {
    TestDatabase file;
    db::Database database = file.connect();
    // One row per cause: the error, the cause causeOf must report, the start of the words without
    // a field, the field name passed to errorWords, and the start of the words with it.
    const struct {
        const char* name;
        db::Error error;
        db::ErrorCause cause;
        const char* words;
        const char* field;
        const char* withField; // how the words begin when the field is known
    } cases[] = {
        {"an emoji in a name",
         failureOf(database,
                   [](db::Transaction& tr) {
                       // Binds a string holding a character outside win1251 to a win1251 cast, so
                       // the engine fails to transliterate it.
                       db::query1(
                           tr, "select cast(? as varchar(40) character set win1251) as N from rdb$database",
                           std::string("Бар \xF0\x9F\x8D\xBA"));
                   }),
         db::ErrorCause::Transliteration,
         "Текстът съдържа знак, който базата данни не може да запази (емотикон или друг знак извън "
         "кирилицата и "
         "латиницата). Махнете го и опитайте отново.",
         "Наименование", "Текстът в поле „Наименование“ съдържа знак"},
        {"a number larger than its column",
         failureOf(database,
                   [](db::Transaction& tr) {
                       // The quotient is about 10^16 and carries the decimals of all three
                       // operands, more digits than the engine's numeric can hold, so it
                       // overflows.
                       db::query1(tr,
                                  "select cast(? as numeric(18,4)) * cast(? as numeric(18,4)) / "
                                  "cast(? as numeric(9,3)) as Q from rdb$database",
                                  std::string("99999999.99"), std::string("999999.9999"),
                                  std::string("0.01"));
                   }),
         db::ErrorCause::NumericOverflow,
         "Числото е твърде голямо, за да бъде записано в базата данни (числово препълване). Проверете "
         "количествата, цените и рецептите.",
         "Бруто", "Числото в поле „Бруто“ е твърде голямо"},
        {"a number out of its type's range",
         failureOf(database,
                   [](db::Transaction& tr) {
                       // A twenty-digit literal cast to numeric(18,3) overflows with no parameter
                       // at all; its expected words are shorter prefixes of the same sentences.
                       db::query1(
                           tr, "select cast('99999999999999999999' as numeric(18,3)) as Q from rdb$database");
                   }),
         db::ErrorCause::NumericOverflow, "Числото е твърде голямо", "Цена", "Числото в поле „Цена“ е"},
        {"a text longer than its column",
         failureOf(database,
                   [](db::Transaction& tr) {
                       // Twenty-one characters into varchar(20) raise a string truncation.
                       db::query1(tr, "select cast(? as varchar(20)) as B from rdb$database",
                                  std::string("123456789012345678901"));
                   }),
         db::ErrorCause::StringTruncation,
         "Текстът е по-дълъг, отколкото базата данни пази. Съкратете го и опитайте отново.", "Баркод",
         "Текстът в поле „Баркод“ е по-дълъг"},
        {"a full disk", withSystemError(ENOSPC), db::ErrorCause::DiskFull,
         "Дискът на базата данни е пълен: нищо не е записано. Освободете място и опитайте отново.", "Цена",
         "Дискът на базата данни е пълен"},
        {"a file at its size limit", withSystemError(EFBIG), db::ErrorCause::DiskFull,
         "Дискът на базата данни е пълен", "Цена", "Дискът"},
        {"a lost connection", db::Error::connectionLost("Error writing data to the connection."),
         db::ErrorCause::ConnectionLost,
         "Връзката с базата данни е прекъсната: нищо не е записано. Опитайте отново, когато се възстанови.",
         "Цена", "Връзката с базата данни е прекъсната"},
        {"a rule of the database",
         failureOf(
             database,
             [](db::Transaction& tr) { db::exec(tr, "insert into TBL_STOCKITEMS (FLD_ID) values (null)"); }),
         db::ErrorCause::None, "", "Цена", ""},
    };
    for (const auto& c : cases) {
        // Both traces appear in any failure, so a wrong case shows its own name and the engine's
        // text.
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.error.what());
        EXPECT_EQ(db::causeOf(c.error), c.cause);
        const std::string words = db::errorWords(c.error);
        // rfind(x, 0) can only match at position 0, so this checks that the words begin with the
        // expected prefix.
        EXPECT_EQ(words.rfind(c.words, 0), 0u) << words;
        const std::string named = db::errorWords(c.error, c.field);
        EXPECT_EQ(named.rfind(c.withField, 0), 0u) << named;
        // The engine's English wording must not reach the person; these checks are made only on
        // the words without a field.
        EXPECT_EQ(words.find("Cannot transliterate"), std::string::npos);
        EXPECT_EQ(words.find("arithmetic exception"), std::string::npos);
    }
}
