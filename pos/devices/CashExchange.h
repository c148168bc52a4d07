#pragma once

// The receipt routes without a printer: the files an external cash program reads and the program
// itself, started on its own.
#include <string>
#include <string_view>
#include <vector>

namespace velmora::pos {

class TBon;

// CASHFILE.INP for the bill's summary: header, one sale line per item (the name's first 15 characters
// in the printer code page), payment, end; CR LF after each line.
std::string cashFileText(const TBon& bill);
// sell.bon for the bill's summary (Windows code page), or its one line for the whole amount.
std::string sellBonText(const TBon& bill, bool shortForm);
// Writes the file through a temporary name beside it, so that a reader never sees half of it; false
// when it cannot be written.
bool writeWhole(const std::string& path, std::string_view bytes);
// Starts the program with its arguments (no shell), in a session of its own and not waited for;
// 0 when it started, else the system's error number.
int startDetached(const std::vector<std::string>& command);

} // namespace velmora::pos
