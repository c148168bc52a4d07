#pragma once

// An amount of money in Bulgarian words, as an invoice writes it after "Словом: ".
#include <string>

#include "common/Decimal.h"

namespace velmora::backoffice::documents {

// The whole leva in words and the stotinki in figures: 125.40 → "сто двадесет и пет лв. и 40 ст.";
// 1 → "един лв. и 00 ст."; a negative amount begins with "минус ".
std::string amountInWords(const common::Decimal& amount);
// A whole number in words, masculine ("един", "два"): 2021 → "две хиляди двадесет и един".
std::string numberInWords(long long number);

} // namespace velmora::backoffice::documents
