/*
 * Spells numbers in Bulgarian words. numberInWords cuts a number into billions, millions,
 * thousands and ones, and turns each 1..999 group into parts. Inside a group, "и" goes before the
 * last part. Between groups, "и" goes before a final group only when that group is a single part.
 * amountInWords rounds the amount to stotinki and passes the whole leva to numberInWords, with the
 * stotinki in figures.
 */
#include "backoffice/documents/core/AmountInWords.h"

#include <cstdio>
#include <vector>

namespace velmora::backoffice::documents {

namespace {

// Only one and two change with gender: thousands take the feminine ("две хиляди") and everything
// else takes the masculine.
enum class Gender { Masculine, Feminine };

const char* const Teens[] = {"десет",      "единадесет",  "дванадесет",   "тринадесет",  "четиринадесет",
                             "петнадесет", "шестнадесет", "седемнадесет", "осемнадесет", "деветнадесет"};
const char* const Tens[] = {"",         "",          "двадесет",   "тридесет",  "четиридесет",
                            "петдесет", "шестдесет", "седемдесет", "осемдесет", "деветдесет"};
const char* const Hundreds[] = {"",          "сто",        "двеста",      "триста",     "четиристотин",
                                "петстотин", "шестстотин", "седемстотин", "осемстотин", "деветстотин"};

// Units leaves 0..2 empty because 1 and 2 are chosen by gender below; n is 1..9 here, since parts
// calls this only for a nonzero last digit.
std::string unit(int n, Gender g) {
    static const char* const Units[] = {"", "", "", "три", "четири", "пет", "шест", "седем", "осем", "девет"};
    if (n == 1) return g == Gender::Masculine ? "един" : "една";
    if (n == 2) return g == Gender::Masculine ? "два" : "две";
    return Units[n];
}

// The words of 1..999, each a part of its own ("сто", "двадесет", "пет").
std::vector<std::string> parts(int n, Gender g) {
    std::vector<std::string> words;
    if (n >= 100) words.push_back(Hundreds[n / 100]);
    const int rest = n % 100;
    // 10..19 is a single word with no unit after it: 115 → "сто", "петнадесет".
    if (rest >= 10 && rest < 20)
        words.push_back(Teens[rest - 10]);
    else {
        if (rest >= 20) words.push_back(Tens[rest / 10]);
        if (rest % 10) words.push_back(unit(rest % 10, g));
    }
    return words;
}

// "и" stands before the last part: "сто двадесет и пет", "сто и пет", "двадесет и един".
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Only the last part is joined by "и": ["сто", "двадесет", "пет"] → "сто двадесет и пет";
        // a lone part stays as it is.
        if (i > 0) text += (i + 1 == words.size()) ? " и " : " ";
        text += words[i];
    }
    return text;
}

} // namespace

std::string numberInWords(long long number) {
    if (number == 0) return "нула";
    if (number < 0) return "минус " + numberInWords(-number);
    struct Group {
        std::string text;
        bool single; // one part: "и" joins it to what stands before
    };
    std::vector<Group> groups;
    // 1 234 567 → billions 0, millions 1, thousands 234, ones 567.
    const long long billions = number / 1000000000, millions = number / 1000000 % 1000,
                    thousands = number / 1000 % 1000, ones = number % 1000;
    if (billions) {
        // Billions above one recurse into numberInWords, so that group is never marked single;
        // only exactly one gives "един милиард".
        if (billions == 1)
            groups.push_back({"един милиард", true});
        else
            groups.push_back({numberInWords(billions) + " милиарда", false});
    }
    if (millions) {
        const auto p = parts(static_cast<int>(millions), Gender::Masculine);
        groups.push_back({millions == 1 ? "един милион" : joined(p) + " милиона", p.size() == 1});
    }
    if (thousands) {
        const auto p = parts(static_cast<int>(thousands), Gender::Feminine);
        groups.push_back({thousands == 1 ? "хиляда" : joined(p) + " хиляди", p.size() == 1});
    }
    if (ones) {
        const auto p = parts(static_cast<int>(ones), Gender::Masculine);
        groups.push_back({joined(p), p.size() == 1});
    }
    std::string text;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // 1005 → "хиляда" and the single part "пет" → "хиляда и пет"; 2021 → "две хиляди" and the
        // two-part "двадесет и един" → "две хиляди двадесет и един".
        if (i > 0) text += (i + 1 == groups.size() && groups[i].single) ? " и " : " ";
        text += groups[i].text;
    }
    return text;
}

std::string amountInWords(const common::Decimal& amount) {
    // The absolute value is rounded and the sign is put back in words, so -125.40 and 125.40 give
    // the same leva and stotinki.
    const common::Decimal cents = amount.abs().rounded(2);
    const long long units = cents.unitsAt(2);
    char stotinki[8];
    // %02lld keeps two figures: 5 stotinki → "05".
    std::snprintf(stotinki, sizeof stotinki, "%02lld", units % 100);
    // An amount that rounds to 0.00 gets no "минус", even when it is negative.
    return std::string(amount.isNegative() && units != 0 ? "минус " : "") + numberInWords(units / 100) +
           " лв. и " + stotinki + " ст.";
}

} // namespace velmora::backoffice::documents
